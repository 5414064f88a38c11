#pragma once
// The state of one part that a timeline snapshot keeps, in the timeline's own
// terms: its start and length in ms (the track is the snapshot's), its effect
// list, its links to the clips and transitions around it and, for a title,
// its settings. Pixels are rebuilt from it for the zoom and the layout of the
// moment it is put back.
#include "model/MediaPart.h"
#include "model/PartLinks.h"
#include "model/TitleAttributes.h"
#include "model/VideoEffectAttribute.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <optional>

struct PartGeometry {
    std::int64_t startMs = 0;
    std::int64_t lengthMs = 0;
    std::optional<TitleAttributes> title;  // titles only
    CVideoEffectAttribute effects;
    PartLinks links;

    // The part's place as it is now (ms at its own zoom scale).
    static PartGeometry PlaceOf(const CMediaPart& part);
    // The rectangle at `zoomScale` between `top` and `bottom`.
    RECT RectAt(std::int32_t zoomScale, std::int32_t top, std::int32_t bottom) const;
};
