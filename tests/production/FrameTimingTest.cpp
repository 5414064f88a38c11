/*
 * Checks the conversions between milliseconds and frame numbers on an exact rational frame grid.
 * FrameAtMs floors a time onto the grid, MsOfFrame must map each frame back to itself,
 * StillFrameCount counts the frames inside a length, and FramesOf gives an item's first and last
 * frame.
 */
#include "production/FrameTiming.h"

#include <gtest/gtest.h>

namespace {

using FrameTiming::FrameRate;

// One expected mapping: at num/den frames per second, ms falls in frame; 60060 ms at 30000/1001 is
// 60060 × 30000 / 1001000 = 1800 exactly, and 59999 ms at 30 fps is 1799.97, floored to 1799.
struct GridCase {
    FrameRate rate;
    int64_t ms;
    int64_t frame;
};

class FrameGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(FrameGridTest, FrameAtATimeIsOnTheExactGrid)
{
    EXPECT_EQ(FrameTiming::FrameAtMs(GetParam().ms, GetParam().rate), GetParam().frame);
}

// A frame period of whole milliseconds drifted: at 30 fps (33 ms) a minute
// came out as frame 1818, 0.6 s late.
INSTANTIATE_TEST_SUITE_P(
    Rates, FrameGridTest,
    ::testing::Values(GridCase{{30, 1}, 60000, 1800}, GridCase{{30, 1}, 59999, 1799}, GridCase{{29, 1}, 5000, 145},
                      GridCase{{25, 1}, 1000, 25}, GridCase{{12, 1}, 3600000, 43200},
                      GridCase{{30000, 1001}, 60060, 1800},  // 29.97 fps
                      GridCase{{25, 2}, 60000, 750},         // 12.5 fps
                      GridCase{{25, 1}, -40, -1}, GridCase{{0, 1}, 5000, 5}));

TEST(FrameTiming, TimesOfFramesRoundTrip)
{
    for (const FrameRate rate : {FrameRate{30, 1}, FrameRate{30000, 1001}, FrameRate{25, 2}})
        for (int64_t frame : {0, 1, 29, 1800, 107892}) {
            EXPECT_EQ(FrameTiming::FrameAtMs(FrameTiming::MsOfFrame(frame, rate), rate), frame)
                << rate.num << "/" << rate.den << " " << frame;
        }
}

// 35 ms at 29 fps holds 35 × 29 / 1000 = 1.015 frames and counts 1; 30 ms holds 0.87 and counts 0.
struct StillCase {
    int64_t lengthMs;
    int fps;
    int64_t frames;
};

class StillFrameCountTest : public ::testing::TestWithParam<StillCase> {};

TEST_P(StillFrameCountTest, CountsTheFramesInsideTheLength)
{
    EXPECT_EQ(FrameTiming::StillFrameCount(GetParam().lengthMs, GetParam().fps), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StillFrameCountTest,
                         ::testing::Values(StillCase{1000, 25, 25},  // one second at 25 fps
                                           StillCase{30, 29, 0},     // shorter than one frame
                                           StillCase{5000, 29, 145}, StillCase{60000, 30, 1800},
                                           StillCase{35, 29, 1}, StillCase{0, 25, 0}, StillCase{-40, 25, 0}));

// 2990 ms at 25 fps is frame 74.75, floored to 74; the expected count of 49 equals last minus
// first.
TEST(ItemFrames, FirstLastAndCountLieOnTheGrid)
{
    const auto f = FrameTiming::FramesOf(1000, 2990, 25);
    EXPECT_EQ(f.first, 25);
    EXPECT_EQ(f.last, 74);
    EXPECT_EQ(f.count, 49);
    const auto minute = FrameTiming::FramesOf(60000, 62000, 30);
    EXPECT_EQ(minute.first, 1800);
    EXPECT_EQ(minute.last, 1860);
}

}  // namespace
