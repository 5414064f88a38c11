#include "production/FileTypeChoices.h"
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

// How each wizard size maps with each aspect: a size of the aspect's shape is
// the frame; otherwise the largest frame of the aspect inside the size, even
// on both sides (several containers keep a display-aspect flag unreliably, so
// the frame itself has the chosen shape).
TEST(FrameSizeText, TheMoviesFrameHasTheChosenAspect)
{
    struct Case {
        const char* size;
        const char* aspect;
        const char* frame;
    } cases[] = {
        {"320*240", "4:3", "320*240"},     {"320*240", "16:9", "320*180"},   {"640*480", "4:3", "640*480"},
        {"640*480", "16:9", "640*360"},    {"1024*768", "4:3", "1024*768"},  {"1024*768", "16:9", "1024*576"},
        {"1280*720", "4:3", "960*720"},    {"1280*720", "16:9", "1280*720"}, {"1920*1080", "4:3", "1440*1080"},
        {"1920*1080", "16:9", "1920*1080"},
        // Sizes of the command line: rounded down to even sides.
        {"720*576", "4:3", "720*540"},     {"700*500", "16:9", "700*394"},   {"100*100", "16:9", "100*56"},
        // An aspect the wizard does not offer keeps the size.
        {"720*576", "", "720*576"},        {"720*576", "21:9", "720*576"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MovieFrameSizeText(c.size, c.aspect), c.frame) << c.size << " at " << c.aspect;
        const auto frame = ParseFrameSizeText(MovieFrameSizeText(c.size, c.aspect));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width % 2, 0);
        EXPECT_EQ(frame->height % 2, 0);
    }
    // Every size the wizard offers, with either aspect, gives a frame whose
    // rows of 3-byte pixels need no padding, of exactly the aspect's shape.
    for (std::string_view size : FrameSizeChoices)
        for (std::string_view aspectText : AspectChoices) {
            const auto frame = MovieFrameSize(std::string(size), std::string(aspectText));
            const auto aspect = ParseAspectText(std::string(aspectText));
            ASSERT_TRUE(frame && aspect);
            EXPECT_EQ(frame->width * 3 % 4, 0) << size;
            EXPECT_TRUE(SizeHasAspect(*frame, *aspect)) << size << " at " << aspectText;
        }
    EXPECT_EQ(MovieFrameSizeText("big", "4:3"), "big");
}

TEST(FrameSizeText, TheChosenAspectsSizesComeFirst)
{
    EXPECT_EQ(SizeChoicesFor("4:3"),
              (std::vector<std::string>{"320*240", "640*480", "1024*768", "1280*720", "1920*1080"}));
    EXPECT_EQ(SizeChoicesFor("16:9"),
              (std::vector<std::string>{"1280*720", "1920*1080", "320*240", "640*480", "1024*768"}));
    EXPECT_EQ(SizeChoicesFor("?"), SizeChoicesFor("4:3"));
}

}  // namespace
