/*
 * Builds timeline parts for production tests from millisecond times. Each helper makes a part,
 * sets its strings and kind, fills in any title or transition, and places it with SetRect at zoom
 * 8 through RectForMs. Callers own the returned parts and put raw pointers to them into tracks.
 */
#pragma once
// Timeline items for production tests, placed by milliseconds (zoom scale 8:
// 64 pixels per second, so 125 ms steps are exact).
#include "model/ImageMediaPart.h"
#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/VideoPassMediaPart.h"

#include <cstdint>
#include <memory>
#include <string>

namespace prodtest {

constexpr int kZoom = 8;

// 2000 ms gives 128 px. Times off the 15.625 ms grid are truncated, and the height is always 40.
inline RECT RectForMs(int64_t startMs, int64_t endMs)
{
    // ms = px * 1000 / 64, so px = ms * 64 / 1000 (exact for multiples of 15.625 ms).
    return RECT{int32_t(startMs * 64 / 1000), 0, int32_t(endMs * 64 / 1000), 40};
}

// The path serves as both strings; kind chooses picture, video or audio.
inline std::unique_ptr<CMediaPart> MakeClip(int kind, const std::string& path, int64_t startMs, int64_t endMs)
{
    auto part = std::make_unique<CImageMediaPart>();
    part->SetStrings(path, path, kind);
    part->SetRect(RectForMs(startMs, endMs), 0, kZoom);
    return part;
}

inline std::unique_ptr<CSubTitleMediaPart> MakeTitle(int64_t startMs, int64_t endMs, const TitleAttributes& attributes)
{
    auto part = std::make_unique<CSubTitleMediaPart>();
    part->SetStrings("", "", MediaKind::Title);
    part->SetTitle(attributes.placement, attributes);
    part->SetRect(RectForMs(startMs, endMs), 0, kZoom);
    return part;
}

// A transition always lasts one second from startMs and is linked to the clips on either side.
inline std::unique_ptr<CVideoPassMediaPart> MakeTransition(int64_t startMs, int index, CMediaPart* before,
                                                           CMediaPart* after)
{
    auto part = std::make_unique<CVideoPassMediaPart>();
    part->SetStrings("", "", MediaKind::Transition);
    part->SetTransition(index, "");
    part->SetClipBefore(before);
    part->SetClipAfter(after);
    part->SetRect(RectForMs(startMs, startMs + 1000), 0, kZoom);
    return part;
}

}  // namespace prodtest
