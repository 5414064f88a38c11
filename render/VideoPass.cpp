/*
 * Draws one step of a catalogue transition from picture A to picture B. A is already in the
 * destination DC and B is in a source DC, and most steps copy B onto A through a shape that grows
 * with the step. DrawVideoPass checks the identifier, builds the shared Frame geometry from the
 * area and the step, and calls the row's drawing function with the row's variant. PassPainter puts
 * the destination's clip back when that call returns. The Slide, Shrink and Fade rows instead draw
 * A into B's DC or blend the two, and the DrawPass helpers build A and B from a picture file, a
 * colour or a raw frame before drawing.
 */
#include "render/VideoPass.h"

#include "platform/Region.h"
#include "render/AngleTables.h"
#include "render/Catalogues.h"
#include "render/VideoPassRegions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

using passregions::EllipseRegionWithin;
using passregions::P;
using passregions::PolygonRegion;
using passregions::PolygonRegionWithin;
using passregions::RectRegion;
using passregions::Trunc;

// The geometry every transition shares.
struct Frame {
    // x0, y0, W and H are the area's origin and size, N is the step count and k the current step.
    // q = k + 1, so step 0 already shows one unit. half = N / 2 and quarter = N / 4 use integer
    // division, and xc, yc is the exact centre. For example, N = 12 and k = 5 give q = 6, half = 6
    // and quarter = 3.
    int x0, y0, W, H, N, k, q, half, quarter;
    double xc, yc;
};

// Saves the destination's clip on construction and restores it on destruction, so a drawer's clip
// changes never outlive one DrawVideoPass call.
class PassPainter {
public:
    PassPainter(CDC& dest, CDC& source, const RECT& area) : m_dest(dest), m_source(source), m_area(area)
    {
        m_entryClip = dest.ClipState();
    }
    ~PassPainter() { m_dest.SetClipState(m_entryClip); }

    // Copies B onto A through `shape` (combined with the caller's clip by `mode`).
    void CopyThrough(const QRegion& shape, int mode = RGN_AND)
    {
        // The shape is combined with the clip the DC already has. RGN_AND lets B land only where
        // both allow, and RGN_DIFF removes the shape. The whole area is then copied, so the clip
        // alone gives the shape.
        const CRgn rgn(shape);
        m_dest.ExtSelectClipRgn(&rgn, mode);
        CopyArea();
    }
    // Copies B onto A in the band, without a shape.
    void CopyBand(int left, int top, int width, int height)
    {
        // Uses the same coordinates in both DCs, so A and B must share one coordinate space.
        m_dest.BitBlt(left, top, width, height, m_source, left, top);
    }
    void CopyArea() { CopyBand(m_area.left, m_area.top, m_area.Width(), m_area.Height()); }

private:
    CDC& m_dest;
    CDC& m_source;
    RECT m_area;
    std::optional<QRegion> m_entryClip;
};

// What a transition's drawing function gets for one step: A in `dest`, B in
// `source`, and the step's geometry over `area`.
struct PassStep {
    // These are references to DrawVideoPass's locals and arguments; they are valid only during one
    // drawer call.
    PassPainter& out;
    CDC& dest;
    CDC& source;
    const Frame& f;
    const RECT& area;
};

// Draws one step; `variant` is the row's parameter (which side, which axis).
using PassDrawer = void (*)(const PassStep& s, int variant);

// The variants of the functions that draw more than one row.
enum Axis { kVertical, kHorizontal };
// kFromRight and kFromBottom are both 0, so a corner is just the two bits kFromLeft and kFromTop.
// For example, "Inset,Up Right" is kFromLeft | kFromBottom = 1, a rectangle anchored at the
// bottom-left that grows up and right.
enum Corner { kFromRight = 0, kFromLeft = 1, kFromBottom = 0, kFromTop = 2 };
enum Pointing { kUp, kDown, kRight, kLeft };

// ---- Rectangles and bars

void Split(const PassStep& s, int axis)
{
    // A centred band of q columns, each W / N wide. With W = 600, N = 12 and k = 3: w = 50, q = 4,
    // left = x0 + (12 - 4) * 50 / 2 = x0 + 200, and width = 200. It is copied as a band, with no
    // clip.
    const Frame& f = s.f;
    if (axis == kVertical) {
        const int w = Trunc(static_cast<double>(f.W) / f.N);
        s.out.CopyBand(Trunc(f.x0 + (f.N - f.q) * w / 2.0), f.y0, f.q * w, f.H);
    } else {
        const int h = Trunc(static_cast<double>(f.H) / f.N);
        s.out.CopyBand(f.x0, Trunc(f.y0 + (f.N - f.q) * h / 2.0), f.W, f.q * h);
    }
}

// A centred rectangle whose half-size is q * (W / N / 2) by q * (H / N / 2), so at q = N it spans
// about the whole area.
void Rectangle(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int sx = Trunc(f.W / static_cast<double>(f.N) / 2), sy = Trunc(f.H / static_cast<double>(f.N) / 2);
    const POINT a = P(f.xc - f.q * sx, f.yc - f.q * sy), b = P(f.xc + f.q * sx, f.yc + f.q * sy);
    s.out.CopyThrough(RectRegion(a.x, a.y, b.x, b.y));
}

