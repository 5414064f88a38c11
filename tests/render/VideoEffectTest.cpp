/*
 * Checks ApplyVideoEffect against worked pixel values and against pictures built with CxImage's
 * own Resample, Crop, MixFrom, Dilate and rotations, and checks BuildEffectWindows, which turns a
 * clip's effect list and length into timed windows plus a list of static effects. Each effect test
 * copies a picture, applies one effect id at a step of a step count, then compares pixels or whole
 * pictures. The hue test links the two by feeding a built window's step count back into
 * ApplyVideoEffect.
 */
#include "render/VideoEffect.h"
#include "tests/render/TestPictures.h"

#include <gtest/gtest.h>

namespace {

// Every pixel is set one by one, so comparing a whole picture with == against a Solid result is
// exact.
CxImage Solid(int w, int h, COLORREF c)
{
    CxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixelColor(x, y, c);
    return image;
}

TEST(VideoEffect, FadesUseTheIntegerStepAmount)
{
    // The amount per step is 255 div steps, 21 for 12. Effect 0 adds step x amount, 1 subtracts
    // it, 2 adds (steps - step) x amount and 3 subtracts that, clamped to 0..255: 255 - 13 x 21
    // ends at 0, and 240 - 11 x 21 = 9. With steps 0 nothing changes.
    struct Case { int effect, step, steps, in, want; } cases[] = {
        {0, 3, 12, 100, 163},   // +3 x 21
        {0, 12, 12, 0, 252},    // a fade out reaches 252, not 255
        {1, 1, 12, 200, 179},   // -21 per step
        {1, 12, 12, 255, 3},
        {1, 13, 12, 255, 0},    // -273
        {2, 1, 12, 10, 241},    // (12 - 1) x 21 = 231
        {2, 12, 12, 10, 10},
        {3, 1, 12, 240, 9},
        {3, 12, 12, 240, 240},
        {1, 1, 25, 200, 190},   // 255 div 25 = 10
        {1, 3, 0, 200, 200},    // no steps, no amount
        {2, 0, 0, 200, 200},
    };
    for (const auto& c : cases) {
        CxImage image = Solid(4, 4, RGB(c.in, c.in, c.in));
        ApplyVideoEffect(image, c.effect, c.step, c.steps);
        EXPECT_EQ(image.GetPixelColor(2, 2), RGB(c.want, c.want, c.want))
            << "effect " << c.effect << " step " << c.step << "/" << c.steps;
    }
}

TEST(VideoEffect, EaseOutAtStepFourGrowsByTwentyTwoPixelsASide)
{
    const CxImage original = testpictures::PictureA(320, 240);
    CxImage image = original;
    // d = int(4 x 1.1 x 5.0) = 22: the picture grows by 2d each way to 364 x 284, and the 320 x
    // 240 window at (22, 22) is kept, so the size comes back unchanged.
    ApplyVideoEffect(image, 5, 4, 12);
    ASSERT_EQ(image.GetWidth(), 320);
    ASSERT_EQ(image.GetHeight(), 240);
    // Resampled to 364 x 284 (nearest, storage order) and cropped from (22, 22).
    const float xs = 320.0f / 364.0f, ys = 240.0f / 284.0f;
    for (int y = 0; y < 240; y += 3)
        for (int x = 0; x < 320; x += 3) {
            // Rows are counted bottom up, hence the flips. For (0, 0): sx = int(22 x 320 / 364) =
            // 19 and sourceRow = int((283 - 22) x 240 / 284) = 220, so the pixel comes from (19,
            // 239 - 220) = (19, 19).
            const int grownX = x + 22, grownRow = 284 - 1 - (y + 22);
            const int sx = static_cast<int>(grownX * xs), sourceRow = static_cast<int>(grownRow * ys);
            ASSERT_EQ(image.GetPixelColor(x, y), original.GetPixelColor(sx, 240 - 1 - sourceRow)) << x << "," << y;
        }
    CxImage still = original;
    ApplyVideoEffect(still, 5, 0, 12);
    EXPECT_TRUE(still == original);
}

TEST(VideoEffect, EaseInShrinksInsideABlackBorder)
{
    const CxImage original = testpictures::PictureB(320, 240);
    CxImage image = original;
    ApplyVideoEffect(image, 6, 4, 12);  // d = 22
    CxImage inner = original;
    // The inner picture is (320 - 44) x (240 - 44), pasted at (22, 22), so it fills columns
    // 22..297 and rows 22..217; the pixels just beyond, such as (21, 100) and (298, 217), must be
    // black.
    inner.Resample(276, 196, 1);
    EXPECT_EQ(image.GetPixelColor(21, 100), 0u);
    EXPECT_EQ(image.GetPixelColor(100, 21), 0u);
    EXPECT_EQ(image.GetPixelColor(298, 217), 0u);
    EXPECT_EQ(image.GetPixelColor(22, 22), inner.GetPixelColor(0, 0));
    EXPECT_EQ(image.GetPixelColor(297, 217 - 1), inner.GetPixelColor(275, 194));

    // Nothing left to shrink into: all black.
    for (int step : {22, 30, 100}) {
        // Step 22 gives d = int(22 x 1.1 x 5.0) = 121, and 242 border rows leave no room in 240,
        // so every pixel must be black.
        CxImage small = original;
        ApplyVideoEffect(small, 6, step, 12);  // 2d >= 240
        EXPECT_TRUE(small == Solid(320, 240, 0)) << step;
    }
}

TEST(VideoEffect, HueCycleCountersShiftRedGreenThenBlue)
{
    // A 6 s picture clip: 75 steps, c = 25.
    struct Case { int counter; COLORREF want; } cases[] = {
        {1, RGB(20, 0, 0)}, {24, RGB(250, 0, 0)}, {25, RGB(0, 10, 0)}, {49, RGB(0, 250, 0)},
        {50, RGB(0, 0, 10)}, {75, RGB(0, 0, 10)},
    };
    std::vector<EffectWindow> windows;
    std::vector<int> statics;
    // 75 steps is 6000 div 80; the 12 is the step count one-second windows get, as the window
    // rules test shows.
    BuildEffectWindows({18}, 6000, 12, 80, windows, statics);
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_EQ(windows[0].steps, 75);
    for (const auto& c : cases) {
        // Starting from black, counters below 25 raise red, 25 to 49 raise green, and 50 and above
        // raise blue, per the case table.
        CxImage image = Solid(3, 3, 0);
        ApplyVideoEffect(image, 18, c.counter, windows[0].steps);
        EXPECT_EQ(image.GetPixelColor(1, 1), c.want) << c.counter;
    }
    for (int steps : {0, 1, 2}) {
        CxImage image = Solid(3, 3, RGB(5, 6, 7));
        ApplyVideoEffect(image, 18, 1, steps);
        EXPECT_EQ(image.GetPixelColor(1, 1), RGB(5, 6, 7)) << "fewer than 3 steps: unchanged";
    }
}

TEST(VideoEffect, BlurAndPixelateAreTheSameDilation)
{
    CxImage blur = testpictures::PictureA(97, 61), pixelate = blur, dilated = blur;
    // Blur runs at step 0 of 0 and pixelate at 37 of 75, yet both must equal Dilate(6), so those
    // step values do not change them.
    ApplyVideoEffect(blur, 17, 0, 0);
    ApplyVideoEffect(pixelate, 21, 37, 75);
    dilated.Dilate(6);
    EXPECT_TRUE(blur == pixelate);
    EXPECT_TRUE(blur == dilated);
}

TEST(VideoEffect, QuarterTurnsAreStretchedBackToTheFrame)
{
    // Corner blocks of 4 x 4: nearest resampling may skip single rows.
    CxImage image(400, 300);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            image.SetPixelColor(i, j, RGB(255, 0, 0));          // top-left
            image.SetPixelColor(399 - i, j, RGB(0, 255, 0));    // top-right
            image.SetPixelColor(i, 299 - j, RGB(0, 0, 255));    // bottom-left
        }
    // 22 turns clockwise (bottom-left to top-left), 24 anticlockwise and 23 half way round; each
    // returns to 400 x 300.
    CxImage right = image, left = image, half = image;
    ApplyVideoEffect(right, 22, 0, 0);
    ASSERT_EQ(right.GetWidth(), 400);
    ASSERT_EQ(right.GetHeight(), 300);
    EXPECT_EQ(right.GetPixelColor(0, 0), RGB(0, 0, 255)) << "bottom-left turns to the top-left";
    EXPECT_EQ(right.GetPixelColor(399, 0), RGB(255, 0, 0));
    EXPECT_EQ(right.GetPixelColor(399, 299), RGB(0, 255, 0));
    ApplyVideoEffect(left, 24, 0, 0);
    ASSERT_EQ(left.GetWidth(), 400);
    EXPECT_EQ(left.GetPixelColor(0, 299), RGB(255, 0, 0)) << "top-left turns to the bottom-left";
    EXPECT_EQ(left.GetPixelColor(0, 0), RGB(0, 255, 0));
    ApplyVideoEffect(half, 23, 0, 0);
    EXPECT_EQ(half.GetPixelColor(399, 299), RGB(255, 0, 0));
    EXPECT_EQ(half.GetPixelColor(399, 0), RGB(0, 0, 255));

