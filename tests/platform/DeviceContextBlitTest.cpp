// Regions, clipping paths and block copies of the device context.
#include "platform/DeviceContext.h"
#include "platform/Region.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Background and source colours. They differ in every channel, so counting either one shows
// exactly which pixels a drawing call reached.
constexpr COLORREF kA = RGB(10, 20, 30);
constexpr COLORREF kB = RGB(200, 150, 100);

// Counts the pixels of dc that show colour c.
int CountColour(CDC& dc, COLORREF c)
{
    // Scans every pixel and counts exact matches, so a blended pixel counts toward neither colour.
    int n = 0;
    for (int y = 0; y < dc.Height(); ++y)
        for (int x = 0; x < dc.Width(); ++x)
            n += dc.GetPixel(x, y) == c;
    return n;
}

TEST(Region, RectanglesPolygonsAndEllipses)
{
    CRgn rect;
    rect.CreateRectRgn(2, 3, 6, 8);
    EXPECT_TRUE(rect.PtInRegion(2, 3));
    EXPECT_TRUE(rect.PtInRegion(5, 7));
    EXPECT_FALSE(rect.PtInRegion(6, 7)) << "right edge exclusive";
    EXPECT_FALSE(rect.PtInRegion(5, 8)) << "bottom edge exclusive";
    // The box comes back exactly as created: left and top are inclusive, right and bottom
    // exclusive.
    EXPECT_EQ(rect.GetRgnBox(), (RECT{2, 3, 6, 8}));

    CRgn empty;
    // Left equals right, so the region has no width and is empty even though its height is 4.
    empty.CreateRectRgn(5, 5, 5, 9);
    EXPECT_TRUE(empty.IsEmpty());

    // A five-pointed star drawn in one stroke: the alternate rule leaves the
    // centre pentagon out, the winding rule fills it.
    const std::array<POINT, 5> star{{{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}}};
    CRgn alternate, winding;
    alternate.CreatePolygonRgn(star, ALTERNATE);
    winding.CreatePolygonRgn(star, WINDING);
    EXPECT_FALSE(alternate.PtInRegion(50, 50));
    EXPECT_TRUE(winding.PtInRegion(50, 50));
    // (50, 10) lies in the top point of the star, which the outline covers once, so both rules
    // count it as inside.
    EXPECT_TRUE(alternate.PtInRegion(50, 10));

    CRgn ellipse;
    ellipse.CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(ellipse.PtInRegion(10, 5));
    // The bounding-box corners (0, 0) and (19, 9) fall outside the ellipse; only its interior,
    // such as the centre (10, 5), is inside.
    EXPECT_FALSE(ellipse.PtInRegion(0, 0));
    EXPECT_FALSE(ellipse.PtInRegion(19, 9));
}

TEST(Region, CombineOrAndDiff)
{
    CRgn a, b, out;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    // a spans 0..9 and b spans 5..14 on both axes, so they overlap at 5..9. (12, 2) lies in
    // neither rectangle, and (7, 7) lies in both.
    struct Case { int mode; POINT p; bool inside; } cases[] = {
        {RGN_OR, {2, 2}, true},   {RGN_OR, {12, 12}, true},   {RGN_OR, {12, 2}, false},
        {RGN_AND, {7, 7}, true},  {RGN_AND, {2, 2}, false},   {RGN_AND, {12, 12}, false},
        {RGN_DIFF, {2, 2}, true}, {RGN_DIFF, {7, 7}, false},  {RGN_DIFF, {12, 12}, false},
    };
    for (const auto& c : cases) {
        // out is reused for every case, so each CombineRgn must replace its earlier contents
        // rather than add to them.
        EXPECT_NE(out.CombineRgn(a, b, c.mode), REGION_ERROR);
        EXPECT_EQ(out.PtInRegion(c.p.x, c.p.y), c.inside) << c.mode << " at " << c.p.x << "," << c.p.y;
    }
    // The intersection is the single rectangle (5, 5, 10, 10). The union is L-shaped, so it is
    // reported as complex.
    EXPECT_EQ(out.CombineRgn(a, b, RGN_AND), SIMPLEREGION);
    EXPECT_EQ(out.CombineRgn(a, b, RGN_OR), COMPLEXREGION);
    CRgn far;
    far.CreateRectRgn(50, 50, 60, 60);
    // Disjoint rectangles leave an empty intersection.
    EXPECT_EQ(out.CombineRgn(a, far, RGN_AND), NULLREGION);
}

