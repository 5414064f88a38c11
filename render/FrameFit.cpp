/*
 * Fits a display shape into a box: FitShape centres the largest rectangle of that shape, FitSource
 * first stretches the stored size by its pixel aspect, and the picture helpers scale into that
 * rectangle on a black frame.
 */
#include "render/FrameFit.h"

#include <QPainter>

#include <algorithm>

FitRect FitShape(long long displayWidth, long long displayHeight, int boxWidth, int boxHeight)
{
    // Any non-positive size gives a default FitRect.
    if (displayWidth <= 0 || displayHeight <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return {};
    FitRect r;
    // Compare the two shapes in integers: display wider than the box means the
    // width binds and bars go above and below.
    if (displayWidth * boxHeight >= displayHeight * boxWidth) {
        r.width = boxWidth;
        // Adding half the divisor rounds to nearest: 1920 × 800 into 640 × 480 gives width 640,
        // height 1025920 / 3840 = 267, then y = 106.
        r.height = static_cast<int>((boxWidth * displayHeight * 2 + displayWidth) / (2 * displayWidth));
    } else {
        r.height = boxHeight;
        r.width = static_cast<int>((boxHeight * displayWidth * 2 + displayHeight) / (2 * displayHeight));
    }
    // A one-pixel gap is filled rather than left as a bar.
    if (boxWidth - r.width <= 1)
        r.width = boxWidth;
    if (boxHeight - r.height <= 1)
        r.height = boxHeight;
    r.width = std::max(1, r.width);
    r.height = std::max(1, r.height);
    // Centred; an odd leftover pixel goes to the right or bottom.
    r.x = (boxWidth - r.width) / 2;
    r.y = (boxHeight - r.height) / 2;
    return r;
}

FitRect FitSource(int width, int height, int sarNum, int sarDen, int boxWidth, int boxHeight)
{
    // A zero or negative aspect means square pixels; 720 × 576 at 16:15 becomes 11520 × 8640, a
    // 4:3 shape.
    if (sarNum <= 0 || sarDen <= 0)
        sarNum = sarDen = 1;
    return FitShape(static_cast<long long>(width) * sarNum, static_cast<long long>(height) * sarDen, boxWidth,
                    boxHeight);
}

bool FitPictureInto(const CxImage& source, int sarNum, int sarDen, int frameWidth, int frameHeight, CxImage& frame)
{
    if (!source.IsValid() || frameWidth <= 0 || frameHeight <= 0)
        return false;
    const FitRect r = FitSource(source.GetWidth(), source.GetHeight(), sarNum, sarDen, frameWidth, frameHeight);
    // Already an exact fit: copied unscaled.
    if (r.x == 0 && r.y == 0 && r.width == source.GetWidth() && r.height == source.GetHeight()) {
        frame = source;
        return true;
    }
    CxImage fitted = source;
    // On a failed resample frame is left as it was.
    if (!fitted.Resample(r.width, r.height, 1))
        return false;
    if (r.width == frameWidth && r.height == frameHeight) {
        frame = std::move(fitted);
        return true;
    }
    // Letterboxed: the scaled picture sits at the fit offset on a canvas cleared to 0.
    CxImage out(frameWidth, frameHeight);
    out.Clear(0);
    out.MixFrom(fitted, r.x, r.y);
    frame = std::move(out);
    return true;
}

QImage FitImageInto(const QImage& image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return {};
    // Square pixels assumed; the picture is scaled smoothly first, then drawn into the rectangle
    // on black.
    const FitRect r = FitSource(image.width(), image.height(), 1, 1, width, height);
    QImage fitted(width, height, QImage::Format_RGB888);
    fitted.fill(Qt::black);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(r.x, r.y, r.width, r.height),
                      image.scaled(r.width, r.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return fitted;
}

bool DrawPictureFileFitted(CDC& dc, const std::string& path, const RECT& r)
{
    const QImage fitted = FitImageInto(LoadPictureFile(path), r.Width(), r.Height());
    // A null picture or empty rectangle draws nothing and returns false.
    if (fitted.isNull())
        return false;
    dc.BitBlt(r.left, r.top, r.Width(), r.Height(), fitted.convertToFormat(QImage::Format_RGB32), 0, 0);
    return true;
}
