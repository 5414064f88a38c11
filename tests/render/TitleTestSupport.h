#pragma once
// Shared helpers of the title renderer tests: a fixed look, a frame rendered
// onto a plain or generated picture, and ink measurements.
#include "render/SubtitleEffect.h"

#include <QImage>

#include <string>

namespace titletest {

// White DejaVu Sans text, transparent, centred: renders do not depend on the
// fonts of a machine.
TitleLook Look(int lfHeight = 22, int alignment = 2);

// A deterministic colourful picture (no two neighbours alike).
QImage GeneratedPicture(int width, int height);

// Frame f of F drawn onto `background` (copied) with the given rectangles.
QImage Render(const QImage& background, const std::u16string& text, const RECT& textRect, int kind, int animation,
              int frameNo, int frameCount, const TitleLook& look = Look());

QImage Black(int width = 640, int height = 480);

// Pixels of `image` inside r that differ from `base`.
int ChangedPixels(const QImage& image, const QImage& base, const RECT& r);
// The rows and columns holding changed pixels (empty when nothing changed).
RECT ChangedBox(const QImage& image, const QImage& base);

}  // namespace titletest
