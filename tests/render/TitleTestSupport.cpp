/*
 * Supplies the fixed look, generated pictures and pixel comparisons the title tests share. Render
 * converts a background to RGB32, wraps it in a CDC and has DrawSubtitleEffect draw one frame over
 * the whole image, with the text limited to textRect. ChangedPixels and ChangedBox then compare
 * such a frame with its background pixel by pixel, so the background must be at least as large as
 * the frame.
 */
#include "tests/render/TitleTestSupport.h"

#include "platform/DeviceContext.h"

#include <algorithm>

namespace titletest {

TitleLook Look(int lfHeight, int alignment)
{
    TitleLook look;
    look.font.lfHeight = lfHeight;
    look.font.lfWeight = FW_NORMAL;
    look.font.lfCharSet = DEFAULT_CHARSET;
    look.font.SetFaceName(u"DejaVu Sans");
    look.textColour = RGB(255, 255, 255);
    look.textBackColour = RGB(0, 0, 255);
    // Transparent text is the default; tests that need an opaque background behind the text set
    // this to 0 on their own copy.
    look.transparentText = 1;
    look.backgroundColour = RGB(255, 0, 0);
    look.alignment = alignment;
    return look;
}

QImage GeneratedPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 7 + y * 3) & 0xFF, (x * 2 + y * 5 + 60) & 0xFF, ((x ^ y) * 3) & 0xFF);
    }
    return picture;
}

QImage Render(const QImage& background, const std::u16string& text, const RECT& textRect, int kind, int animation,
              int frameNo, int frameCount, const TitleLook& look)
{
    // convertToFormat yields a separate RGB32 image, so drawing on it leaves the caller's
    // background as it was.
    QImage image = background.convertToFormat(QImage::Format_RGB32);
    CDC dc(image);
    const RECT frame{0, 0, image.width(), image.height()};
    DrawSubtitleEffect(dc, text, frame, textRect, kind, animation, frameNo, frameCount, look);
    return image;
}

QImage Black(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

int ChangedPixels(const QImage& image, const QImage& base, const RECT& r)
{
    int count = 0;
    // The bounds clamp r to the image, so only the part of a rectangle that lies inside the
    // picture is counted.
    for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x)
            count += image.pixel(x, y) != base.pixel(x, y);
    return count;
}

RECT ChangedBox(const QImage& image, const QImage& base)
{
    // The box starts inverted, so the first differing pixel sets all four edges; right and bottom
    // end up one past the last changed column and row.
    RECT box{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != base.pixel(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    // When no pixel differs, the box stays inverted and counts as empty, and an all-zero RECT is
    // returned instead.
    return box.IsEmpty() ? RECT{} : box;
}

}  // namespace titletest
