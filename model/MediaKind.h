#pragma once
// What a timeline item holds, the tracks that hold items, and the conversion
// between timeline pixels and milliseconds.
#include <cstdint>

namespace MediaKind {
constexpr std::int32_t Picture = 1;
constexpr std::int32_t Video = 2;
constexpr std::int32_t Audio = 3;  // also the sound half of a video
constexpr std::int32_t Transition = 4;
constexpr std::int32_t Title = 6;  // titles and credits
}  // namespace MediaKind

namespace TrackType {
constexpr std::int32_t Video = 1;
constexpr std::int32_t Audio1 = 2;
constexpr std::int32_t VideoPip = 3;  // "Video(Picture-in-picture)"
constexpr std::int32_t Audio2 = 4;
constexpr std::int32_t Transition = 5;
constexpr std::int32_t Hidden = 6;  // never shown, takes nothing
constexpr std::int32_t Music = 7;   // "Music/Audio"
constexpr std::int32_t HiddenMusic = 8;
constexpr std::int32_t TitleOverlay = 9;
}  // namespace TrackType

// Timeline pixels per second at zoom scale 1; the zoom scale is 1, 2, 4 or 8.
constexpr std::int32_t kBasePixelsPerSecond = 8;

// ms = px * 1000 / (8 * zoomScale), truncated toward zero. Computed in 64 bits
// so that very long timelines do not overflow.
constexpr std::int64_t PixelsToMs(std::int64_t px, std::int32_t zoomScale)
{
    return px * 1000 / (kBasePixelsPerSecond * static_cast<std::int64_t>(zoomScale));
}

// The pixel that PixelsToMs turned into `ms` at the same scale: rounding to
// the nearest pixel undoes its truncation exactly (one pixel is at least
// 15 ms), so a place kept in ms comes back to the same pixel.
constexpr std::int64_t MsToPixels(std::int64_t ms, std::int32_t zoomScale)
{
    const std::int64_t scaled = ms * kBasePixelsPerSecond * static_cast<std::int64_t>(zoomScale);
    return scaled >= 0 ? (scaled + 500) / 1000 : -((-scaled + 500) / 1000);
}

// Width of a new item: (8 * zoomScale) * seconds, truncated, with the seconds
// held as a float as the placing rules compute them.
std::int32_t WidthForDuration(std::int64_t durationMs, std::int32_t zoomScale);
