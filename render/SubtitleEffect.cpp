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

namespace {

// What the caller asked to draw.
struct TitleRequest {
    const RECT& frameRect;
    const RECT& textRect;
    int kind;
    int animation;
    int frameNo;
    int frameCount;
    const TitleLook& look;
};

void DrawTitle(QImage& image, QPainter& painter, const std::u16string& text, const TitleRequest& p)
{
    TitleCanvas canvas{image,   painter, p.frameRect, p.textRect, p.look, p.frameNo, std::max(0, p.frameCount),
                       TitleAlignmentFormat(p.look.alignment)};
    if (p.kind == catalogue::kOneLineTitle)
        DrawOneLineTitle(canvas, text, p.animation);
    else if (p.kind == catalogue::kTwoLineTitle)
        DrawTwoLineTitle(canvas, text, p.animation);
    else
        DrawCredits(canvas, text, p.animation);
}

// The picture a title would be composed in off screen, for comparison.
const QImage& ComposedLike()
{
    static const QImage probe(1, 1, QImage::Format_RGB32);
    return probe;
}

// True when drawing straight into dc's picture gives the very pixels the
// composition off screen would: no clip (every pixel may change), and a
// picture of the composed size, format and resolution (the visible area,
// the glyph culling and the font sizes all follow the device).
bool CanDrawInPlace(CDC& dc, int width, int height)
{
    const QImage& target = dc.Image();
    const QImage& like = ComposedLike();
    return !dc.HasClip() && target.format() == QImage::Format_RGB32 && target.width() == width &&
           target.height() == height && target.dotsPerMeterX() == like.dotsPerMeterX() &&
           target.dotsPerMeterY() == like.dotsPerMeterY() && target.devicePixelRatio() == like.devicePixelRatio();
}

// The state a painter starts with on a picture, with the title's hints.
void StartAfresh(QPainter& painter)
{
    painter.resetTransform();
    painter.setClipping(false);
    painter.setPen(QPen());
    painter.setBrush(QBrush());
    painter.setBrushOrigin(0, 0);
    painter.setFont(QFont());
    painter.setBackground(QBrush(Qt::white));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHints(painter.renderHints(), false);
}

}  // namespace

void DrawSubtitleEffect(CDC& dc, const std::u16string& text, const RECT& frameRect, const RECT& textRect,
                        int kind, int animation, int frameNo, int frameCount, const TitleLook& look)
{
    const int width = frameRect.Width(), height = frameRect.Height();
    if (width <= 0 || height <= 0 || text.empty())
        return;
    if (kind < catalogue::kOneLineTitle || kind > catalogue::kCredits || animation < 0 ||
        animation >= static_cast<int>(TitleAnimationNames(kind).size()) || IsHiddenTitleEffect(kind, animation))
        return;

    TitleRequest parts{frameRect, textRect, kind, animation, frameNo, frameCount, look};
    QImage& target = dc.Image();
    if (CanDrawInPlace(dc, width, height)) {
        // Nothing outside the title's own frame could tell the difference:
        // drawn through dc's painter, set as a fresh painter starts, without
        // a copy in and a copy back.
        QPainter& painter = dc.Painter();
        painter.save();
        StartAfresh(painter);
        DrawTitle(target, painter, text, parts);
        painter.restore();
        return;
    }
    // Composed off screen and copied back in one operation, through dc's clip
    // (an exclusion rectangle stays untouched, and the preview never shows a
    // half-drawn frame). The frame buffer is kept per thread: a title draws
    // frame after frame of one size, and a fresh picture of that size costs
    // more than the copy.
    thread_local QImage kept;
    if (target.format() == QImage::Format_RGB32 && width <= target.width() && height <= target.height()) {
        if (kept.width() != width || kept.height() != height)
            kept = QImage(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            std::memcpy(kept.scanLine(y), target.constScanLine(y), static_cast<std::size_t>(width) * 4);
    } else {
        kept = target.copy(0, 0, width, height).convertToFormat(QImage::Format_RGB32);
    }
    {
        QPainter painter(&kept);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        DrawTitle(kept, painter, text, parts);
    }
    dc.BitBlt(0, 0, width, height, kept, 0, 0);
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
