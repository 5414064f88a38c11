#pragma once
// Drops onto the editing surface as the collection and the browsers make
// them after a drag: DragOver at a point of a track, then the drop.
#include "editing/TimeLiningEditEffectDialog.h"
#include "model/MediaKind.h"

#include <string>

namespace shelltest {

// A point in the middle of a track's row at timeline x (window coordinates).
inline POINT OnTrack(CTimeLiningEditEffectDialog& surface, std::int32_t trackType, std::int32_t timelineX)
{
    const RECT track = surface.Editor().TrackRect(trackType);
    return {timelineX - surface.Editor().ScrollOffset(), (track.top + track.bottom) / 2};
}

inline void DropMediaAt(CTimeLiningEditEffectDialog& surface, std::int32_t trackType, std::int32_t timelineX,
                        const std::string& path, int kind, std::int64_t durationMs)
{
    const POINT at = OnTrack(surface, trackType, timelineX);
    surface.DragOver(at.x, at.y, kind);
    surface.DropMedia(path, path, kind, durationMs);
}

}  // namespace shelltest