void Inset(const PassStep& s, int corner)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, q = f.q;
    // Each step adds W / N across and H / N down from the chosen corner; the left, right, top and
    // bottom are picked per bit of the corner.
    const int ws = Trunc(static_cast<double>(W) / f.N), hs = Trunc(static_cast<double>(H) / f.N);
    const bool fromLeft = (corner & kFromLeft) != 0, fromTop = (corner & kFromTop) != 0;
    const int left = fromLeft ? x0 : x0 + W - q * ws, right = fromLeft ? x0 + q * ws : x0 + W;
    const int top = fromTop ? y0 : y0 + H - q * hs, bottom = fromTop ? y0 + q * hs : y0 + H;
    s.out.CopyThrough(RectRegion(left, top, right, bottom));
}

void Checkerboard(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, N = f.N, q = f.q;
    // There are 10 rows, each with 12 cells spaced 2 * cw apart, and odd rows are shifted right by
    // cw. Each cell grows 2 * st per step. With W = 600 and N = 12: cw = 50 and st = 4, so at q =
    // 12 a cell is 96 wide of its 100-pixel pitch.
    const int rh = Trunc(H / 10.0), cw = Trunc(W / 12.0), st = Trunc(W / static_cast<double>(N) / 12);
    QRegion path;
    for (int r = 0; r < 10; ++r) {
        const int top = y0 + r * rh, bottom = y0 + (r + 1) * rh;
        for (int c = 0; c < 12; ++c) {
            const int left = (r % 2 == 0 ? x0 : x0 + cw) + 2 * c * cw;
            path = path.xored(RectRegion(left, top, left + 2 * q * st, bottom));
        }
        // In the second half of the steps, odd rows also grow a strip from x0 to cover the cw-wide
        // gap that their shift leaves at the left edge.
        if (r % 2 == 1 && f.k > f.half - 1)
            path = path.xored(RectRegion(x0, top, x0 + 2 * (f.k - f.half + 1) * st, bottom));
    }
    s.out.CopyThrough(path);
}

// B everywhere but the four corner rectangles.
void Iris(const PassStep& s, int)
{
    // The inner rectangle grows like Rectangle's. Each corner rectangle spans from a frame corner
    // to the matching inner corner, and RGN_DIFF takes all four out of the clip, so B shows
    // everywhere else.
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, N = f.N, q = f.q;
    const int sx = Trunc(W / static_cast<double>(N) / 2), sy = Trunc(H / static_cast<double>(N) / 2);
    const POINT in0 = P(f.xc - q * sx, f.yc - q * sy), in1 = P(f.xc + q * sx, f.yc + q * sy);
    QRegion corners;
    corners = corners.xored(RectRegion(x0, y0, in0.x, in0.y));
    corners = corners.xored(RectRegion(x0 + W, y0, in1.x, in0.y));
    corners = corners.xored(RectRegion(x0, y0 + H, in0.x, in1.y));
    corners = corners.xored(RectRegion(x0 + W, y0 + H, in1.x, in1.y));
    s.out.CopyThrough(corners, RGN_DIFF);
}

void Bars(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int bh = Trunc(f.H / 10.0);
    // The step is kept at least 1 so the bars still grow when a bar is shorter than N pixels. With
    // H = 480 and N = 12: bh = 48 and st = 4, so at q = 12 each bar is 48 tall and the bars meet.
    const int st = std::max(1, Trunc(bh / static_cast<double>(f.N)));
    // The bars are united: once a raised growth makes a bar reach the next
    // one, the overlap must stay covered rather than cancel out.
    QRegion bars;
    for (int j = 0; j < 10; ++j)
        bars = bars.united(RectRegion(f.x0, f.y0 + j * bh, f.x0 + f.W, f.y0 + j * bh + f.q * st));
    s.out.CopyThrough(bars);
}

void Reveal(const PassStep& s, int axis)
{
    // kVertical grows a full-width band down from the top by H / N per step; kHorizontal grows a
    // full-height band right from the left by W / N.
    const Frame& f = s.f;
    if (axis == kVertical) {
        const int hs = Trunc(static_cast<double>(f.H) / f.N);
        s.out.CopyThrough(RectRegion(f.x0, f.y0, f.x0 + f.W, f.y0 + f.q * hs));
    } else {
        const int ws = Trunc(static_cast<double>(f.W) / f.N);
        s.out.CopyThrough(RectRegion(f.x0, f.y0, f.x0 + f.q * ws, f.y0 + f.H));
    }
}

// ---- Diagonals

void DiagonalBoxOut(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, N = f.N, q = f.q;
    const double xc = f.xc, yc = f.yc;
    const int sx = Trunc(W / static_cast<double>(N) / 2), sy = Trunc(H / static_cast<double>(N) / 2);
    // B shows inside exactly one of two shapes. One is a diamond whose corners move in from the
    // edge midpoints by q steps; the other is an octagon whose edges move out from those same
    // midpoints. At q = 0 both would be the same mid-edge diamond, so the xor leaves a ring that
    // widens both ways.
    const QRegion diamond =
        PolygonRegion({P(xc, y0 + q * sy), P(x0 + W - q * sx, yc), P(xc, y0 + H - q * sy), P(x0 + q * sx, yc)});
    const QRegion octagon = PolygonRegion(
        {P(x0, yc - q * sy), P(x0 + W / 2 - q * sx, y0), P(xc + q * sx, y0), P(x0 + W, yc - q * sy),
         P(x0 + W, yc + q * sy), P(xc + q * sx, y0 + H), P(x0 + W / 2 - q * sx, y0 + H), P(x0, yc + q * sy)});
    s.out.CopyThrough(diamond.xored(octagon));
}

