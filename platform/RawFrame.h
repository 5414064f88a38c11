#pragma once
// A raw 24-bit picture as the program's parts hand it to one another: the
// frame encoder takes R, G, B rows bottom-up, the frame modifier gives B, G, R
// rows top-down, pictures, the renderers and Qt's pictures have their own
// orders. Each conversion between them is one call here instead of a loop of
// its own.
#include <cstddef>
#include <cstdint>

class QImage;

enum class PixelOrder { RGB, BGR };
enum class RowOrder { TopDown, BottomUp };

struct RawFrame {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;  // bytes from one stored row to the next
    PixelOrder pixels = PixelOrder::BGR;
    RowOrder rows = RowOrder::TopDown;

    // A frame without row padding.
    static RawFrame Packed(uint8_t* data, int width, int height, PixelOrder pixels, RowOrder rows)
    {
        return {data, width, height, std::size_t(width) * 3, pixels, rows};
    }
    // Picture row y, counted from the top, whatever the storage order.
    uint8_t* Row(int y) const
    {
        const int stored = rows == RowOrder::TopDown ? y : height - 1 - y;
        return data + std::size_t(stored) * stride;
    }
    std::size_t Bytes() const { return std::size_t(height) * stride; }
};

// Turns the stored rows over in place, each row's padding with it; the frame
// then has the other row order.
void FlipRows(RawFrame& frame);

// Copies the picture of `from` into `to` (same size), in `to`'s pixel and row
// order. False when the sizes differ.
bool CopyPicture(const RawFrame& from, const RawFrame& to);

// Copies the picture of `from` into `to`, a Format_RGB32 picture of the same
// size (opaque), and back. False when the sizes or the format differ.
bool CopyPicture(const RawFrame& from, QImage& to);
bool CopyPicture(const QImage& from, const RawFrame& to);
