#include "production/FrameSizeText.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameSizeText, ReadsWidthAndHeight)
{
    const auto size = ParseFrameSizeText("640*480");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 640);
    EXPECT_EQ(size->height, 480);
}

TEST(FrameSizeText, RefusesTextsThatAreNotASize)
{
    for (const char* text : {"640x480", "", "*", "640*", "*480", "0*480", "-320*240", "320*240px", "abc*def"})
        EXPECT_FALSE(ParseFrameSizeText(text)) << text;
}

TEST(FrameSizeText, FallsBackTo320By240)
{
    const FrameSize size = FrameSizeOrDefault("");
    EXPECT_EQ(size.width, 320);
    EXPECT_EQ(size.height, 240);
    EXPECT_EQ(FormatFrameSizeText({160, 120}), "160*120");
}

}  // namespace