void DiagonalCrossOut(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, N = f.N, q = f.q;
    const double xc = f.xc, yc = f.yc;
    const int sx = Trunc(W / static_cast<double>(N) / 2), sy = Trunc(H / static_cast<double>(N) / 2);
    // At q = 0 every point sits on a corner or at the centre, so the outline is only the
    // diagonals. As q grows, the corner points move along the edges and the four inner points move
    // from the centre toward the edge midpoints, widening a diagonal cross.
    s.out.CopyThrough(PolygonRegion(
        {P(x0, y0 + q * sy), P(x0, y0), P(x0 + q * sx, y0), P(xc, y0 + (N - q) * sy), P(x0 + W - q * sx, y0),
         P(x0 + W, y0), P(x0 + W, y0 + q * sy), P(xc + q * sx, yc), P(x0 + W, y0 + H - q * sy), P(x0 + W, y0 + H),
         P(x0 + W - q * sx, y0 + H), P(xc, yc + q * sy), P(x0 + q * sx, y0 + H), P(x0, y0 + H),
         P(x0, y0 + H - q * sy), P(x0 + (N - q) * sx, yc)}));
}

void DiagonalDownRight(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, k = f.k, q = f.q, half = f.half;
    // The steps are measured against half, not N. In the first half, a triangle grows from the
    // top-left corner with legs q * W / half and q * H / half, reaching the full diagonal at q =
    // half. In the second half, a pentagon moves that diagonal on toward the bottom-right.
    const int sx = Trunc(static_cast<double>(W) / half), sy = Trunc(static_cast<double>(H) / half);
    if (k <= half - 1)
        s.out.CopyThrough(PolygonRegion({P(x0, y0), P(x0 + q * sx, y0), P(x0, y0 + q * sy)}));
    else
        s.out.CopyThrough(PolygonRegion({P(x0, y0), P(x0 + W, y0), P(x0 + W, y0 + (k - half + 1) * sy),
                                         P(x0 + (k - half) * sx, y0 + H), P(x0, y0 + H)}));
}

void Diamond(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, k = f.k, q = f.q, half = f.half;
    const double xc = f.xc, yc = f.yc;
    // Uses integer division twice: for W = 640 and half = 6, this gives 106 / 2 = 53.
    const int sx = (W / half) / 2, sy = (H / half) / 2;
    if (k < half) {
        s.out.CopyThrough(PolygonRegion({P(xc, yc - q * sy), P(xc + q * sx, yc), P(xc, yc + q * sy), P(xc - q * sx, yc)}));
    } else {
        // Here j starts at 0, not 1. The octagon's first step is the mid-edge diamond that the
        // first half ends near, and its edges then move out to the corners.
        const int j = k - half;
        s.out.CopyThrough(PolygonRegion({P(x0, yc - j * sy), P(x0 + W / 2 - j * sx, y0), P(xc + j * sx, y0),
                                         P(x0 + W, yc - j * sy), P(x0 + W, yc + j * sy), P(xc + j * sx, y0 + H),
                                         P(x0 + W / 2 - j * sx, y0 + H), P(x0, yc + j * sy)}));
    }
}

// ---- Bow ties and zig zags

void BowTie(const PassStep& s, int axis)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, k = f.k, q = f.q, half = f.half;
    const double xc = f.xc, yc = f.yc;
    // In the first half, two triangles grow in from the middles of opposite edges and meet at the
    // centre at q = half. In the second half, the parts left uncovered are two wedges pointing
    // from the other edges to the centre, and j shrinks them.
    const int sx = Trunc(W / static_cast<double>(half) / 2), sy = Trunc(H / static_cast<double>(half) / 2);
    const int j = k - half + 1;
    if (axis == kVertical) {
        if (k <= half - 1)
            s.out.CopyThrough(
                PolygonRegion({P(xc - q * sx, y0), P(xc + q * sx, y0), P(xc, y0 + q * sy)})
                    .xored(PolygonRegion({P(xc - q * sx, y0 + H), P(xc, y0 + H - q * sy), P(xc + q * sx, y0 + H)})));
        else
            s.out.CopyThrough(PolygonRegion({P(x0, y0 + j * sy), P(x0, y0), P(x0 + W, y0), P(x0 + W, y0 + j * sy),
                                             P(xc + j * sx, yc), P(x0 + W, y0 + H - j * sy), P(x0 + W, y0 + H),
                                             P(x0, y0 + H), P(x0, y0 + H - j * sy), P(xc - j * sx, yc)}));
    } else {
        if (k <= half - 1)
            s.out.CopyThrough(
                PolygonRegion({P(x0, yc - q * sy), P(x0 + q * sx, yc), P(x0, yc + q * sy)})
                    .xored(PolygonRegion({P(x0 + W, yc - q * sy), P(x0 + W - q * sx, yc), P(x0 + W, yc + q * sy)})));
        else
            s.out.CopyThrough(PolygonRegion({P(x0, y0), P(x0 + j * sx, y0), P(xc, yc - j * sy), P(x0 + W - j * sx, y0),
                                             P(x0 + W, y0), P(x0 + W, y0 + H), P(x0 + W - j * sx, y0 + H),
                                             P(xc, yc + j * sy), P(x0 + j * sx, y0 + H), P(x0, y0 + H)}));
    }
}