TEST(DeviceContextBlit, BitBltCopiesOnlyThroughTheClipRegion)
{
    CMemoryBitmap a(20, 20, kA), b(20, 20, kB);
    CRgn region;
    // The clip covers x 5..9 and y 5..7, which is 5 × 3 = 15 pixels.
    region.CreateRectRgn(5, 5, 10, 8);
    a.DC().SelectClipRgn(&region);
    a.DC().BitBlt(0, 0, 20, 20, b.DC(), 0, 0);
    EXPECT_EQ(CountColour(a.DC(), kB), 15);
    EXPECT_EQ(a.DC().GetPixel(5, 5), kB);
    // x = 10 is the clip's exclusive right edge, so the pixel there keeps the destination colour.
    EXPECT_EQ(a.DC().GetPixel(10, 5), kA);
    // Other drawing is clipped too.
    a.DC().FillSolidRect({0, 0, 20, 20}, RGB(1, 2, 3));
    EXPECT_EQ(CountColour(a.DC(), RGB(1, 2, 3)), 15);
    // Passing null removes the clip, and the next fill reaches all 20 × 20 = 400 pixels.
    a.DC().SelectClipRgn(nullptr);
    a.DC().FillSolidRect({0, 0, 20, 20}, RGB(1, 2, 3));
    EXPECT_EQ(CountColour(a.DC(), RGB(1, 2, 3)), 400);
}

TEST(DeviceContextBlit, BitBltWithOffsetsKeepsPixelsWithoutASource)
{
    CMemoryBitmap a(10, 10, kA), b(4, 4, kB);
    b.DC().SetPixel(0, 0, RGB(1, 1, 1));
    // The destination rectangle is 10 × 10, but the source is only 4 × 4. Only x and y 3..6
    // receive source pixels; the rest keep kA.
    a.DC().BitBlt(3, 3, 10, 10, b.DC(), 0, 0);
    EXPECT_EQ(a.DC().GetPixel(3, 3), RGB(1, 1, 1));
    // (6, 6) receives b's last pixel (3, 3). The pixel (7, 7) just past it has no source.
    EXPECT_EQ(a.DC().GetPixel(6, 6), kB);
    EXPECT_EQ(a.DC().GetPixel(7, 7), kA);
    EXPECT_EQ(a.DC().GetPixel(2, 3), kA);
    // Within one surface, overlapping.
    a.DC().BitBlt(4, 3, 6, 1, a.DC(), 3, 3);
    EXPECT_EQ(a.DC().GetPixel(4, 3), RGB(1, 1, 1));
    EXPECT_EQ(a.DC().GetPixel(5, 3), kB);
}

TEST(DeviceContextBlit, ClipPathAndAndDiff)
{
    CMemoryBitmap a(40, 40, kA), b(40, 40, kB);
    CDC& dc = a.DC();
    // The path holds two 10 × 10 squares, 200 pixels in all. RGN_DIFF takes them out of the whole
    // surface, so only those squares keep kA.
    dc.BeginPath();
    dc.Rectangle(0, 0, 10, 10);
    dc.Rectangle(30, 30, 40, 40);
    dc.EndPath();
    ASSERT_TRUE(dc.SelectClipPath(RGN_DIFF));
    dc.BitBlt(0, 0, 40, 40, b.DC(), 0, 0);
    EXPECT_EQ(CountColour(dc, kA), 200);
    // (9, 9) is the first square's last pixel, and (10, 9) is just past its right edge.
    EXPECT_EQ(dc.GetPixel(9, 9), kA);
    EXPECT_EQ(dc.GetPixel(10, 9), kB);
    EXPECT_FALSE(dc.SelectClipPath(RGN_AND)) << "the path was used up";

    // A fresh surface with no path left over. RGN_AND here intersects the whole surface with the
    // ellipse.
    CMemoryBitmap c(40, 40, kA);
    c.DC().BeginPath();
    c.DC().Ellipse(10, 10, 30, 30);
    c.DC().EndPath();
    c.DC().SelectClipPath(RGN_AND);
    c.DC().BitBlt(0, 0, 40, 40, b.DC(), 0, 0);
    EXPECT_EQ(c.DC().GetPixel(20, 20), kB);
    // (11, 11) is near the corner of the ellipse's bounding box, outside the curve. (10, 20) is
    // the leftmost point of its middle row and counts as inside.
    EXPECT_EQ(c.DC().GetPixel(11, 11), kA);
    EXPECT_EQ(c.DC().GetPixel(10, 20), kB);
    // A 20 × 20 ellipse covers about π × 10 × 10 ≈ 314 pixels, which is less than its 400-pixel
    // bounding box.
    EXPECT_GT(CountColour(c.DC(), kB), 250);
    EXPECT_LT(CountColour(c.DC(), kB), 400);
}

