/*
 * Checks how TimeSegments cuts a movie of a given length into consecutive time ranges at the inset
 * videos' starts and ends. It also checks which of those segments, if any, belongs to each inset
 * video. Ranges are in milliseconds.
 */
#include "production/TimeSegments.h"

#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<TimeRange>;

TEST(InsetVideoSegments, CutAtEveryStartAndEndInsideTheMovie)
{
    // One video from 1000 to 3000 in a 5000 ms movie gives three segments, and the video is
    // segment 1.
    const Ranges segments = TimeSegments::ForInsetVideos({{1000, 3000}}, 5000);
    EXPECT_EQ(segments, (Ranges{{0, 1000}, {1000, 3000}, {3000, 5000}}));
    EXPECT_EQ(TimeSegments::SegmentOfInsetVideo(segments, {1000, 3000}, 5000), 1u);
}

TEST(InsetVideoSegments, AVideoFromTheStartNeedsNoLeadingSegment)
{
    const Ranges segments = TimeSegments::ForInsetVideos({{0, 2000}}, 5000);
    EXPECT_EQ(segments, (Ranges{{0, 2000}, {2000, 5000}}));
    EXPECT_EQ(TimeSegments::SegmentOfInsetVideo(segments, {0, 2000}, 5000), 0u);
}

TEST(InsetVideoSegments, AVideoReachingBeyondTheMovieIsDrawnToItsEnd)
{
    // The end at 9000 is clipped to 5000, so the video gets the segment from 3000 to 5000.
    const Ranges segments = TimeSegments::ForInsetVideos({{3000, 9000}}, 5000);
    EXPECT_EQ(segments, (Ranges{{0, 3000}, {3000, 5000}}));
    EXPECT_EQ(TimeSegments::SegmentOfInsetVideo(segments, {3000, 9000}, 5000), 1u);
}

TEST(InsetVideoSegments, AVideoOverlappingTheNextHasNoSegmentAndIsNotDrawn)
{
    const Ranges videos{{1000, 3000}, {2000, 4000}};
    const Ranges segments = TimeSegments::ForInsetVideos(videos, 5000);
    // The cuts fall at 2000 and 4000, the later video's start and end. The earlier video's start
    // at 1000 makes no cut.
    EXPECT_EQ(segments, (Ranges{{0, 2000}, {2000, 4000}, {4000, 5000}}));
    // The earlier video maps to no segment at all, so it is not drawn.
    EXPECT_FALSE(TimeSegments::SegmentOfInsetVideo(segments, videos[0], 5000));
    EXPECT_EQ(TimeSegments::SegmentOfInsetVideo(segments, videos[1], 5000), 1u);
}

TEST(InsetVideoSegments, SegmentsCoverTheMovieOnceWhateverTheVideos)
{
    const std::vector<Ranges> cases{
        {{1000, 3000}, {2000, 4000}}, {{1000, 4000}, {2000, 3000}}, {{0, 1000}, {1000, 2000}},
        {{500, 9000}}, {{0, 5000}}, {{3000, 3000}}, {{-500, 1000}}};
    for (const Ranges& videos : cases) {
        const Ranges segments = TimeSegments::ForInsetVideos(videos, 5000);
        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(segments.front().start, 0);
        EXPECT_EQ(segments.back().end, 5000);
        for (size_t i = 0; i < segments.size(); ++i) {
            // Each segment is non-empty and starts where the previous one ends.
            EXPECT_LT(segments[i].start, segments[i].end);
            if (i > 0) {
                EXPECT_EQ(segments[i - 1].end, segments[i].start);
            }
        }
    }
}

TEST(InsetVideoSegments, AVideoAfterTheMovieIsNotDrawn)
{
    const Ranges segments = TimeSegments::ForInsetVideos({{6000, 7000}}, 5000);
    EXPECT_EQ(segments, (Ranges{{0, 5000}}));
    EXPECT_FALSE(TimeSegments::SegmentOfInsetVideo(segments, {6000, 7000}, 5000));
}

}  // namespace
