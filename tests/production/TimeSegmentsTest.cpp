#include "production/TimeSegments.h"

#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<TimeRange>;

TEST(InsetVideoSegments, CutAtEveryStartAndEndInsideTheMovie)
{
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
    const Ranges segments = TimeSegments::ForInsetVideos({{3000, 9000}}, 5000);
    EXPECT_EQ(segments, (Ranges{{0, 3000}, {3000, 5000}}));
    EXPECT_EQ(TimeSegments::SegmentOfInsetVideo(segments, {3000, 9000}, 5000), 1u);
}

TEST(InsetVideoSegments, AVideoOverlappingTheNextHasNoSegmentAndIsNotDrawn)
{
    const Ranges videos{{1000, 3000}, {2000, 4000}};
    const Ranges segments = TimeSegments::ForInsetVideos(videos, 5000);
    EXPECT_EQ(segments, (Ranges{{0, 2000}, {2000, 4000}, {4000, 5000}}));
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

struct MusicCase {
    const char* what;
    Ranges items;
    int64_t total;
    Ranges segments;
};

class MusicSegmentsTest : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicSegmentsTest, Segments)
{
    EXPECT_EQ(TimeSegments::ForMusic(GetParam().items, GetParam().total), GetParam().segments) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicSegmentsTest,
    ::testing::Values(
        MusicCase{"one item from the start; the sound after it is kept", {{0, 2000}}, 5000, {{0, 2000}, {2000, 5000}}},
        MusicCase{"an item later on", {{1000, 2000}}, 5000, {{0, 1000}, {1000, 2000}, {2000, 5000}}},
        MusicCase{"items 10 ms apart have no segment between them",
                  {{0, 2000}, {2010, 4000}},
                  5000,
                  {{0, 2000}, {2010, 4000}, {4000, 5000}}},
        MusicCase{"items 11 ms apart do", {{0, 2000}, {2011, 4000}}, 5000,
                  {{0, 2000}, {2000, 2011}, {2011, 4000}, {4000, 5000}}},
        MusicCase{"music longer than the movie ends with it", {{0, 9000}}, 5000, {{0, 5000}}},
        MusicCase{"a tail of 10 ms is dropped", {{0, 4990}}, 5000, {{0, 4990}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