void ZigZagVertical(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int y0 = f.y0, H = f.H, q = f.q;
    const double xc = f.xc;
    // The height is cut into 9 rows of d; t is the sideways offset of each tooth, taken from d and
    // a fixed tangent. The band's left edge moves out q * (o + 2) and its right edge q * o, so the
    // left grows 2 pixels a step faster.
    const int d = Trunc(H / 9.0);
    const int t = Trunc(d / std::tan(0.5235988f));
    const int o = Trunc(f.W / static_cast<double>(f.N) / 2);
    const int valleyLeft = Trunc(xc - q * (o + 2)), tipLeft = Trunc(xc + t - q * (o + 2));
    const int valleyRight = Trunc(xc + q * o), tipRight = Trunc(xc + t + q * o);
    std::vector<POINT> points;
    // The left edge runs down 10 points and the right edge runs back up 9, and the last point
    // closes the band at the top.
    for (int i = 0; i <= 9; ++i)
        points.push_back({i % 2 == 0 ? valleyLeft : tipLeft, y0 + i * d});
    for (int i = 0; i <= 8; ++i)
        points.push_back({i % 2 == 0 ? tipRight : valleyRight, y0 + H - i * d});
    points.push_back({valleyRight, y0});
    s.out.CopyThrough(PolygonRegion(points));
}

void ZigZagHorizontal(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, W = f.W, q = f.q;
    const double yc = f.yc;
    // This is ZigZagVertical turned: the width is cut into 9 columns, and the band widens up and
    // down about yc.
    const int d = Trunc(W / 9.0);
    const int t = Trunc(d / std::tan(0.5235988f));
    const int o = Trunc(f.H / static_cast<double>(f.N) / 2);
    const int valleyTop = Trunc(yc - q * (o + 2)), tipTop = Trunc(yc + t - q * (o + 2));
    const int valleyBottom = Trunc(yc + q * o), tipBottom = Trunc(yc + t + q * o);
    std::vector<POINT> points;
    for (int j = 0; j <= 8; ++j)
        points.push_back({x0 + j * d, j % 2 == 0 ? valleyTop : tipTop});
    points.push_back({x0 + W, tipTop});
    points.push_back({x0 + W, tipBottom});
    for (int j = 1; j <= 8; ++j)
        points.push_back({x0 + W - j * d, j % 2 == 1 ? valleyBottom : tipBottom});
    points.push_back({x0, valleyBottom});
    s.out.CopyThrough(PolygonRegion(points));
}

// ---- Sweeps, wheel and fan

void SweepIn(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, q = f.q;
    const int t = Trunc(H / 3.0);
    // Guards the division below; with H = 0 nothing is drawn.
    if (H - 2 * t <= 0)
        return;
    const double r = static_cast<double>(W) / (H - 2 * t);
    // Two triangles grow from the top-left and bottom-right corners. With H = 300, W = 400 and N =
    // 12: t = 100, r = 4 and e = Trunc(800 / 12) = 66, so at q = 12 the top edge is 792 long. It
    // runs past the frame, but only the area is copied.
    const int e = Trunc(Trunc((H - t) * r) / static_cast<double>(f.N));
    s.out.CopyThrough(PolygonRegion({P(x0, y0), P(x0 + q * e, y0), P(x0, y0 + H - t)})
                          .xored(PolygonRegion({P(x0 + W, y0 + t), P(x0 + W, y0 + H), P(x0 + W - q * e, y0 + H)})));
}

void SweepUp(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, k = f.k, q = f.q, half = f.half;
    const double xc = f.xc;
    // In the first half, a triangle rises from the bottom edge by H / half per step. In the second
    // half, its tip becomes a top edge that spreads j * W / 2 / half each way from xc.
    if (k < half) {
        s.out.CopyThrough(
            PolygonRegion({P(x0, y0 + H), P(x0 + W, y0 + H), P(xc, y0 + H - q * (static_cast<double>(H) / half))}));
    } else {
        const int j = k - half + 1;
        const double spread = j * (W / 2.0) / half;
        s.out.CopyThrough(PolygonRegion({P(x0, y0 + H), P(x0 + W, y0 + H), P(xc + spread, y0), P(xc - spread, y0)}));
    }
}

void SweepOut(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, N = f.N, k = f.k, q = f.q, quarter = f.quarter;
    const double xc = f.xc, yc = f.yc;
    const int eu = Trunc((W / 2.0) / quarter), es = Trunc((H / 2.0) / quarter);
    // The steps are split in three by quarter. With N = 12: k 0 to 2 grow two triangles from the
    // top corners that meet at the top centre. k 3 to 8 move the apex of a top-covering shape from
    // there down to the bottom edge. k 9 to 11 (j 0 to 2) open that apex along the bottom edge.
    if (k < quarter) {
        s.out.CopyThrough(PolygonRegion({P(x0, y0), P(x0, yc), P(x0 + q * eu, y0)})
                              .xored(PolygonRegion({P(x0 + W - q * eu, y0), P(x0 + W, y0), P(x0 + W, yc)})));
    } else if (k < N - quarter) {
        s.out.CopyThrough(
            PolygonRegion({P(x0, yc), P(xc, y0 + (k - quarter + 1) * es), P(x0 + W, yc), P(x0 + W, y0), P(x0, y0)}));
    } else {
        const int j = k + quarter - N;
        s.out.CopyThrough(PolygonRegion({P(x0, yc), P(xc - j * eu, y0 + H), P(xc + j * eu, y0 + H), P(x0 + W, yc),
                                         P(x0 + W, y0), P(x0, y0)}));
    }
}