TEST(DeviceContextBlit, OverlappingPathFiguresCancelByTheAlternateRule)
{
    CMemoryBitmap a(20, 20, kA), b(20, 20, kB);
    a.DC().BeginPath();
    a.DC().Rectangle(0, 0, 10, 10);
    // The squares overlap at x 5..9. The alternate rule counts that strip twice, so it is left out
    // of the clip.
    a.DC().Rectangle(5, 0, 15, 10);
    a.DC().EndPath();
    a.DC().SelectClipPath(RGN_AND);
    a.DC().BitBlt(0, 0, 20, 20, b.DC(), 0, 0);
    EXPECT_EQ(a.DC().GetPixel(2, 2), kB);
    EXPECT_EQ(a.DC().GetPixel(7, 2), kA);
    EXPECT_EQ(a.DC().GetPixel(12, 2), kB);
}

TEST(DeviceContextBlit, AlphaBlendUsesTheProgramsArithmetic)
{
    // Each expected value matches (src × alpha + dst × (255 − alpha)) / 255 with the fraction
    // dropped. For example, 100 over 200 at 128 gives (12800 + 25400) / 255 = 149.8, kept as 149,
    // where rounding would give 150.
    struct Case { int src, dst, alpha, want; } cases[] = {
        {255, 0, 21, 21}, {255, 0, 255, 255}, {0, 255, 20, 235}, {100, 200, 128, 149}, {7, 7, 100, 7},
        {0, 200, 255, 0},
    };
    for (const auto& c : cases) {
        CMemoryBitmap a(4, 4, RGB(c.dst, c.dst, c.dst)), b(4, 4, RGB(c.src, c.src, c.src));
        a.DC().AlphaBlend(0, 0, 4, 4, b.DC(), 0, 0, 4, 4, static_cast<std::uint8_t>(c.alpha));
        EXPECT_EQ(a.DC().GetPixel(3, 3), RGB(c.want, c.want, c.want)) << c.src << " over " << c.dst << " at " << c.alpha;
    }
    CMemoryBitmap a(4, 4, kA), b(4, 4, kB);
    // An alpha of 0 leaves every destination pixel unchanged.
    a.DC().AlphaBlend(0, 0, 4, 4, b.DC(), 0, 0, 4, 4, 0);
    EXPECT_EQ(CountColour(a.DC(), kA), 16);
}

TEST(DeviceContextBlit, StretchBltAndDrawDibTakeTheNearestPixel)
{
    CMemoryBitmap src(2, 2, kA);
    src.DC().SetPixel(1, 0, kB);
    CMemoryBitmap dst(10, 10, RGB(0, 0, 0));
    // Each source pixel becomes a 2 × 2 block of the destination rectangle x 1..4, y 1..4.
    // Destination (x, y) takes source ((x − 1) / 2, (y − 1) / 2), so (3, 1), (4, 2) → (1, 0) = kB
    // and (4, 3) → (1, 1) = kA.
    dst.DC().StretchBlt(1, 1, 4, 4, src.DC(), 0, 0, 2, 2);
    EXPECT_EQ(dst.DC().GetPixel(1, 1), kA);
    EXPECT_EQ(dst.DC().GetPixel(3, 1), kB);
    EXPECT_EQ(dst.DC().GetPixel(4, 2), kB);
    EXPECT_EQ(dst.DC().GetPixel(4, 3), kA);
    // (5, 1) lies outside the destination rectangle and stays black.
    EXPECT_EQ(dst.DC().GetPixel(5, 1), RGB(0, 0, 0));

    // A 3 x 2 bottom-up frame, rows padded to 12 bytes: the first stored row
    // is the bottom of the picture.
    std::vector<std::uint8_t> bits(24, 0);
    bits[2] = 255;        // bottom-left red
    bits[12 + 6] = 255;   // top-right blue
    CMemoryBitmap frame(6, 4, RGB(9, 9, 9));
    // A 3 × 2 frame is stretched onto 6 × 4, so each stored pixel fills a 2 × 2 block. The
    // bottom-left block covers (0..1, 2..3), and the top-right block covers (4..5, 0..1).
    ASSERT_TRUE(frame.DC().DrawDib({0, 0, 6, 4}, MakeFrameHeader(3, 2), bits.data()));
    EXPECT_EQ(frame.DC().GetPixel(0, 3), RGB(255, 0, 0));
    EXPECT_EQ(frame.DC().GetPixel(1, 2), RGB(255, 0, 0));
    EXPECT_EQ(frame.DC().GetPixel(5, 0), RGB(0, 0, 255));
    EXPECT_EQ(frame.DC().GetPixel(3, 0), RGB(0, 0, 0));
    BITMAPINFOHEADER wrong = MakeFrameHeader(3, 2);
    // A header announcing 32 bits per pixel is refused for these 24 bytes, and nothing is drawn.
    wrong.biBitCount = 32;
    EXPECT_FALSE(frame.DC().DrawDib({0, 0, 6, 4}, wrong, bits.data()));
}

