#pragma once
// The pictures oxv+ ships, drawn from shapes and gradients (no text). Each is
// drawn the same way every time.
#include <QImage>

namespace scenes {

// Picture A of the previews ("sample1.dll"): a meadow and lake at sunrise.
QImage SampleA(int width = 640, int height = 480);
// Picture B ("sample2.dll"): a coast under a violet dusk with the moon.
QImage SampleB(int width = 640, int height = 480);
// The still picture of an idle preview ("logo.2.dll").
QImage Logo(int width = 640, int height = 480);
// Default thumbnail of a video ("videoThumb.dll"), 96 x 86.
QImage VideoThumb();
// Thumbnail of every sound ("miniaudio.dll"), 96 x 86.
QImage AudioThumb();
// Tiled background of the collection ("effectlogo.dll").
QImage ListTile();
// Drawn over an item being trimmed ("DragMask.dll"), translucent.
QImage DragMask();

// A picture scaled smoothly to w x h.
QImage Scaled(const QImage& image, int w, int h);

}  // namespace scenes