void Wheel(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, k = f.k, q = f.q, half = f.half;
    const double xc = f.xc, yc = f.yc;
    const int sx = Trunc((W / 2.0) / half), sy = Trunc((H / 2.0) / half);
    // The centre point repeats, so the outline is four blades joined at the centre, each from an
    // edge midpoint along the edge. In the first half, the blades widen by q steps. In the second
    // half, each blade already covers its corner and j moves it along the next edge.
    const POINT c = P(xc, yc);
    if (k < half) {
        s.out.CopyThrough(PolygonRegion({c, P(x0, yc), P(x0, yc - q * sy), c, P(xc, y0), P(xc + q * sx, y0), c,
                                         P(x0 + W, yc), P(x0 + W, yc + q * sy), c, P(xc, y0 + H),
                                         P(xc - q * sx, y0 + H)}));
    } else {
        const int j = k - half + 1;
        s.out.CopyThrough(PolygonRegion({c, P(x0, yc), P(x0, y0), P(x0 + j * sx, y0), c, P(xc, y0), P(x0 + W, y0),
                                         P(x0 + W, y0 + j * sy), c, P(x0 + W, yc), P(x0 + W, y0 + H),
                                         P(x0 + W - j * sx, y0 + H), c, P(xc, y0 + H), P(x0, y0 + H),
                                         P(x0, y0 + H - j * sy)}));
    }
}

void FanUp(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, N = f.N, q = f.q;
    const double xc = f.xc;
    const float toRadians = 3.1415926f / 180.0f;
    // The angles are q * 90 / N and (N - q) * 90 / N degrees, so b = 90 - a. While the fan's
    // bottom stays within the left edge, it is a triangle from the top centre. After that, a
    // pentagon meets the side edges tan(b) * W / 2 below the top, which reaches the top edge when
    // q = N.
    const float a = static_cast<float>(q * (90.0 / N)) * toRadians;
    const float b = static_cast<float>((N - q) * (90.0 / N)) * toRadians;
    const double reach = std::tan(a) * H;
    const int xl = Trunc(xc - reach);
    if (xl >= x0) {
        s.out.CopyThrough(PolygonRegion({P(xc, y0), P(xl, y0 + H), P(xc + reach, y0 + H)}));
    } else {
        const double side = y0 + std::tan(b) * W / 2.0;
        s.out.CopyThrough(PolygonRegion({P(xc, y0), P(x0, side), P(x0, y0 + H), P(x0 + W, y0 + H), P(x0 + W, side)}));
    }
}

// ---- Filled V

// Pointing kUp or kDown: a triangle grows from the bottom (top) edge, then its
// sides open to the corners.
void FilledVVertical(const PassStep& s, int pointing)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, k = f.k, q = f.q, half = f.half;
    const double xc = f.xc;
    // vs = H / half and hs = (W / 2) / half, so the first half's triangle reaches full height and
    // width at q = half. In the second half, j = k - half + 1 lifts the edges at the corners by j
    // * vs and opens the V's mouth by j * hs.
    const int vs = Trunc(static_cast<double>(H) / half), hs = Trunc((W / 2.0) / half);
    const int j = k - half + 1;
    if (pointing == kUp) {
        if (k < half)
            s.out.CopyThrough(PolygonRegion({P(xc - q * hs, y0 + H), P(xc + q * hs, y0 + H), P(xc, y0 + H - q * vs)}));
        else
            s.out.CopyThrough(PolygonRegion({P(x0, y0 + H - j * vs), P(x0, y0 + H), P(x0 + W, y0 + H),
                                             P(x0 + W, y0 + H - j * vs), P(xc + j * hs, y0), P(xc - j * hs, y0)}));
    } else {
        if (k < half)
            s.out.CopyThrough(PolygonRegion({P(xc - q * hs, y0), P(xc + q * hs, y0), P(xc, y0 + q * vs)}));
        else
            s.out.CopyThrough(PolygonRegion({P(x0, y0 + j * vs), P(x0, y0), P(x0 + W, y0), P(x0 + W, y0 + j * vs),
                                             P(xc + j * hs, y0 + H), P(xc - j * hs, y0 + H)}));
    }
}

// Pointing kRight or kLeft: the same from the left (right) edge.
void FilledVHorizontal(const PassStep& s, int pointing)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, k = f.k, q = f.q, half = f.half;
    const double yc = f.yc;
    // Here hs is the full-width step W / half and vs the half-height step (H / 2) / half.
    const int hs = Trunc(static_cast<double>(W) / half), vs = Trunc((H / 2.0) / half);
    const int j = k - half + 1;
    if (pointing == kRight) {
        if (k < half)
            s.out.CopyThrough(PolygonRegion({P(x0, yc - q * vs), P(x0, yc + q * vs), P(x0 + q * hs, yc)}));
        else
            s.out.CopyThrough(PolygonRegion({P(x0 + j * hs, y0), P(x0 + W, yc - j * vs), P(x0 + W, yc + j * vs),
                                             P(x0 + j * hs, y0 + H), P(x0, y0 + H), P(x0, y0)}));
    } else {
        if (k < half)
            s.out.CopyThrough(PolygonRegion({P(x0 + W, yc - q * vs), P(x0 + W, yc + q * vs), P(x0 + W - q * hs, yc)}));
        else
            s.out.CopyThrough(PolygonRegion({P(x0 + W - j * hs, y0), P(x0, yc - j * vs), P(x0, yc + j * vs),
                                             P(x0 + W - j * hs, y0 + H), P(x0 + W, y0 + H), P(x0 + W, y0)}));
    }
}

// ---- Curves (built over the area's rows only: they grow far past the frame)

