#pragma once
// The item lists of the tracks production reads (the track table's
// `produced`). Loaded from a timeline they point into the production driver's
// own copy of it, so the user may go on editing.
#include "production/SourceChecks.h"

#include <cstdint>

struct ProductionTracks {
    TrackItems video;         // Video
    TrackItems transitions;   // Transition
    TrackItems insets;        // Video(Picture-in-picture)
    TrackItems audio1;        // loaded, not used
    TrackItems audio2;        // mixed in
    TrackItems music;         // Music/Audio
    TrackItems hiddenMusic;   // mixed in
    TrackItems titleOverlay;  // Title Overlay

    // The list of a track type; null for a track production does not load.
    TrackItems* Of(std::int32_t trackType);
};
