#pragma once
// How the movie is cut into time segments for the inset videos, which
// decides when each is drawn and which one is left out: pure arithmetic on
// item times, kept apart from the painting so the edge cases can be checked
// directly.
#include <cstdint>
#include <optional>
#include <vector>

struct TimeRange {
    int64_t start = 0;
    int64_t end = 0;
    friend bool operator==(const TimeRange&, const TimeRange&) = default;
};

namespace TimeSegments {

// Segments of a movie of `totalMs` for inset videos at `videos` (track order):
// cut at every start and end inside the movie. The segments cover the movie
// once, in order, without overlap; a video that overlaps the next one makes
// no cut.
std::vector<TimeRange> ForInsetVideos(const std::vector<TimeRange>& videos, int64_t totalMs);

// The segment an inset video is drawn into: exactly its range (its end
// limited to the movie). Nothing when it has none, as when it overlaps the
// next inset video, or when it starts at or after the movie's end.
std::optional<size_t> SegmentOfInsetVideo(const std::vector<TimeRange>& segments, const TimeRange& video,
                                          int64_t totalMs);

}  // namespace TimeSegments