void Star(const PassStep& s, int)
{
    const Frame& f = s.f;
    const RECT& area = s.area;
    const double* sine = angles::SineTable();
    const double* cosine = angles::CosineTable();
    // The outer radius is 1.5 times the shorter side, and the inner radius R0 minus Trunc(0.6 *
    // R0); both scale by q / N. With a shorter side of 400: R0 = 600 and r0 = 240, and at q = 6 of
    // 12: R = 300 and r = 120.
    const int R0 = Trunc(1.5 * std::min(f.W, f.H));
    const int r0 = R0 - Trunc(0.6 * R0);
    const int R = Trunc(static_cast<double>(f.q) / f.N * R0), r = Trunc(static_cast<double>(f.q) / f.N * r0);
    // The centre is the area's integer midpoint, not xc and yc.
    const int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    static const int outer[] = {359, 71, 143, 215, 287, 359};
    static const int inner[] = {35, 107, 179, 251, 323};
    std::vector<POINT> points;
    // 11 points alternate outer and inner; the first and last outer entries are the same degree,
    // which closes the outline. The sine and cosine tables are indexed by those degree values.
    for (int i = 0; i < 11; ++i) {
        const int degree = i % 2 == 0 ? outer[i / 2] : inner[i / 2];
        const int radius = i % 2 == 0 ? R : r;
        points.push_back(P(cx + radius * cosine[degree], cy + radius * sine[degree]));
    }
    s.out.CopyThrough(PolygonRegionWithin(points, area));
}

void Circles(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, q = f.q;
    // Four ellipses are centred on the quadrant centres, with radii q * W / N / 4 by q * H / N /
    // 4. At q = N each is about inscribed in its quadrant.
    const int sx = Trunc(W / static_cast<double>(f.N) / 4), sy = Trunc(H / static_cast<double>(f.N) / 4);
    QRegion path;
    for (const auto& [cx, cy] : {std::pair{x0 + W / 4.0, y0 + H / 4.0}, std::pair{x0 + W / 2.0 + W / 4.0, y0 + H / 4.0},
                                std::pair{x0 + W / 4.0, y0 + H / 2.0 + H / 4.0},
                                std::pair{x0 + W / 2.0 + W / 4.0, y0 + H / 2.0 + H / 4.0}})
        path = path.xored(EllipseRegionWithin(cx - q * sx, cy - q * sy, cx + q * sx, cy + q * sy, s.area));
    s.out.CopyThrough(path);
}

void Heart(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int q = f.q;
    const int m = std::min(f.W, f.H);
    // With a shorter side of 480 and N = 12: u = 40 and halfU = 20, so at q = 6 the left lobe
    // spans cx - 220 to cx + 20 and cy ± 120.
    const int u = Trunc(static_cast<double>(m) / f.N);
    const int cx = Trunc(f.xc), cy = Trunc(f.yc);
    const double halfU = u / 2.0;
    const QRegion left = EllipseRegionWithin(cx + halfU - q * u, cy - q * halfU, cx + halfU, cy + q * halfU, s.area);
    const QRegion right = EllipseRegionWithin(cx - halfU, cy - q * halfU, cx - halfU + q * u, cy + q * halfU, s.area);
    const QRegion tip = PolygonRegion(
        {P(cx + halfU - q * u, cy), P(cx - halfU + q * u, cy), P(cx, cy + std::tan(1.0471976f) * f.k * u)});
    s.out.CopyThrough(left.united(right).united(tip));
}

void Eye(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int m = std::min(f.W, f.H);
    const int u = Trunc(1.5 * m / f.N);
    const int cx = Trunc(f.xc), cy = Trunc(f.yc);
    const int d = f.q * u;
    // The radius is d divided by a sine, so it is at least d. The circles sit d below and d above
    // the centre, and their intersection is a lens whose half-height is r - d.
    const double r = d / std::sin(0.7853981f);
    const QRegion lower = EllipseRegionWithin(cx - r, cy + d - r, cx + r, cy + d + r, s.area);
    const QRegion upper = EllipseRegionWithin(cx - r, cy - d - r, cx + r, cy - d + r, s.area);
    s.out.CopyThrough(lower.intersected(upper));
}

void Circle(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int m = std::min(f.W, f.H);
    // The radius is q * min / 1.5 / N. With a shorter side of 480 and N = 12: u = 26, so at q = 12
    // the radius is 312, past half the short side; only the area's rows are built.
    const int u = Trunc(m / 1.5 / f.N);
    const int cx = Trunc(f.xc), cy = Trunc(f.yc);
    const int q = f.q;
    s.out.CopyThrough(EllipseRegionWithin(cx - q * u, cy - q * u, cx + q * u, cy + q * u, s.area));
}

// ---- Transitions that move or blend the outgoing picture

// A moves up and off.
void Slide(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int hs = Trunc(static_cast<double>(f.H) / f.N);
    // Writes A into B's DC: A, shifted up by q * hs, fills the top (N - q) * hs rows, and B stays
    // below. With H = 480 and N = 12: hs = 40, so at q = 3 the rows from y0 + 120 land at y0. B's
    // DC is left changed.
    s.source.BitBlt(f.x0, f.y0, f.W, (f.N - f.q) * hs, s.dest, f.x0, f.y0 + f.q * hs);
    s.out.CopyArea();
}

void SlideUpCentre(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, N = f.N, q = f.q;
    const int hs = Trunc(static_cast<double>(f.H) / N), ws = Trunc((W - 40) / static_cast<double>(N) / 2);
    // As in Slide, A moves up, and it is also squeezed by q * ws from each side, where ws leaves
    // 40 pixels over the N steps.
    s.source.StretchBlt(x0 + q * ws, y0, W - 2 * q * ws, (N - q) * hs, s.dest, x0, y0 + q * hs, W, (N - q) * hs);
    s.out.CopyArea();
}

