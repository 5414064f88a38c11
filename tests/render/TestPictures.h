#pragma once
// Fixed pictures for the rendering tests, computed from their coordinates
// alone (no fonts, no decoders, no painter), so that checksums of what the
// renderers draw on them are the same on every machine.
#include "platform/CxImage.h"
#include "platform/DeviceContext.h"

#include <string>

namespace testpictures {

// Picture A: warm diagonal gradient with rings. Picture B: cool bands with a
// checker. Every pixel of A differs from B's pixel at the same place.
COLORREF PixelA(int x, int y, int width, int height);
COLORREF PixelB(int x, int y, int width, int height);
CxImage PictureA(int width, int height);
CxImage PictureB(int width, int height);
// The same painted into a device context (whole surface).
void PaintA(CDC& dc);
void PaintB(CDC& dc);
void PaintSolid(CDC& dc, COLORREF colour);

// MD5 (hex) of the pixel bytes: the picture's stored rows, or the RGB bytes of
// every pixel of a surface, row by row.
std::string Checksum(const CxImage& picture);
std::string Checksum(const QImage& surface);

}  // namespace testpictures
