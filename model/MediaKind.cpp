#include "model/MediaKind.h"

#include <algorithm>
#include <limits>

std::int32_t WidthForDuration(std::int64_t durationMs, std::int32_t zoomScale)
{
    const float seconds = static_cast<float>(durationMs) / 1000.0f;
    const float width = static_cast<float>(kBasePixelsPerSecond * zoomScale) * seconds;
    // Absurd durations give the widest item rather than an undefined conversion.
    constexpr float kLimit = 2147483520.0f;  // largest float below 2^31
    return static_cast<std::int32_t>(std::clamp(width, -kLimit, kLimit));
}
