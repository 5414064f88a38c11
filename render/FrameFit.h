#pragma once
// Fitting a picture of one shape into a frame of another: the largest
// rectangle of the picture's display shape, centred, with black bars on the
// sides (pillarbox) or above and below (letterbox). Never stretched.
//
// The preview and production both call these, so a picture sits in the same
// place in the pane, in --preview's frames and in the movie.

#include "platform/CxImage.h"
#include "platform/DeviceContext.h"

#include <QImage>

struct FitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FitRect&) const = default;
};

// The rectangle, inside a boxWidth x boxHeight box, that a displayWidth x
// displayHeight shape fills when fitted. Only the ratio of the display size
// matters. A bar thinner than one pixel on a side is not worth drawing, so a
// shape within a pixel of the box's fills it. Empty sizes give an empty rectangle.
FitRect FitShape(long long displayWidth, long long displayHeight, int boxWidth, int boxHeight);

// A source of width x height stored pixels whose pixels are sarNum:sarDen
// wide (anamorphic DV and some phone video store non-square pixels; 0 or a
// negative part means square).
FitRect FitSource(int width, int height, int sarNum, int sarDen, int boxWidth, int boxHeight);

// Draws source fitted into a new frameWidth x frameHeight picture: black
// bars, the source resampled (nearest pixel, as CxImage::Resample) into its
// rectangle. A source already of the frame's size and square pixels is copied
// unchanged. Returns false when either picture is empty.
bool FitPictureInto(const CxImage& source, int sarNum, int sarDen, int frameWidth, int frameHeight,
                    CxImage& frame);

// The picture scaled smoothly into its fitted rectangle of a new width x
// height picture (RGB888) whose bars are black: the inset pictures of the
// movie and of the preview, and the preview's pictures in a rectangle of
// another shape. A null picture or an empty box gives a null picture.
QImage FitImageInto(const QImage& image, int width, int height);

// A picture file fitted into r of dc, black bars filling the rest of r.
// False, and nothing drawn, when it cannot be read.
bool DrawPictureFileFitted(CDC& dc, const std::string& path, const RECT& r);
