#include "production/FrameTiming.h"

#include <gtest/gtest.h>

namespace {

struct PeriodCase {
    int fps;
    int periodMs;
};

class FramePeriodTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(FramePeriodTest, IsWholeMillisecondsTruncated)
{
    EXPECT_EQ(FrameTiming::FramePeriod(GetParam().fps), GetParam().periodMs);
}

INSTANTIATE_TEST_SUITE_P(WizardRates, FramePeriodTest,
                         ::testing::Values(PeriodCase{12, 83}, PeriodCase{15, 66}, PeriodCase{25, 40},
                                           PeriodCase{29, 34}, PeriodCase{30, 33}, PeriodCase{1, 1000}));

TEST(FramePeriod, RateOfZeroDoesNotDivideByZero)
{
    EXPECT_EQ(FrameTiming::FramePeriod(0), 1000);
    EXPECT_EQ(FrameTiming::FramePeriod(-5), 1000);
}

struct StillCase {
    int64_t lengthMs;
    int fps;
    int64_t frames;
};

class StillFrameCountTest : public ::testing::TestWithParam<StillCase> {};

TEST_P(StillFrameCountTest, CountsWholePeriods)
{
    EXPECT_EQ(FrameTiming::StillFrameCount(GetParam().lengthMs, GetParam().fps), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StillFrameCountTest,
                         ::testing::Values(StillCase{1000, 25, 25},  // one second at 25 fps
                                           StillCase{30, 29, 0},     // shorter than one period (34 ms)
                                           StillCase{5000, 29, 147}, // t = 34 ... 4998
                                           StillCase{34, 29, 1}, StillCase{0, 25, 0}, StillCase{-40, 25, 0}));

TEST(ItemFrames, FirstLastAndCountAreIntegerDivisions)
{
    const auto f = FrameTiming::FramesOf(1000, 2990, 25);
    EXPECT_EQ(f.first, 25);
    EXPECT_EQ(f.last, 74);
    EXPECT_EQ(f.count, 49);  // 1990 / 40, not last - first
}

}  // namespace
