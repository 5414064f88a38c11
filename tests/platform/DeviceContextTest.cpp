/*
 * Draws on a CDC over a CMemoryBitmap and reads single pixels back with GetPixel to check pen
 * geometry, dotted patterns, line end points, text background modes, font mapping from LOGFONTW
 * and picture drawing. Each test builds its own bitmap, selects a pen or font, draws, and then
 * compares pixels against worked positions.
 */
#include "platform/DeviceContext.h"
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(DeviceContext, FrameRectLaysThePenWidthInside)
{
    CMemoryBitmap bmp(40, 30, kWhite);
    CDC& dc = bmp.DC();
    dc.SelectPen({PenStyle::Solid, 2, kBlack});
    // A 2-pixel pen inside {5, 5, 25, 20} covers x 5..6 and 23..24, and y 5..6 and 18..19. (7, 7)
    // is interior, and (25, 10) and (10, 20) lie on the exclusive edges.
    dc.FrameRect({5, 5, 25, 20});
    struct Case { int x, y; COLORREF want; } cases[] = {
        {5, 5, kBlack}, {6, 6, kBlack}, {24, 19, kBlack}, {23, 18, kBlack},
        {7, 7, kWhite}, {4, 5, kWhite}, {25, 10, kWhite}, {10, 20, kWhite}, {22, 17, kWhite},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dc.GetPixel(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(DeviceContext, DottedFrameSetsEveryOtherPixel)
{
    CMemoryBitmap bmp(20, 20, kWhite);
    CDC& dc = bmp.DC();
    dc.SelectPen({PenStyle::Dot, 1, kBlack});
    // The outline spans x 2..11 and y 2..9. Top-row pixels at even offsets from (2, 2) are set, so
    // (11, 2), at offset 9, is clear.
    dc.FrameRect({2, 2, 12, 10});
    EXPECT_EQ(dc.GetPixel(2, 2), kBlack);
    EXPECT_EQ(dc.GetPixel(3, 2), kWhite);
    EXPECT_EQ(dc.GetPixel(4, 2), kBlack);
    // 10 + 8 + 10 + 8 pixels round the outline: the pattern runs on.
    EXPECT_EQ(dc.GetPixel(11, 2), kWhite);
    // (11, 3) is offset 10 along the outline, so it is set: the pattern does not restart at the
    // corner.
    EXPECT_EQ(dc.GetPixel(11, 3), kBlack);
    EXPECT_EQ(dc.GetPixel(2, 3), kWhite);
    EXPECT_EQ(dc.GetPixel(2, 4), kBlack);
    // An interior pixel; framing leaves it untouched.
    EXPECT_EQ(dc.GetPixel(5, 5), kWhite);
}

TEST(DeviceContext, LineToStopsBeforeItsEndPoint)
{
    CMemoryBitmap bmp(20, 20, kWhite);
    CDC& dc = bmp.DC();
    dc.SelectPen({PenStyle::Solid, 1, RGB(156, 194, 235)});
    dc.MoveTo(3, 15);
    dc.LineTo(3, 5);  // upwards, as the waveform draws
    EXPECT_EQ(dc.GetPixel(3, 15), RGB(156, 194, 235));
    // (3, 6) is the last pixel drawn. The end point (3, 5) is left for the next segment.
    EXPECT_EQ(dc.GetPixel(3, 6), RGB(156, 194, 235));
    EXPECT_EQ(dc.GetPixel(3, 5), kWhite);
    dc.MoveTo(2, 2);
    dc.LineTo(8, 2);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(156, 194, 235));
    EXPECT_EQ(dc.GetPixel(7, 2), RGB(156, 194, 235));
    EXPECT_EQ(dc.GetPixel(8, 2), kWhite);
}

TEST(DeviceContext, TransparentTextLeavesTheBackgroundAndOpaqueFillsIt)
{
    LOGFONTW lf;
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.SetFaceName(u"Asia");  // not installed: the default sans family
    CMemoryBitmap bmp(120, 40, RGB(10, 20, 30));
    CDC& dc = bmp.DC();
    dc.SelectFont(lf);
    // A negative lfHeight gives the character height, so -12 maps to a pixel size of 12.
    EXPECT_EQ(dc.Font().family(), DefaultSansFamily());
    EXPECT_EQ(dc.Font().pixelSize(), 12);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kWhite);
    dc.TextOut(2, 2, u"Wg");
    const SIZE ext = dc.GetTextExtent(u"Wg");
    ASSERT_GT(ext.cx, 0);
    // white counts text pixels. other counts anything that is neither the text colour nor the
    // background, such as blended edge pixels.
    int white = 0, other = 0;
    for (int y = 2; y < 2 + ext.cy; ++y)
        for (int x = 2; x < 2 + ext.cx; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            white += c == kWhite;
            other += c != kWhite && c != RGB(10, 20, 30);
        }
    EXPECT_GT(white, 10);
    EXPECT_EQ(other, 0) << "GDI text is not antialiased";

    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(200, 0, 0));
    dc.TextOut(60, 2, u"Wg");
    // In opaque mode the text cell is filled with the background colour. The cell's bottom-left
    // pixel is expected to show it.
    EXPECT_EQ(dc.GetPixel(60, 2 + ext.cy - 1), RGB(200, 0, 0));
}

TEST(DeviceContext, PositiveHeightIsTheCellHeight)
{
    LOGFONTW lf;
    lf.lfHeight = 30;
    const QFont f = FontFromLogFont(lf);
    const QFontMetrics fm(f);
    // A positive lfHeight is the whole cell, ascent plus descent, allowed to differ from 30 by at
    // most 2.
    EXPECT_NEAR(fm.ascent() + fm.descent(), 30, 2);
}

TEST(DeviceContext, PictureFileIsRecognisedByContentAndScaled)
{
    CMemoryBitmap bmp(40, 40, kWhite);
    CDC& dc = bmp.DC();
    // The file is drawn scaled into x and y 10..26 whatever its name's extension. (5, 5) lies
    // outside that rectangle.
    EXPECT_TRUE(dc.DrawPictureFile(ProgramFolder::DataFile("videoeffectlogo.dll"), {10, 10, 27, 27}));
    EXPECT_EQ(dc.GetPixel(5, 5), kWhite);
    EXPECT_NE(dc.GetPixel(18, 12), kWhite);  // the violet disc
    // A missing file makes the call return false.
    EXPECT_FALSE(dc.DrawPictureFile("/nonexistent/picture.png", {0, 0, 5, 5}));
}

}  // namespace
