/*
 * Checks DrawVideoPass, which draws step k of N of a transition from the picture already in a
 * destination DC (A) towards a source DC (B) inside an area of a frame, plus the wrappers that
 * build both sides from a colour, a picture file or a raw frame. Sides keeps A black and B white,
 * so a read pixel is A, B or a grey blend. Most tests trace unit widths, band starts or alpha
 * values at chosen steps; others check unknown ids and that every offered id stays inside its
 * area.
 */
#include "render/Catalogues.h"
#include "render/VideoPass.h"
#include "tests/render/TestPictures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

namespace {

constexpr COLORREF kA = RGB(0, 0, 0);
constexpr COLORREF kB = RGB(255, 255, 255);

// Picture A (black) in dest and picture B (white) in source, W x H.
struct Sides {
    Sides(int w, int h) : a(w, h, kA), b(w, h, kB) {}
    CMemoryBitmap a;
    CMemoryBitmap b;
    // An empty area means the whole picture; the frame passed is always the whole picture.
    void Draw(int id, int N, int k, RECT area = {})
    {
        if (area.IsEmpty())
            area = {0, 0, a.Image().width(), a.Image().height()};
        DrawVideoPass(a.DC(), b.DC(), {0, 0, a.Image().width(), a.Image().height()}, area, id, N, k);
    }
    COLORREF At(int x, int y) { return a.DC().GetPixel(x, y); }
};

TEST(VideoPass, RevealRightCopiesWholeUnitWidths)
{
    for (int k = 0; k < 12; ++k) {
        Sides s(320, 240);
        s.Draw(59, 12, k);
        // 320 div 12 = 26 columns per step, so B ends at column 26(k + 1) - 1; at step 11 that is
        // column 311, and the last 8 columns stay A.
        const int width = 26 * (k + 1);
        EXPECT_EQ(s.At(width - 1, 120), kB) << "step " << k;
        EXPECT_EQ(s.At(width - 1, 239), kB) << "step " << k;
        EXPECT_EQ(s.At(width, 0), kA) << "step " << k;
    }
    Sides last(320, 240);
    last.Draw(59, 12, 11);
    EXPECT_EQ(last.At(311, 5), kB);
    EXPECT_EQ(last.At(312, 5), kA) << "the last 8 columns wait for the caller to show B";
}

TEST(VideoPass, SplitHorizontalBandIsCentredAndGrows)
{
    Sides first(320, 240);
    first.Draw(7, 12, 0);
    // 240 div 12 = 20 rows per step; the band start fits trunc((12 - 1 - k) x 20 / 2), so step 0
    // covers rows 110..129 and step 11 starts at 0 and covers every row.
    EXPECT_EQ(first.At(0, 109), kA);
    EXPECT_EQ(first.At(0, 110), kB);
    EXPECT_EQ(first.At(319, 129), kB);
    EXPECT_EQ(first.At(0, 130), kA);
    Sides last(320, 240);
    last.Draw(7, 12, 11);
    EXPECT_EQ(last.At(0, 0), kB);
    EXPECT_EQ(last.At(319, 239), kB);

    Sides vertical(320, 240);
    vertical.Draw(6, 12, 0);  // w = 26: band from 143 (trunc(11 * 26 / 2)), 26 wide
    EXPECT_EQ(vertical.At(142, 0), kA);
    EXPECT_EQ(vertical.At(143, 0), kB);
    EXPECT_EQ(vertical.At(168, 239), kB);
    EXPECT_EQ(vertical.At(169, 0), kA);
}

TEST(VideoPass, FadeAlphaIsTheLowByteOfTheStepShare)
{
    // The values fit trunc(255 x (k + 1) / 12) kept to its low byte: 21 at k 0, 127 at k 5, 255 at
    // k 11, and at k 12, past the last step, 276, whose low byte is 20. Black under white at that
    // alpha reads as grey of the same value.
    struct Case { int k; int alpha; } cases[] = {{0, 21}, {5, 127}, {11, 255}, {12, 20}};
    for (const auto& c : cases) {
        Sides s(40, 30);
        s.Draw(8, 12, c.k);
        EXPECT_EQ(s.At(20, 15), RGB(c.alpha, c.alpha, c.alpha)) << "step " << c.k;
    }
}

TEST(VideoPass, BarsGrowAtLeastOnePixelAndCoverWhenTheyMeet)
{
    // H = 100, N = 20: bar height 10, growth trunc(10 / 20) = 0 raised to 1.
    Sides first(50, 100);
    first.Draw(49, 20, 0);
    // Step 0 covers only the first row of each ten-row bar, and each step adds one row, so at step
    // 4 the fourth bar (rows 30..39) is B down to row 34.
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(first.At(25, j * 10), kB) << "bar " << j;
        EXPECT_EQ(first.At(25, j * 10 + 1), kA) << "bar " << j;
    }
    Sides fifth(50, 100);
    fifth.Draw(49, 20, 4);
    EXPECT_EQ(fifth.At(0, 34), kB);
    EXPECT_EQ(fifth.At(0, 35), kA);
    // From step 9 the bars reach each other; overlapping bars stay covered.
    for (int k : {9, 12, 19}) {
        // From step 9 each bar has ten rows and fills its slot; steps 12 and 19 show that bars
        // grown past that still leave no gap.
        Sides s(50, 100);
        s.Draw(49, 20, k);
        for (int y = 0; y < 100; ++y)
            ASSERT_EQ(s.At(10, y), kB) << "step " << k << " row " << y;
    }
}