    // The whole content: the turned 300 x 400 picture resampled to 400 x 300.
    const CxImage pattern = testpictures::PictureA(400, 300);
    CxImage turned = pattern, expected = pattern;
    ApplyVideoEffect(turned, 22, 0, 0);
    expected.RotateRight();
    expected.Resample(400, 300, 1);
    EXPECT_TRUE(turned == expected);
}

// The eases and the quarter turns look every pixel up at once; they must
// give what their two steps give (resample then crop, resample then paste,
// turn then resample), at sizes whose rows and columns do not divide evenly.
TEST(VideoEffect, EasesAndTurnsEqualTheirTwoStepsAtAnySize)
{
    // For 5 x 41 and 101 x 7 the ease in is black at every step, since 2d is already 10 at step 1.
    for (const auto& [w, h] : {std::pair{37, 23}, std::pair{23, 37}, std::pair{64, 48}, std::pair{5, 41}, std::pair{101, 7},
                              std::pair{30, 30}}) {
        const CxImage pattern = testpictures::PictureB(w, h);
        for (const int step : {1, 2, 3}) {
            // d is 5, 11 and 16 for steps 1 to 3; 3 x 1.1 x 5.0 = 16.5 truncates to 16.
            const int d = static_cast<int>(step * 1.1 * 5.0);
            CxImage out = pattern, outWant = pattern;
            ApplyVideoEffect(out, 5, step, 12);
            outWant.Resample(w + 2 * d, h + 2 * d, 1);
            outWant.Crop(d, d, w + d, h + d);
            EXPECT_TRUE(out == outWant) << "ease out " << w << "x" << h << " step " << step;

            CxImage in = pattern, inWant = pattern;
            ApplyVideoEffect(in, 6, step, 12);
            // 37 x 23 at step 3 has 2d = 32 >= 23, so it takes the all-black branch.
            if (2 * d < w && 2 * d < h) {
                CxImage inner = pattern;
                inWant.Clear(0);
                inner.Resample(w - 2 * d, h - 2 * d, 1);
                inWant.MixFrom(inner, d, d);
            } else {
                inWant.Clear(0);
            }
            EXPECT_TRUE(in == inWant) << "ease in " << w << "x" << h << " step " << step;
        }
        for (const int effect : {22, 24}) {
            CxImage turned = pattern, want = pattern;
            ApplyVideoEffect(turned, effect, 0, 0);
            if (effect == 22)
                want.RotateRight();
            else
                want.RotateLeft();
            want.Resample(w, h, 1);
            EXPECT_TRUE(turned == want) << "effect " << effect << " " << w << "x" << h;
        }
    }
}

