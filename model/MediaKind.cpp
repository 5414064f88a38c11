#include "model/MediaKind.h"

std::int32_t WidthForDuration(std::int64_t durationMs, std::int32_t zoomScale)
{
    const float seconds = static_cast<float>(durationMs) / 1000.0f;
    return static_cast<std::int32_t>(static_cast<float>(kBasePixelsPerSecond * zoomScale) * seconds);
}
