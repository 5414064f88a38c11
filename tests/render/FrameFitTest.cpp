/*
 * Checks FitSource, which places a source of a given pixel shape centred in a box at its largest
 * size without stretching. It also checks FitPictureInto, which draws a picture into a frame of
 * the box size. The tests trace fitted rectangles by hand, measure a drawn disc to confirm it
 * stays round and inside the fitted rectangle, and check that a picture already of the frame size
 * is copied unchanged.
 */
#include "render/FrameFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace {

// Each case gives the stored source size, the sample aspect numerator and denominator, the box,
// and the expected {x, y, width, height}. Example: 1280x720 into 640x480 scales by 0.5 to 640x360,
// and y = (480 - 360) / 2 = 60.
struct FitCase {
    const char* name;
    int width, height, sarNum, sarDen, boxWidth, boxHeight;
    FitRect expected;
};

// Source shapes a user meets, into 4:3 and 16:9 frames.
const FitCase kCases[] = {
    {"4:3 into 4:3", 320, 240, 1, 1, 640, 480, {0, 0, 640, 480}},
    {"16:9 into 4:3 (letterbox)", 1280, 720, 1, 1, 640, 480, {0, 60, 640, 360}},
    {"9:16 phone into 4:3 (pillarbox)", 720, 1280, 1, 1, 640, 480, {185, 0, 270, 480}},
    {"1:1 into 4:3", 500, 500, 1, 1, 640, 480, {80, 0, 480, 480}},
    {"anamorphic 720x576 16:9 into 16:9", 720, 576, 64, 45, 1280, 720, {0, 0, 1280, 720}},
    {"anamorphic 720x576 16:9 into 4:3", 720, 576, 64, 45, 640, 480, {0, 60, 640, 360}},
    {"PAL 4:3 720x576 into 4:3", 720, 576, 16, 15, 640, 480, {0, 0, 640, 480}},
    {"4:3 into 16:9 (pillarbox)", 640, 480, 1, 1, 1280, 720, {160, 0, 960, 720}},
    {"16:9 into 16:9", 1920, 1080, 1, 1, 1280, 720, {0, 0, 1280, 720}},
    {"9:16 into 16:9", 1080, 1920, 1, 1, 1920, 1080, {656, 0, 608, 1080}},
    {"unset pixel shape counts as square", 1280, 720, 0, 1, 640, 480, {0, 60, 640, 360}},
    {"within a pixel fills the box", 641, 480, 1, 1, 640, 480, {0, 0, 640, 480}},
    {"inset box", 1280, 720, 1, 1, 320, 240, {0, 30, 320, 180}},
};

TEST(FrameFitTest, FitsEachShapeCentredWithoutStretching)
{
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Example: 720x576 at 64/45 is shown 1024 wide, a 16:9 shape, so in 640x480 it becomes
        // 640x360 at y 60. 1080x1920 into 1920x1080 is 607.5 wide, rounded to 608, with x = (1920
        // - 608) / 2 = 656.
        const FitRect r = FitSource(c.width, c.height, c.sarNum, c.sarDen, c.boxWidth, c.boxHeight);
        EXPECT_EQ(r, c.expected) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        // Centred: the bars on either side differ by at most one pixel.
        EXPECT_LE(std::abs((c.boxWidth - r.x - r.width) - r.x), 1);
        EXPECT_LE(std::abs((c.boxHeight - r.y - r.height) - r.y), 1);
    }
}

TEST(FrameFitTest, EmptySizesGiveAnEmptyRectangle)
{
    // A zero source or box size gives the all-zero rectangle, and an empty picture makes
    // FitPictureInto fail.
    EXPECT_EQ(FitSource(0, 480, 1, 1, 640, 480), FitRect{});
    EXPECT_EQ(FitSource(640, 480, 1, 1, 0, 480), FitRect{});
    CxImage empty, frame;
    EXPECT_FALSE(FitPictureInto(empty, 1, 1, 640, 480, frame));
}

// A white disc on black, width x height stored pixels.
CxImage Disc(int width, int height, double radiusX, double radiusY)
{
    CxImage picture(width, height);
    picture.Clear(0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each pixel is tested at its centre, x + 0.5. Dividing by a separate radius on each
            // axis lets a non-square pixel shape be given an elliptical disc.
            const double dx = (x + 0.5 - width / 2.0) / radiusX, dy = (y + 0.5 - height / 2.0) / radiusY;
            if (dx * dx + dy * dy <= 1.0)
                picture.SetPixelColor(x, y, 0xFFFFFF);
        }
    return picture;
}

// The lit extent of the picture: {left, top, right, bottom}, inclusive.
struct Extent {
    // These starting values mean the first lit pixel replaces all four. An all-black picture keeps
    // them, and its width and height come out negative.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Extent LitExtent(const CxImage& picture)
{
    Extent e;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (picture.GetPixelColor(x, y) != 0) {
                e.left = std::min(e.left, x), e.right = std::max(e.right, x);
                e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
            }
    return e;
}

TEST(FrameFitTest, ACircleStaysRoundInEveryFrameShape)
{
    struct PictureCase {
        const char* name;
        int width, height, sarNum, sarDen;
        double radiusX, radiusY;  // stored pixels: an ellipse when the pixels are not square
    };
    const PictureCase pictures[] = {
        {"16:9 photo", 320, 180, 1, 1, 80, 80},
        {"9:16 phone", 180, 320, 1, 1, 80, 80},
        {"square", 200, 200, 1, 1, 90, 90},
        {"anamorphic 16:9", 180, 144, 64, 45, 50.0 * 45 / 64, 50},
    };
    for (const PictureCase& p : pictures)
        for (const auto& [frameWidth, frameHeight] : {std::pair{320, 240}, std::pair{320, 180}}) {
            SCOPED_TRACE(std::string(p.name) + " into " + std::to_string(frameWidth) + "x" +
                         std::to_string(frameHeight));
            CxImage frame;
            ASSERT_TRUE(FitPictureInto(Disc(p.width, p.height, p.radiusX, p.radiusY), p.sarNum, p.sarDen,
                                       frameWidth, frameHeight, frame));
            ASSERT_EQ(frame.GetWidth(), frameWidth);
            ASSERT_EQ(frame.GetHeight(), frameHeight);
            const Extent e = LitExtent(frame);
            const int discWidth = e.right - e.left + 1, discHeight = e.bottom - e.top + 1;
            // A tolerance of 2 pixels allows for rounding at the disc's edges after scaling.
            EXPECT_NEAR(discWidth, discHeight, 2) << "stretched";
            // Centred in the frame.
            EXPECT_NEAR(e.left + e.right, frameWidth - 1, 2);
            EXPECT_NEAR(e.top + e.bottom, frameHeight - 1, 2);
            // The bars are black: the fitted rectangle's outside is never lit.
            const FitRect r = FitSource(p.width, p.height, p.sarNum, p.sarDen, frameWidth, frameHeight);
            EXPECT_GE(e.left, r.x);
            EXPECT_LT(e.right, r.x + r.width);
            EXPECT_GE(e.top, r.y);
            EXPECT_LT(e.bottom, r.y + r.height);
        }
}

TEST(FrameFitTest, APictureOfTheFrameSizeIsCopiedUnchanged)
{
    const CxImage disc = Disc(64, 48, 10, 10);
    CxImage frame;
    // Same size and square pixels: the frame must equal the disc pixel for pixel.
    ASSERT_TRUE(FitPictureInto(disc, 1, 1, 64, 48, frame));
    EXPECT_TRUE(frame == disc);
}

}  // namespace
