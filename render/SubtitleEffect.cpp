#include "render/SubtitleEffect.h"

#include "platform/RawFrame.h"
#include "render/Catalogues.h"
#include "render/TitleCanvas.h"

#include <algorithm>
#include <cstring>

unsigned TitleAlignmentFormat(int alignment)
{
    if (alignment == 2)
        return dt::kCenter;
    if (alignment == 3)
        return dt::kRight;
    return dt::kLeft;
}

void DrawSubtitleEffect(CDC& dc, const std::u16string& text, const RECT& frameRect, const RECT& textRect,
                        int kind, int animation, int frameNo, int frameCount, const TitleLook& look)
{
    const int width = frameRect.Width(), height = frameRect.Height();
    if (width <= 0 || height <= 0 || text.empty())
        return;
    if (kind < catalogue::kOneLineTitle || kind > catalogue::kCredits || animation < 0 ||
        animation >= static_cast<int>(TitleAnimationNames(kind).size()) || IsHiddenTitleEffect(kind, animation))
        return;

    // Composed off screen and copied back in one operation, so the preview
    // never shows a half-drawn frame.
    // The frame buffer is kept per thread: a title draws frame after frame of
    // one size, and a fresh picture of that size costs more than the copy.
    thread_local QImage kept;
    const QImage& target = dc.Image();
    if (target.format() == QImage::Format_RGB32 && width <= target.width() && height <= target.height()) {
        if (kept.width() != width || kept.height() != height)
            kept = QImage(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            std::memcpy(kept.scanLine(y), target.constScanLine(y), static_cast<std::size_t>(width) * 4);
    } else {
        kept = target.copy(0, 0, width, height).convertToFormat(QImage::Format_RGB32);
    }
    QImage& memory = kept;
    {
        QPainter painter(&memory);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        TitleCanvas canvas{memory,    painter,    frameRect, textRect,
                           look,      frameNo,    std::max(0, frameCount),
                           TitleAlignmentFormat(look.alignment)};
        if (kind == catalogue::kOneLineTitle)
            DrawOneLineTitle(canvas, text, animation);
        else if (kind == catalogue::kTwoLineTitle)
            DrawTwoLineTitle(canvas, text, animation);
        else
            DrawCredits(canvas, text, animation);
    }
    // Copied back as one block through dc's clip (an exclusion rectangle
    // stays untouched).
    dc.BitBlt(0, 0, width, height, memory, 0, 0);
}

void RenderTitleOnFrame(std::uint8_t* pixels, int width, int height, const std::u16string& text, int kind,
                        int animation, int frameNo, int frameCount, const TitleLook& look,
                        const RECT& pictureRect, bool keepBackground)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    // The frame is a bottom-up B, G, R bitmap: its first row is the picture's
    // bottom row.
    const RawFrame raw = RawFrame::Packed(pixels, width, height, PixelOrder::BGR, RowOrder::BottomUp);
    QImage section(width, height, QImage::Format_RGB32);
    if (!CopyPicture(raw, section))
        return;  // no picture of that size could be made
    {
        CDC dc(section);
        if (!keepBackground)
            dc.FillSolidRect(pictureRect, look.backgroundColour);
        const RECT whole{0, 0, width, height};
        DrawSubtitleEffect(dc, text, whole, whole, kind, animation, frameNo, frameCount, look);
    }
    CopyPicture(section, raw);
}