TEST(VideoPass, BothFivePointStarsAreTheSame)
{
    for (int k = 0; k < 12; ++k) {
        CMemoryBitmap a1(160, 120, kA), a2(160, 120, kA), b(160, 120, kB);
        // Drawn pictures rather than uniform colours, so any pixel where ids 12 and 53 differ
        // shows up.
        testpictures::PaintA(a1.DC());
        testpictures::PaintA(a2.DC());
        testpictures::PaintB(b.DC());
        DrawVideoPass(a1.DC(), b.DC(), {0, 0, 160, 120}, {0, 0, 160, 120}, 12, 12, k);
        DrawVideoPass(a2.DC(), b.DC(), {0, 0, 160, 120}, {0, 0, 160, 120}, 53, 12, k);
        EXPECT_EQ(a1.Image(), a2.Image()) << "step " << k;
    }
    Sides star(160, 120);
    star.Draw(12, 12, 5);
    EXPECT_EQ(star.At(80, 60), kB) << "the centre";
    EXPECT_EQ(star.At(0, 0), kA);
}

TEST(VideoPass, DiagonalDownRightJumpsToThePentagonAtHalfTime)
{
    // W 320, H 240, N 12: half 6, sx 53, sy 40.
    Sides triangle(320, 240);
    triangle.Draw(11, 12, 5);  // (0,0), (318,0), (0,240)
    // At step 5 the legs are 6 x 53 = 318 and 6 x 40 = 240; (317, 1) lies just past the
    // hypotenuse, as 317/318 + 1/240 > 1.
    EXPECT_EQ(triangle.At(5, 5), kB);
    EXPECT_EQ(triangle.At(317, 1), kA);
    EXPECT_EQ(triangle.At(300, 30), kA);

    Sides pentagon(320, 240);
    pentagon.Draw(11, 12, 6);  // (0,0), (320,0), (320,40), (0,240), (0,240)
    // The slanted edge runs from (320, 40) to (0, 240): at x 310 it is at y 46.25, so (310, 60) is
    // A; at x 10 it is at 233.75, so (10, 200) is B and (10, 238) is A.
    EXPECT_EQ(pentagon.At(300, 30), kB);
    EXPECT_EQ(pentagon.At(319, 38), kB);
    EXPECT_EQ(pentagon.At(310, 60), kA);
    EXPECT_EQ(pentagon.At(10, 200), kB);
    EXPECT_EQ(pentagon.At(10, 238), kA);
}

