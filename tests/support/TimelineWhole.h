#pragma once
// The timeline's self-check as a GoogleTest assertion:
//   EXPECT_TRUE(Whole(timeline)) << "after the move";
#include "model/TimelineCheck.h"

#include <gtest/gtest.h>

inline ::testing::AssertionResult Whole(const CTimeLineZone& timeline)
{
    const std::string problems = TimelineProblemText(timeline);
    if (problems.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the timeline is not whole:\n" << problems;
}