void ShrinkIn(const PassStep& s, int)
{
    const Frame& f = s.f;
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, k = f.k, q = f.q, half = f.half;
    const int hs = Trunc((W - 20) / static_cast<double>(half) / 2);
    const int vs = Trunc((H - 30) / static_cast<double>(half) / 2);
    // In the first half, A is squeezed sideways toward the centre at full height, and B shows at
    // the sides. In the second half, A becomes a 10-pixel column at xc that shrinks by j * vs from
    // top and bottom. Both write A into B's DC before the copy.
    if (k < half) {
        s.source.StretchBlt(x0 + q * hs, y0, W - 2 * q * hs, H, s.dest, x0, y0, W, H);
    } else {
        const int j = k - half + 1;
        s.source.StretchBlt(Trunc(f.xc - 5), y0 + j * vs, 10, H - 2 * j * vs, s.dest, x0, y0, W, H);
    }
    s.out.CopyArea();
}

// Only the low byte of the alpha counts.
void Fade(const PassStep& s, int)
{
    const Frame& f = s.f;
    // The alpha is q * 255 / N: with N = 12, q = 6 gives 127 and q = 12 gives 255, when B is
    // opaque. B is blended straight onto dest, with no clip and no copy.
    const auto alpha = static_cast<std::uint8_t>(Trunc(f.q * 255.0 / f.N) & 0xFF);
    s.dest.AlphaBlend(f.x0, f.y0, f.W, f.H, s.source, f.x0, f.y0, f.W, f.H, alpha);
}

// ---- The table

// One row per catalogue transition, in identifier order: the identifier is
// the row (stored on timeline items and in project files, so rows are never
// reordered or removed). Rows without a drawing function are kept for old
// projects but neither offered nor drawn. Names are compared exactly; some
// use the full-width comma U+FF0C where others use ','.
struct VideoPassRow {
    int id;
    const char* name;
    PassDrawer draw;
    int variant;
};

// Each row passes its variant to its drawer; rows 12 and 53 share Star and differ only by name.
constexpr std::array<VideoPassRow, 60> kVideoPasses{{
    {0, "擦除 宽向下", nullptr, 0},
    {1, "擦除 宽向右", nullptr, 0},
    {2, "擦除 窄向下", nullptr, 0},
    {3, "擦除 窄向右", nullptr, 0},
    {4, "擦除 正常向下", nullptr, 0},
    {5, "擦除 正常向右", nullptr, 0},
    {6, "Split,Vertical", Split, kVertical},
    {7, "Split,Horizontal", Split, kHorizontal},
    {8, "Fade", Fade, 0},
    {9, "Diagonal,Box Out", DiagonalBoxOut, 0},
    {10, "Diagonal,Cross Out", DiagonalCrossOut, 0},
    {11, "Diagonal,Down Right", DiagonalDownRight, 0},
    {12, "Stars,5 Points", Star, 0},
    {13, "Circles", Circles, 0},
    {14, "翻转", nullptr, 0},
    {15, "粉碎 右边", nullptr, 0},
    {16, "粉碎 右上", nullptr, 0},
    {17, "粉碎 中间", nullptr, 0},
    {18, "粉碎 左上", nullptr, 0},
    {19, "滚动", nullptr, 0},
    {20, "Bow Tie,Vertical", BowTie, kVertical},
    {21, "Bow Tie,Horizontal", BowTie, kHorizontal},
    {22, "Slide", Slide, 0},
    {23, "Slide,Up Center", SlideUpCentre, 0},
    {24, "Rectangle", Rectangle, 0},
    {25, "卷页 右上", nullptr, 0},
    {26, "卷页 左上", nullptr, 0},
    {27, "Zig Zag,Vertical", ZigZagVertical, 0},
    {28, "Zig Zag,Horizontal", ZigZagHorizontal, 0},
    {29, "Diamond", Diamond, 0},
    {30, "Inset,Up Right", Inset, kFromLeft | kFromBottom},
    {31, "Inset,Down Right", Inset, kFromLeft | kFromTop},
    {32, "Inset,Up Left", Inset, kFromRight | kFromBottom},
    {33, "Inset,Down Left", Inset, kFromRight | kFromTop},
    {34, "Checkerboard,Across", Checkerboard, 0},
    {35, "Sweep,In", SweepIn, 0},
    {36, "Sweep,Up", SweepUp, 0},
    {37, "Sweep,Out", SweepOut, 0},
    {38, "Wheel,4 Spokes", Wheel, 0},
    {39, "扇形 朝内", nullptr, 0},
    {40, "Fan,Up", FanUp, 0},
    {41, "扇形 朝外", nullptr, 0},
    {42, "Iris", Iris, 0},
    {43, "Shrink,In", ShrinkIn, 0},
    {44, "锁眼形", nullptr, 0},
    {45, "Filled V,Up", FilledVVertical, kUp},
    {46, "Filled V,Down", FilledVVertical, kDown},
    {47, "Filled V,Right", FilledVHorizontal, kRight},
    {48, "Filled V,Left", FilledVHorizontal, kLeft},
    {49, "Bars", Bars, 0},
    {50, "像素化", nullptr, 0},
    {51, "消隐", nullptr, 0},
    {52, "Heart", Heart, 0},
    {53, "Star,5 Points", Star, 0},
    {54, "旋风", nullptr, 0},
    {55, "旋转", nullptr, 0},
    {56, "Eye", Eye, 0},
    {57, "Circle", Circle, 0},
    {58, "Reveal,Down", Reveal, kVertical},
    {59, "Reveal,Right", Reveal, kHorizontal},
}};