TEST(DeviceContextBlit, WorldTransformIsKeptAndReset)
{
    CMemoryBitmap a(20, 20, kA);
    XFORM shift;
    shift.eDx = 5;
    shift.eDy = 3;
    a.DC().SetWorldTransform(shift);
    EXPECT_FLOAT_EQ(a.DC().GetWorldTransform().eDx, 5);
    // The translation moves the fill from (0, 0, 2, 2) to (5, 3, 7, 5), so the origin keeps kA.
    a.DC().FillSolidRect({0, 0, 2, 2}, kB);
    EXPECT_EQ(a.DC().GetPixel(5, 3), kB);
    EXPECT_EQ(a.DC().GetPixel(0, 0), kA);
    a.DC().ResetWorldTransform();
    EXPECT_FLOAT_EQ(a.DC().GetWorldTransform().eDx, 0);
    // Resetting restores the identity: no offset and a scale of 1.
    EXPECT_FLOAT_EQ(a.DC().GetWorldTransform().eM11, 1);
}

TEST(DeviceContextBlit, ShapesOutsideAPathDrawWithBrushAndPen)
{
    CMemoryBitmap a(20, 20, kA);
    // A null pen draws nothing, so only the brush fills the rectangle. Its 4 × 4 = 16 pixels
    // exclude the right and bottom edges.
    a.DC().SelectPen({PenStyle::Null, 1, 0});
    a.DC().SelectBrush({false, kB});
    a.DC().Rectangle(2, 2, 6, 6);
    EXPECT_EQ(CountColour(a.DC(), kB), 16);
    CRgn region;
    region.CreateRectRgn(10, 10, 12, 13);
    a.DC().FillRgn(region, RGB(1, 1, 1));
    // The region covers x 10..11 and y 10..12, which is 2 × 3 = 6 pixels.
    EXPECT_EQ(CountColour(a.DC(), RGB(1, 1, 1)), 6);
}

}  // namespace

namespace {

TEST(DeviceContextBlit, SurfacesOfOtherFormatsGetTheSameResults)
{
    // The same checks as above, run on a CDC over a three-byte-per-pixel QImage instead of a
    // CMemoryBitmap.
    QImage surface(20, 20, QImage::Format_RGB888);
    surface.fill(ToQColor(kA));
    CMemoryBitmap b(20, 20, kB);
    {
        CDC dc(surface);
        CRgn region;
        region.CreateRectRgn(5, 5, 10, 8);
        dc.SelectClipRgn(&region);
        dc.BitBlt(0, 0, 20, 20, b.DC(), 0, 0);
        EXPECT_EQ(CountColour(dc, kB), 15);
        dc.SelectClipRgn(nullptr);
        CMemoryBitmap white(20, 20, RGB(255, 255, 255));
        CMemoryBitmap black(20, 20, RGB(0, 0, 0));
        // Blacking out the surface first makes the blend the same as the 255-over-0-at-21 case,
        // which gives 21.
        dc.BitBlt(0, 0, 20, 20, black.DC(), 0, 0);
        dc.AlphaBlend(0, 0, 20, 20, white.DC(), 0, 0, 20, 20, 21);
        EXPECT_EQ(dc.GetPixel(3, 3), RGB(21, 21, 21));
        std::vector<std::uint8_t> bits(16, 0);  // 2 x 2, rows padded to 8 bytes
        bits[2] = 255;                          // bottom-left red
        // The 2 × 2 frame fills 4 × 4, so the bottom-left red pixel covers (0..1, 2..3). The zero
        // top-left pixel draws black at (0, 0).
        dc.DrawDib({0, 0, 4, 4}, MakeFrameHeader(2, 2), bits.data());
        EXPECT_EQ(dc.GetPixel(0, 3), RGB(255, 0, 0));
        EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
    }
}

}  // namespace
