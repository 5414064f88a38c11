#pragma once
// The checks a production makes before any frame is made: every source must
// be able to give what the timeline asks of it. A video must exist, hold
// pictures and last as long as its item (production takes the item's length
// from the start of the file); a picture must decode (inset pictures too); a
// music file must hold sound; every transition and effect must be one the
// program knows. Each problem is one sentence that names the file, e.g.
// "clip.mp4 holds 1.2 s of the 4.0 s the timeline uses".
//
// The checks read only the item lists and the files, so any production
// pipeline runs them first, whatever it does afterwards.
#include <cstdint>
#include <string>
#include <vector>

class CMediaPart;
class CTimeLineZone;

using TrackItems = std::vector<CMediaPart*>;

// The tracks a production reads; a missing list is not checked.
struct SourceCheckTracks {
    const TrackItems* video = nullptr;
    const TrackItems* transitions = nullptr;
    const TrackItems* insets = nullptr;
    const TrackItems* music = nullptr;
    const TrackItems* titleOverlay = nullptr;
};

namespace SourceChecks {
// A video may end this much before its item without a word: item lengths are
// whole timeline pixels (125 ms at the widest zoom) and files end on a frame.
constexpr std::int64_t kShortfallToleranceMs = 200;
}  // namespace SourceChecks

// Every problem, in track order; empty when production may begin.
std::vector<std::string> CheckProductionSources(const SourceCheckTracks& tracks);
// The transitions and effects the program does not know, with their ids and
// stored names (cheap: reads no file).
std::vector<std::string> UnknownCatalogueEntries(const SourceCheckTracks& tracks);

// The same for a whole timeline (its Video, Transition, picture-in-picture,
// Music/Audio and Title Overlay tracks).
SourceCheckTracks SourceCheckTracksOf(const CTimeLineZone& timeline, std::vector<TrackItems>& storage);
std::vector<std::string> CheckTimelineSources(const CTimeLineZone& timeline);
std::vector<std::string> UnknownCatalogueEntries(const CTimeLineZone& timeline);

// "Problem one. Problem two." for a message: each problem a sentence.
std::string JoinProblems(const std::vector<std::string>& problems);
