#pragma once
// DrawSubtitleEffect draws frame f of F of a title or credit animation: the
// one-line titles (kind 1), the two-line titles (kind 2) and the credits
// (kind 3), each animation identified by its catalogue row.
#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

// The settings of a title that the renderer reads (the title font and the
// five settings of the titles editor, in their order).
struct TitleLook {
    LOGFONTW font{};
    COLORREF textColour = RGB(255, 255, 255);
    COLORREF textBackColour = RGB(255, 0, 0);
    int transparentText = 1;                   // 1: transparent text background, else opaque
    COLORREF backgroundColour = RGB(255, 0, 0);
    int alignment = 2;                         // 2 centre, 3 right, else left
};

// DrawText alignment format of a title's alignment setting.
unsigned TitleAlignmentFormat(int alignment);

// Draws onto dc's pixels within (0, 0, frameRect width, frameRect height);
// textRect is where the text is laid out. Hidden animations and unknown
// identifiers draw nothing; a frame count of 0, or phases of 0 frames, draw
// the text at rest.
void DrawSubtitleEffect(CDC& dc, const std::u16string& text, const RECT& frameRect, const RECT& textRect,
                        int kind, int animation, int frameNo, int frameCount, const TitleLook& look);

// The same onto a raw 24-bit frame of width x height x 3 bytes, rows stored
// bottom-up and channels B, G, R (a device-independent bitmap without row
// padding). Unless keepBackground is set, pictureRect is first filled with
// the background colour. frameRect = textRect = the whole frame.
void RenderTitleOnFrame(std::uint8_t* pixels, int width, int height, const std::u16string& text, int kind,
                        int animation, int frameNo, int frameCount, const TitleLook& look,
                        const RECT& pictureRect, bool keepBackground);