TEST(VideoPass, HiddenAndUnknownIdentifiersLeaveTheDestinationUnchanged)
{
    for (int id : {-1, 0, 1, 2, 3, 4, 5, 14, 15, 16, 17, 18, 19, 25, 26, 39, 41, 44, 50, 51, 54, 55, 60, 100}) {
        for (int k : {0, 6, 11}) {
            Sides s(64, 48);
            s.Draw(id, 12, k);
            EXPECT_EQ(s.At(32, 24), kA) << id;
            EXPECT_EQ(s.At(0, 0), kA) << id;
            EXPECT_EQ(s.At(63, 47), kA) << id;
        }
        EXPECT_FALSE(IsDrawnVideoPass(id)) << id;
    }
}

TEST(VideoPass, EveryOfferedTransitionStaysInsideItsAreaAndShowsBAtTheEnd)
{
    // The area is inset on every side of the 200 x 140 picture, so drawing past any of its edges
    // is caught.
    const RECT area{20, 10, 180, 130};
    for (int id : OfferedVideoPasses()) {
        ASSERT_TRUE(IsDrawnVideoPass(id));
        bool changed = false;
        for (int k = 0; k < 12; ++k) {
            Sides s(200, 140);
            s.Draw(id, 12, k, area);
            for (int y = 0; y < 140; ++y)
                for (int x = 0; x < 200; ++x) {
                    const POINT p{x, y};
                    if (!area.Contains(p)) {
                        ASSERT_EQ(s.At(x, y), kA) << id << " step " << k << " at " << x << "," << y;
                    } else {
                        // At least one pixel inside must leave A over the 12 steps, so an id that
                        // draws nothing fails.
                        changed |= s.At(x, y) != kA;
                    }
                }
            // The centre is B at the last step, except where the shapes leave
            // it: between the four circles, on the line where the two sweeps
            // meet, and in the strip A shrinks into.
            if (k == 11 && id != 13 && id != 35 && id != 43) {
                EXPECT_EQ(s.At(100, 70), kB) << id;
            }
        }
        EXPECT_TRUE(changed) << id;
    }
}

TEST(VideoPass, SomeShapesLeaveAVisibleAtTheLastStep)
{
    // 160 x 120, N 12: where A still shows at step 11.
    struct Case { int id; POINT a, b; } cases[] = {
        {13, {80, 60}, {40, 30}},  // Circles: between the four circles
        {57, {2, 2}, {80, 60}},    // Circle: the corners
        {52, {1, 1}, {80, 60}},    // Heart: above its lobes
    };
    for (const auto& c : cases) {
        Sides s(160, 120);
        s.Draw(c.id, 12, 11);
        EXPECT_EQ(s.At(c.a.x, c.a.y), kA) << c.id;
        EXPECT_EQ(s.At(c.b.x, c.b.y), kB) << c.id;
    }
}

TEST(VideoPass, FewerThanFourStepsDrawBWhole)
{
    for (int id : {6, 8, 12, 29, 37, 43}) {
        for (int N : {0, 1, 3}) {
            Sides s(40, 30);
            // Both corners of the area must already be B at step 0, and the pixel diagonally
            // outside it stays A.
            s.Draw(id, N, 0, {5, 5, 35, 25});
            EXPECT_EQ(s.At(5, 5), kB) << id << " N " << N;
            EXPECT_EQ(s.At(34, 24), kB) << id << " N " << N;
            EXPECT_EQ(s.At(4, 4), kA) << id << " N " << N;
        }
    }
}

TEST(VideoPass, TheCallersClipIsKeptAndRespected)
{
    Sides s(40, 30);
    CRgn left;
    left.CreateRectRgn(0, 0, 20, 30);
    s.a.DC().SelectClipRgn(&left);
    // Recorded after the caller's clip is selected, so the draw must bring back this clip, not
    // just remove its own.
    const auto before = s.a.DC().ClipState();
    s.Draw(58, 12, 11);  // Reveal,Down, nearly everything
    EXPECT_EQ(s.a.DC().ClipState(), before);
    EXPECT_EQ(s.At(10, 10), kB);
    EXPECT_EQ(s.At(30, 10), kA) << "outside the caller's clip";
}

