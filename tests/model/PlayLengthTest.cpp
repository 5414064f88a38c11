// How long a timeline plays: the one rule the editing surface, the preview
// and the timeline window's seek all read.
#include "model/TimeLineZone.h"
#include "tests/model/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace projecttest;

namespace {

// A sound item put straight on a track, from timeline x `left` to `right`
// (whatever the track would hold when placed by a person).
void Bare(LaidOutTimeline& t, std::int32_t type, std::int32_t left, std::int32_t right)
{
    CTimeLineZonePart& track = t.Track(type);
    const RECT rect{left, track.TrackRect().top, right, track.TrackRect().bottom};
    ASSERT_EQ(track.AddItem("/media/bare.mp3", "", MediaKind::Audio, rect), 1);
}

TEST(PlayLength, TheLatestEndOfTheTracksThatCount)
{
    // At the surface's zoom an item of 20 s is 160 pixels long.
    struct Case {
        const char* name;
        std::function<void(LaidOutTimeline&)> fill;
        std::int64_t expectedMs;
    };
    const Case cases[] = {
        {"an empty timeline", [](LaidOutTimeline&) {}, 0},
        {"pictures and videos on the Video track",
         [](LaidOutTimeline& t) {
             t.Picture(TrackType::Video, 0, "a");
             t.Video(TrackType::Video, 160, "b", 10000);
         },
         30000},
        {"music longer than the video",
         [](LaidOutTimeline& t) {
             t.Picture(TrackType::Video, 0, "a");
             t.Audio(0, "song", 45000);
         },
         45000},
        {"music alone", [](LaidOutTimeline& t) { t.Audio(80, "song", 5000); }, 15000},
        {"a picture-in-picture video longer than the video",
         [](LaidOutTimeline& t) {
             t.Picture(TrackType::Video, 0, "a", 5000);
             t.Video(TrackType::VideoPip, 0, "inset", 12000);
         },
         12000},
        {"an overlay title after the video",
         [](LaidOutTimeline& t) {
             t.Picture(TrackType::Video, 0, "a", 5000);
             t.Title(TitlePlacement::OnClip, 64, 3000, u"Over", u"");
         },
         11000},
        {"the hidden tracks do not count",
         [](LaidOutTimeline& t) {
             t.Picture(TrackType::Video, 0, "a", 5000);
             Bare(t, TrackType::HiddenMusic, 0, 400);
             Bare(t, TrackType::Hidden, 0, 400);
         },
         5000},
        {"nor the clips' sound tracks or the transitions",
         [](LaidOutTimeline& t) {
             t.Video(TrackType::Video, 0, "b", 7000);
             Bare(t, TrackType::Audio1, 56, 400);
             Bare(t, TrackType::Audio2, 56, 400);
             Bare(t, TrackType::Transition, 56, 400);
         },
         7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaidOutTimeline t;
        c.fill(t);
        EXPECT_EQ(t.timeline.PlayLengthMs(), c.expectedMs);
    }
}

}  // namespace
