#pragma once
// The settings of a title or credit: filled by the titles editor, kept by the
// title item, read by the title renderer and stored in the project file.
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

namespace TitlePlacement {
constexpr std::int32_t MovieStart = 1;
constexpr std::int32_t BeforeClip = 2;
constexpr std::int32_t OnClip = 3;  // overlay on the Title Overlay track
constexpr std::int32_t AfterClip = 4;
constexpr std::int32_t MovieEnd = 5;
}  // namespace TitlePlacement

struct TitleAttributes {
    std::int32_t placement = 0;
    std::int32_t kind = 0;       // title or credit
    std::int32_t animation = 0;
    std::u16string firstText;
    std::u16string secondText;   // parts separated by "]["
    LOGFONTW font{};
    std::int32_t textColour = 0;
    std::int32_t textBackColour = 0;
    std::int32_t transparentText = 0;
    std::int32_t backgroundColour = 0;  // COLORREF
    std::int32_t alignment = 0;
    std::int32_t durationMs = 0;
};
