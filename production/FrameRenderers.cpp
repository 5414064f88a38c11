/*
 * Adapts production's raw frames to the drawing code. A transition step is painted through an
 * in-memory bitmap and copied back into the frame as B, G, R bytes. A title's attributes are
 * turned into a look, and the title is drawn straight onto the frame.
 */
#include "production/FrameRenderers.h"

#include "platform/DeviceContext.h"
#include "platform/RawFrame.h"
#include "render/AngleTables.h"
#include "render/SubtitleEffect.h"
#include "render/VideoPass.h"

#include <QImage>

namespace FrameRenderers {

void DrawTransition(uint8_t* frame, int width, int height, const std::string& pictureAPath, int transitionIndex,
                    int step, int steps)
{
    if (!frame || width <= 0 || height <= 0)
        return;
    angles::FillAngleTables();
    BITMAPINFOHEADER header = MakeFrameHeader(width, height);
    header.biHeight = -height;  // the modifier's frames lie top-down
    const RECT whole{0, 0, width, height};
    QImage result;
    {
        CMemoryBitmap bitmap(width, height, RGB(0, 0, 0));
        DrawPassOverPicture(bitmap.DC(), header, frame, whole, whole, pictureAPath, transitionIndex, steps, step);
        result = bitmap.Image().convertToFormat(QImage::Format_RGB888);
    }
    // When the image size differs from the frame's, the frame is left as it was instead of being
    // copied with the wrong size.
    if (result.width() != width || result.height() != height)
        return;
    // The source rows are read with the image's own stride, since bytesPerLine may pad each row.
    // They are reordered from R, G, B into the packed B, G, R frame.
    CopyPicture({const_cast<uint8_t*>(result.constBits()), width, height, size_t(result.bytesPerLine()),
                 PixelOrder::RGB, RowOrder::TopDown},
                RawFrame::Packed(frame, width, height, PixelOrder::BGR, RowOrder::TopDown));
}

void RenderTitle(uint8_t* frame, int width, int height, int64_t frameNo, int64_t frameCount,
                 const TitleAttributes& attributes, const std::u16string& text, bool keepBackground)
{
    TitleLook look;
    look.font = attributes.font;
    look.textColour = COLORREF(attributes.textColour);
    look.textBackColour = COLORREF(attributes.textBackColour);
    look.transparentText = attributes.transparentText;
    look.backgroundColour = COLORREF(attributes.backgroundColour);
    look.alignment = attributes.alignment;
    // The title is laid out over the whole frame. The frame number and count are narrowed to int
    // for the renderer.
    const RECT whole{0, 0, width, height};
    RenderTitleOnFrame(frame, width, height, text, attributes.kind, attributes.animation, int(frameNo),
                       int(frameCount), look, whole, keepBackground);
}

}  // namespace FrameRenderers
