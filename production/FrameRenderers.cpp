#include "production/FrameRenderers.h"

#include "platform/CxImage.h"
#include "render/SubtitleEffect.h"

namespace FrameRenderers {

void ApplyEffect(CxImage& /*picture*/, int /*effect*/, int /*step*/, int /*steps*/)
{
    // TODO(merge): the effect renderer.
}

void DrawTransition(uint8_t* /*frame*/, int /*width*/, int /*height*/, const std::string& /*pictureAPath*/,
                    int /*transitionIndex*/, int /*step*/, int /*steps*/)
{
    // TODO(merge): the transition renderer.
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
    const RECT whole{0, 0, width, height};
    RenderTitleOnFrame(frame, width, height, text, attributes.kind, attributes.animation, int(frameNo),
                       int(frameCount), look, whole, keepBackground);
}

}  // namespace FrameRenderers