TEST(VideoPass, SlideMovesThePreviousStepUp)
{
    // H 120, N 12: hs 10. A's row 10 moves to row 0; B shows in the last q * 10 rows.
    CMemoryBitmap a(40, 120, kA), b(40, 120, kB);
    // A one-row red marker at row 10 shows where A's rows land after step 0.
    a.DC().FillSolidRect({0, 10, 40, 11}, RGB(255, 0, 0));
    DrawVideoPass(a.DC(), b.DC(), {0, 0, 40, 120}, {0, 0, 40, 120}, 22, 12, 0);
    EXPECT_EQ(a.DC().GetPixel(5, 0), RGB(255, 0, 0));
    EXPECT_EQ(a.DC().GetPixel(5, 10), kA);
    EXPECT_EQ(a.DC().GetPixel(5, 109), kA);
    EXPECT_EQ(a.DC().GetPixel(5, 110), kB) << "B shows in the last q * hs rows";
    EXPECT_EQ(a.DC().GetPixel(5, 119), kB);
}

TEST(VideoPass, WrappersPrepareBothSides)
{
    const RECT frame{0, 0, 64, 48}, picture{8, 4, 56, 44};
    // To a colour: at the last step of Reveal,Down the picture area shows it.
    CMemoryBitmap window(64, 48, kA);
    // N 4, k 3 is the last step, so Reveal,Down covers the whole picture rectangle; (7, 4), just
    // left of it, keeps A.
    DrawPassToColour(window.DC(), RGB(0, 0, 255), frame, picture, 58, 4, 3);
    EXPECT_EQ(window.DC().GetPixel(8, 4), RGB(0, 0, 255));
    EXPECT_EQ(window.DC().GetPixel(55, 43), RGB(0, 0, 255));
    EXPECT_EQ(window.DC().GetPixel(7, 4), kA);

    // To a picture that cannot be read: B is black.
    CMemoryBitmap white(64, 48, kB);
    DrawPassToPicture(white.DC(), testenv::TempDir() + "/missing.png", frame, picture, 58, 4, 3);
    // Inside the picture black replaces white; (2, 2) lies outside the picture rectangle and is
    // left as it was.
    EXPECT_EQ(white.DC().GetPixel(20, 20), kA);
    EXPECT_EQ(white.DC().GetPixel(2, 2), kB);

    // To a picture file.
    const std::string path = testenv::MakeTempSubdir("wrappers") + "/green.png";
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(QString::fromStdString(path)));
    CMemoryBitmap toPicture(64, 48, kA);
    DrawPassToPicture(toPicture.DC(), path, frame, picture, 59, 4, 3);
    EXPECT_EQ(toPicture.DC().GetPixel(30, 20), RGB(0, 255, 0));

    // Over a colour and over a picture: B is the raw frame (a red 4 x 2 frame).
    std::vector<std::uint8_t> red(4 * 2 * 3);
    // 24 bytes for 4 x 2 pixels of 3 bytes each; setting the third byte of each gives the red the
    // checks below expect.
    for (std::size_t i = 2; i < red.size(); i += 3)
        red[i] = 255;
    CMemoryBitmap overColour(64, 48, kB);
    DrawPassOverColour(overColour.DC(), MakeFrameHeader(4, 2), red.data(), frame, picture, RGB(9, 9, 9), 58, 12, 0);
    // At step 0 only the band at the picture's top row 4 shows B; row 30 still shows the colour
    // given as A.
    EXPECT_EQ(overColour.DC().GetPixel(20, 4), RGB(255, 0, 0)) << "first band of B";
    EXPECT_EQ(overColour.DC().GetPixel(20, 30), RGB(9, 9, 9)) << "A is the colour";
    EXPECT_EQ(overColour.DC().GetPixel(2, 2), kB);
    CMemoryBitmap overPicture(64, 48, kB);
    DrawPassOverPicture(overPicture.DC(), MakeFrameHeader(4, 2), red.data(), frame, picture, path, 58, 12, 0);
    EXPECT_EQ(overPicture.DC().GetPixel(20, 4), RGB(255, 0, 0));
    EXPECT_EQ(overPicture.DC().GetPixel(20, 30), RGB(0, 255, 0)) << "A is the picture";
}

}  // namespace
