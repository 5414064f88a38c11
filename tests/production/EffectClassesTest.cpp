/*
 * Checks how catalogue effect ids map to effect classes, and on which frames of a clip an effect
 * is drawn, at which step of how many.
 */
#include "render/EffectClasses.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectClasses, EveryCatalogueEffectHasItsClass)
{
    for (int id : {0, 1, 5, 6})
        EXPECT_EQ(EffectClassOf(id), EffectClass::EndFade) << id;
    for (int id : {2, 3})
        EXPECT_EQ(EffectClassOf(id), EffectClass::StartFade) << id;
    for (int id : {12, 13, 14, 18, 21})
        EXPECT_EQ(EffectClassOf(id), EffectClass::WholeClip) << id;
    for (int id : {4, 8})
        EXPECT_EQ(EffectClassOf(id), EffectClass::Nothing) << id;
    // Any id not placed elsewhere, including 99 and -1, falls to EveryFrame.
    for (int id : {7, 9, 10, 11, 15, 16, 17, 19, 20, 22, 99, -1})
        EXPECT_EQ(EffectClassOf(id), EffectClass::EveryFrame) << id;
}

// One expected outcome: effect id, frame n, whether it is drawn, and then the step and step count.
struct StepCase {
    int effect;
    int64_t n;
    bool drawn;
    int step;
    int steps;
};

class EffectStepTest : public ::testing::TestWithParam<StepCase> {};

// A clip over frames 25 to 75 (50 of them) at 25 frames a second.
TEST_P(EffectStepTest, AtAFrameOfAClip)
{
    const StepCase& c = GetParam();
    // The arguments are the effect, the frame, clip start 25, end 75, length 50 and 25 frames a
    // second.
    const auto step = EffectStepAt(c.effect, c.n, 25, 75, 50, 25);
    ASSERT_EQ(step.has_value(), c.drawn);
    if (step) {
        EXPECT_EQ(step->step, c.step);
        EXPECT_EQ(step->steps, c.steps);
    }
}

// EndFade 1 covers the last second, frames 50 to 74, as step n-50 of 25. StartFade 3 covers frames
// 25 to 49. WholeClip 18 counts n-25 of 50, including frame 75. Nothing 4 is never drawn, and
// EveryFrame 7 is drawn with 0 steps.
INSTANTIATE_TEST_SUITE_P(
    Frames, EffectStepTest,
    ::testing::Values(StepCase{1, 49, false, 0, 0}, StepCase{1, 50, true, 0, 25}, StepCase{1, 74, true, 24, 25},
                      StepCase{1, 75, false, 0, 0},  // the last frame itself: past the fade
                      StepCase{3, 25, true, 0, 25}, StepCase{3, 49, true, 24, 25}, StepCase{3, 50, false, 0, 0},
                      StepCase{18, 25, true, 0, 50}, StepCase{18, 75, true, 50, 50}, StepCase{4, 40, false, 0, 0},
                      StepCase{7, 40, true, 0, 0}));

}  // namespace
