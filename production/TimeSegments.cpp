#include "production/TimeSegments.h"

#include <algorithm>

namespace TimeSegments {

std::vector<TimeRange> ForInsetVideos(const std::vector<TimeRange>& videos, int64_t totalMs)
{
    // The segments are joined again afterwards, so they must cover the movie
    // exactly once: cut points in ascending order, each once. A video that
    // overlaps the next one is not drawn and makes no cut of its own (its
    // cuts would split the next video's segment).
    std::vector<int64_t> cuts{0};
    for (size_t i = 0; i < videos.size(); ++i) {
        const TimeRange& v = videos[i];
        if (i + 1 < videos.size() && v.end > videos[i + 1].start)
            continue;
        if (v.start > 0 && v.start < totalMs)
            cuts.push_back(v.start);
        if (v.end > 0 && v.end < totalMs)
            cuts.push_back(v.end);
    }
    if (totalMs > 0)
        cuts.push_back(totalMs);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<TimeRange> segments;
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        segments.push_back({cuts[i], cuts[i + 1]});
    return segments;
}

std::optional<size_t> SegmentOfInsetVideo(const std::vector<TimeRange>& segments, const TimeRange& video,
                                          int64_t totalMs)
{
    if (video.start >= totalMs)
        return std::nullopt;
    const TimeRange wanted{video.start, std::min(video.end, totalMs)};
    const auto it = std::find(segments.begin(), segments.end(), wanted);
    if (it == segments.end())
        return std::nullopt;
    return size_t(it - segments.begin());
}

}  // namespace TimeSegments
