#pragma once
// The renderers production paints with, on the raw frames it composes.
#include "model/TitleAttributes.h"

#include <cstdint>
#include <string>

namespace FrameRenderers {

// One step of a transition onto a top-down B, G, R frame: picture A is the
// BMP file at `pictureAPath`, B the frame itself; the result replaces the
// frame.
void DrawTransition(uint8_t* frame, int width, int height, const std::string& pictureAPath, int transitionIndex,
                    int step, int steps);

// Frame `frameNo` of `frameCount` of a title onto a bottom-up 24-bit frame,
// over the frame (keepBackground) or over the title's background colour.
void RenderTitle(uint8_t* frame, int width, int height, int64_t frameNo, int64_t frameCount,
                 const TitleAttributes& attributes, const std::u16string& text, bool keepBackground);

}  // namespace FrameRenderers