TEST(VideoEffect, StaticPictureOperations)
{
    // (10 + 20 + 31) div 3 = 20; effects 15 and 16 move each channel by 50 with clamping, so 10
    // ends at 0 and 255 stays 255.
    struct Case { int effect; COLORREF in, want; } cases[] = {
        {7, RGB(10, 20, 31), RGB(20, 20, 20)},        // Grayscale: (R + G + B) div 3
        {15, RGB(10, 100, 255), RGB(0, 50, 205)},     // Brightness,Decrease
        {16, RGB(10, 100, 255), RGB(60, 150, 255)},   // Brightness,Increase
        {27, RGB(128, 128, 128), RGB(209, 161, 128)}, // Sepia Tone: gamma 3.5, 1.5, 1.0
    };
    for (const auto& c : cases) {
        CxImage image = Solid(5, 5, c.in);
        ApplyVideoEffect(image, c.effect, 0, 0);
        EXPECT_EQ(image.GetPixelColor(2, 2), c.want) << c.effect;
    }
    const CxImage pattern = testpictures::PictureB(9, 7);
    CxImage flipped = pattern, mirrored = pattern;
    ApplyVideoEffect(flipped, 10, 0, 0);
    ApplyVideoEffect(mirrored, 11, 0, 0);
    // Effect 10 maps row 0 to row 6 of 7, and effect 11 maps column 0 to column 8 of 9.
    EXPECT_EQ(flipped.GetPixelColor(3, 0), pattern.GetPixelColor(3, 6));
    EXPECT_EQ(mirrored.GetPixelColor(0, 2), pattern.GetPixelColor(8, 2));

    CxImage grain = Solid(20, 20, RGB(128, 128, 128));
    ApplyVideoEffect(grain, 9, 0, 0);
    EXPECT_FALSE(grain == Solid(20, 20, RGB(128, 128, 128)));
}

