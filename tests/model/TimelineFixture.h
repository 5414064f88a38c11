#pragma once
// A timeline laid out as the editing surface lays it out at a client height of
// 495 pixels, and an undo history stand-in that records what it is given.
#include "model/MediaPartPool.h"
#include "model/TimeLineZone.h"
#include "model/TimelineHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace modeltest {

constexpr int kSurfaceWidth = 800;

struct TrackLayout {
    std::int32_t type;
    RECT rect;
};

inline const std::vector<TrackLayout>& SurfaceLayout()
{
    static const std::vector<TrackLayout> layout = {
        {TrackType::Video, {0, 15, kSurfaceWidth, 105}},
        {TrackType::Transition, {0, 106, kSurfaceWidth, 135}},
        {TrackType::VideoPip, {0, 136, kSurfaceWidth, 225}},
        {TrackType::Audio1, {0, 226, kSurfaceWidth, 285}},
        {TrackType::Audio2, {0, 286, kSurfaceWidth, 345}},
        {TrackType::Music, {0, 346, kSurfaceWidth, 405}},
        {TrackType::TitleOverlay, {0, 406, kSurfaceWidth, 494}},
    };
    return layout;
}

// A point in the middle of a track's height.
inline POINT On(std::int32_t trackType, std::int32_t x)
{
    for (const auto& t : SurfaceLayout())
        if (t.type == trackType)
            return {x, (t.rect.top + t.rect.bottom) / 2};
    return {x, -1};
}

class RecordingHistory : public ITimelineHistory {
public:
    void TakeSnapshot() override { ++snapshots; }
    void AddToPool(std::unique_ptr<CMediaPart> part) override
    {
        received.push_back(part.get());
        pool.Add(std::move(part));
    }
    std::unique_ptr<CMediaPart> TakeFromPool(const CMediaPart* part) override { return pool.Take(part); }
    bool PoolHolds(const CMediaPart* part) const override { return pool.Contains(part); }

    int snapshots = 0;
    std::vector<const CMediaPart*> received;
    CMediaPartPool pool;
};

class TimelineTest : public ::testing::Test {
protected:
    TimelineTest()
    {
        for (const auto& t : SurfaceLayout())
            timeline.SetTrackRect(t.type, t.rect);
    }

    CTimeLineZonePart& TrackOf(std::int32_t type) { return *timeline.Track(type); }

    // Left and right edges of a track's items in list order.
    std::vector<std::pair<int, int>> Extents(std::int32_t type)
    {
        std::vector<std::pair<int, int>> out;
        for (CMediaPart* p : TrackOf(type).Parts())
            out.emplace_back(p->Rect().left, p->Rect().right);
        return out;
    }

    // Places an item of `width` pixels (at the current zoom) directly on a track.
    CMediaPart* Put(std::int32_t type, std::int32_t kind, int left, int width)
    {
        CTimeLineZonePart& track = TrackOf(type);
        CMediaPart* part = nullptr;
        track.AddItem("/media/clip.mp4", "/thumbs/clip.jpg", kind,
                      {left, track.TrackRect().top, left + width, track.TrackRect().bottom}, &part);
        return part;
    }

    // A picture, video or audio lasting `width` pixels at the current zoom.
    std::int64_t MsFor(int width) const { return PixelsToMs(width, timeline.ZoomScale()); }

    RecordingHistory history;  // outlives the timeline's use of it
    CTimeLineZone timeline;
};

using Extent = std::vector<std::pair<int, int>>;

}  // namespace modeltest
