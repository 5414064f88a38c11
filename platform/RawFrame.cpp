/*
 * Converts raw 24-bit frames between pixel orders, row orders and Qt's RGB32 pictures. Each copy
 * walks picture rows through Row(), which counts from the top whatever the storage order, so a
 * different row order costs nothing but addressing and only the pixel order needs work per pixel.
 */
#include "platform/RawFrame.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <vector>

void FlipRows(RawFrame& frame)
{
    // Whole strides are swapped, so each row's padding moves with it; with an odd height the
    // middle row stays where it is.
    const std::size_t row = frame.stride;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < frame.height / 2; ++y) {
        uint8_t* a = frame.data + std::size_t(y) * frame.stride;
        uint8_t* b = frame.data + std::size_t(frame.height - 1 - y) * frame.stride;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // The label is turned over too, so Row(y) still returns the same picture row after the flip.
    frame.rows = frame.rows == RowOrder::TopDown ? RowOrder::BottomUp : RowOrder::TopDown;
}

bool CopyPicture(const RawFrame& from, const RawFrame& to)
{
    if (from.width != to.width || from.height != to.height || !from.data || !to.data)
        return false;
    const bool swap = from.pixels != to.pixels;
    // Only width * 3 bytes per row are copied: the two frames may have different strides, and the
    // padding of `to` is left as it was.
    const std::size_t row = std::size_t(from.width) * 3;
    for (int y = 0; y < from.height; ++y) {
        const uint8_t* src = from.Row(y);
        uint8_t* dst = to.Row(y);
        if (!swap) {
            // memmove still copies correctly when the source and destination rows overlap.
            std::memmove(dst, src, row);
            continue;
        }
        for (int x = 0; x < from.width; ++x) {
            // All three bytes are read before any is written, so swapping works when `from` and
            // `to` share a buffer.
            const uint8_t r = src[3 * x], g = src[3 * x + 1], b = src[3 * x + 2];
            dst[3 * x] = b;
            dst[3 * x + 1] = g;
            dst[3 * x + 2] = r;
        }
    }
    return true;
}

bool CopyPicture(const RawFrame& from, QImage& to)
{
    // The format check is what lets each scan line be read as QRgb words.
    if (from.width != to.width() || from.height != to.height() || !from.data || to.format() != QImage::Format_RGB32)
        return false;
    const bool rgb = from.pixels == PixelOrder::RGB;
    for (int y = 0; y < from.height; ++y) {
        const uint8_t* src = from.Row(y);
        auto* dst = reinterpret_cast<QRgb*>(to.scanLine(y));
        for (int x = 0; x < from.width; ++x) {
            const uint8_t first = src[3 * x], second = src[3 * x + 1], third = src[3 * x + 2];
            // qRgb sets alpha to 255; with BGR bytes 10, 20, 30 the pixel becomes red 30, green
            // 20, blue 10.
            dst[x] = rgb ? qRgb(first, second, third) : qRgb(third, second, first);
        }
    }
    return true;
}

bool CopyPicture(const QImage& from, const RawFrame& to)
{
    if (from.width() != to.width || from.height() != to.height || !to.data || from.format() != QImage::Format_RGB32)
        return false;
    const bool rgb = to.pixels == PixelOrder::RGB;
    for (int y = 0; y < to.height; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        uint8_t* dst = to.Row(y);
        for (int x = 0; x < to.width; ++x) {
            // Only the colour channels are copied; the picture's alpha byte is dropped.
            const auto r = static_cast<uint8_t>(qRed(src[x])), g = static_cast<uint8_t>(qGreen(src[x])),
                       b = static_cast<uint8_t>(qBlue(src[x]));
            dst[3 * x] = rgb ? r : b;
            dst[3 * x + 1] = g;
            dst[3 * x + 2] = rgb ? b : r;
        }
    }
    return true;
}