TEST(VideoEffect, HiddenAndUnknownEffectsChangeNothing)
{
    const CxImage pattern = testpictures::PictureA(33, 21);
    // Gaps between used ids, a negative id and ids past the range; steps above 0 are tried too,
    // since at step 0 the eases also leave a picture as it was.
    for (int effect : {4, 8, 12, 13, 14, 19, 20, 25, 26, -1, 28, 1000}) {
        for (int step : {0, 1, 7}) {
            CxImage image = pattern;
            ApplyVideoEffect(image, effect, step, 12);
            EXPECT_TRUE(image == pattern) << effect << " step " << step;
        }
    }
    CxImage empty;
    ApplyVideoEffect(empty, 5, 3, 12);
    EXPECT_FALSE(empty.IsValid());
}

TEST(VideoEffect, WindowRulesOfThePlayers)
{
    struct Expected { int effect, length, steps, start, end; };
    // One-second windows get 12 steps: effect 1 takes the clip's last second, and effects 2 and 3
    // its first; clips under 1000 ms get none. Effects 18, 21 and 12 span the whole clip with
    // length div 80 steps, so 200 ms gives 2. Effects 4 and 8 give nothing, statics keep their
    // order and duplicates, and two equal windows both appear.
    struct Case { std::vector<int> effects; int length; std::vector<Expected> windows; std::vector<int> statics; } cases[] = {
        {{1}, 3000, {{1, 1000, 12, 2000, 3000}}, {}},
        {{0, 5, 6}, 1000, {{0, 1000, 12, 0, 1000}, {5, 1000, 12, 0, 1000}, {6, 1000, 12, 0, 1000}}, {}},
        {{2, 3}, 5000, {{2, 1000, 12, 0, 1000}, {3, 1000, 12, 0, 1000}}, {}},
        {{1, 2, 5}, 900, {}, {}},  // shorter than a second: no fade or ease at all
        {{18, 21, 12}, 6000, {{18, 6000, 75, 0, 6000}, {21, 6000, 75, 0, 6000}, {12, 6000, 75, 0, 6000}}, {}},
        {{18}, 200, {{18, 200, 2, 0, 200}}, {}},
        {{4, 8}, 5000, {}, {}},
        {{7, 27, 7, 22}, 5000, {}, {7, 27, 7, 22}},
        {{1, 1}, 2000, {{1, 1000, 12, 1000, 2000}, {1, 1000, 12, 1000, 2000}}, {}},
    };
    for (const auto& c : cases) {
        // Both outputs start non-empty, so the expectations show they are replaced, not added to.
        std::vector<EffectWindow> windows{EffectWindow{}};
        std::vector<int> statics{99};
        BuildEffectWindows(c.effects, c.length, 12, 80, windows, statics);
        ASSERT_EQ(windows.size(), c.windows.size()) << c.length;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            EXPECT_EQ(windows[i].effect, c.windows[i].effect);
            EXPECT_EQ(windows[i].length, c.windows[i].length);
            EXPECT_EQ(windows[i].steps, c.windows[i].steps);
            EXPECT_EQ(windows[i].start, c.windows[i].start);
            EXPECT_EQ(windows[i].end, c.windows[i].end);
            EXPECT_EQ(windows[i].counter, 0);
            EXPECT_TRUE(windows[i].name.empty());
        }
        EXPECT_EQ(statics, c.statics);
    }
}

}  // namespace