// Checked at compile time by the static_assert below, so a row placed out of order stops the
// build.
constexpr bool RowsInIdentifierOrder()
{
    for (std::size_t i = 0; i < kVideoPasses.size(); ++i)
        if (kVideoPasses[i].id != static_cast<int>(i))
            return false;
    return true;
}
static_assert(RowsInIdentifierOrder(), "a transition's identifier is its row");

// Built at compile time, so VideoPassNames is indexed by identifier just as kVideoPasses is.
constexpr std::array<const char*, kVideoPasses.size()> NamesOf()
{
    std::array<const char*, kVideoPasses.size()> names{};
    for (std::size_t i = 0; i < kVideoPasses.size(); ++i)
        names[i] = kVideoPasses[i].name;
    return names;
}

// Any identifier outside 0 to 59 gives null, and IsHiddenVideoPass and IsDrawnVideoPass both
// answer false for it.
const VideoPassRow* RowOf(int id)
{
    if (id < 0 || id >= static_cast<int>(kVideoPasses.size()))
        return nullptr;
    return &kVideoPasses[static_cast<std::size_t>(id)];
}

}  // namespace

namespace catalogue {
constinit const std::array<const char*, 60> VideoPassNames = NamesOf();
}  // namespace catalogue

bool IsHiddenVideoPass(int id)
{
    const VideoPassRow* row = RowOf(id);
    return row && !row->draw;
}

bool IsDrawnVideoPass(int id)
{
    const VideoPassRow* row = RowOf(id);
    return row && row->draw;
}

void DrawVideoPass(CDC& dest, CDC& source, const RECT& frameRect, const RECT& area, int transitionIndex, int N, int k)
{
    (void)frameRect;  // passed along by the callers; the geometry is the area's
    // Hidden or out-of-range identifiers and an empty area leave dest as it was.
    if (!IsDrawnVideoPass(transitionIndex) || area.IsEmpty())
        return;
    // Made before any clipping, so every clip change a drawer makes is undone when out leaves
    // scope, on the early return too.
    PassPainter out(dest, source, area);
    if (N < 4) {
        // Too few steps for the shapes (they divide by N / 2 and N / 4): B whole.
        out.CopyArea();
        return;
    }
    // Since q = k + 1, the last step k = N - 1 draws with q = N, the full extent in most drawers.
    const Frame f{area.left, area.top, area.Width(), area.Height(), N, k, k + 1, N / 2, N / 4,
                  area.left + area.Width() / 2.0, area.top + area.Height() / 2.0};
    // The row is not null here, because IsDrawnVideoPass passed above.
    const VideoPassRow& row = *RowOf(transitionIndex);
    row.draw(PassStep{out, dest, source, f, area}, row.variant);
}

namespace {

CMemoryBitmap MakeSideB(const RECT& frameRect)
{
    // B is black and frame-sized, so whatever a drawer copies from outside pictureRect is black.
    return CMemoryBitmap(frameRect.Width(), frameRect.Height(), RGB(0, 0, 0));
}

}  // namespace

void DrawPassOverPicture(CDC& dest, const BITMAPINFOHEADER& header, const std::uint8_t* frame, const RECT& frameRect,
                         const RECT& pictureRect, const std::string& picturePath, int transitionIndex, int N, int k)
{
    // A is the picture file drawn into dest; B is the given frame drawn into pictureRect of a
    // black bitmap.
    dest.DrawPictureFile(picturePath, pictureRect);
    CMemoryBitmap b = MakeSideB(frameRect);
    b.DC().DrawDib(pictureRect, header, frame);
    DrawVideoPass(dest, b.DC(), frameRect, pictureRect, transitionIndex, N, k);
}

void DrawPassOverColour(CDC& dest, const BITMAPINFOHEADER& header, const std::uint8_t* frame, const RECT& frameRect,
                        const RECT& pictureRect, COLORREF colour, int transitionIndex, int N, int k)
{
    // A is a solid colour filled into dest; B is the given frame, as in DrawPassOverPicture.
    dest.FillSolidRect(pictureRect, colour);
    CMemoryBitmap b = MakeSideB(frameRect);
    b.DC().DrawDib(pictureRect, header, frame);
    DrawVideoPass(dest, b.DC(), frameRect, pictureRect, transitionIndex, N, k);
}

void DrawPassToPicture(CDC& dest, const std::string& picturePath, const RECT& frameRect, const RECT& pictureRect,
                       int transitionIndex, int N, int k)
{
    // Dest must already hold A; only B is built here, from the picture file.
    CMemoryBitmap b = MakeSideB(frameRect);
    b.DC().DrawPictureFile(picturePath, pictureRect);
    DrawVideoPass(dest, b.DC(), frameRect, pictureRect, transitionIndex, N, k);
}

void DrawPassToColour(CDC& dest, COLORREF colour, const RECT& frameRect, const RECT& pictureRect, int transitionIndex,
                      int N, int k)
{
    // Dest must already hold A; B is the colour filled over pictureRect, with black around it.
    CMemoryBitmap b = MakeSideB(frameRect);
    b.DC().FillSolidRect(pictureRect, colour);
    DrawVideoPass(dest, b.DC(), frameRect, pictureRect, transitionIndex, N, k);
}
