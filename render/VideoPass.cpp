#include "render/VideoPass.h"

#include "platform/Region.h"
#include "render/AngleTables.h"
#include "render/Catalogues.h"

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

// Vertex coordinates are truncated toward zero when the vertex is formed.
POINT P(double x, double y)
{
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

int Trunc(double v)
{
    return static_cast<int>(v);
}

QRegion PolygonRegion(std::initializer_list<POINT> points)
{
    CRgn rgn;
    rgn.CreatePolygonRgn(std::span<const POINT>(points.begin(), points.size()), ALTERNATE);
    return rgn.Region();
}

QRegion PolygonRegion(const std::vector<POINT>& points)
{
    CRgn rgn;
    rgn.CreatePolygonRgn(points, ALTERNATE);
    return rgn.Region();
}

QRegion RectRegion(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    CRgn rgn;
    rgn.CreateRectRgn(left, top, right, bottom);
    return rgn.Region();
}

// A polygon's region (alternate fill) within the transition's area: only the
// area is ever copied, and the curves grow far past the frame (the eye's
// circles, the star at its last steps), where Qt's polygon regions would
// spend a row of work on every row of the shape. Filled as Qt fills them: an
// edge covers the rows from its upper end to the row above its lower end,
// crossing each at the smallest whole x at or right of it; a row's crossings,
// sorted, pair up into spans. Rows with the same spans form one band.
QRegion PolygonRegionWithin(const QPolygon& polygon, const RECT& area)
{
    const int n = static_cast<int>(polygon.size());
    if (n < 3 || area.IsEmpty())
        return {};
    struct Edge {
        int top, bottom;         // rows top .. bottom - 1
        std::int64_t x, dx, dy;  // the upper end's x and the run per rise
    };
    std::vector<Edge> edges;
    edges.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        QPoint a = polygon[i], b = polygon[(i + 1) % n];
        if (a.y() == b.y())
            continue;
        if (a.y() > b.y())
            std::swap(a, b);
        if (b.y() <= area.top || a.y() >= area.bottom)
            continue;
        edges.push_back({a.y(), b.y(), a.x(), static_cast<std::int64_t>(b.x()) - a.x(), b.y() - a.y()});
    }
    const int rows = area.Height();
    // Crossings per row, counted first so that one array holds them all.
    std::vector<int> start(static_cast<std::size_t>(rows) + 1, 0);
    for (const Edge& e : edges)
        for (int y = std::max(e.top, area.top); y < std::min(e.bottom, area.bottom); ++y)
            ++start[y - area.top + 1];
    for (int r = 0; r < rows; ++r)
        start[r + 1] += start[r];
    std::vector<int> crossings(static_cast<std::size_t>(start[rows]));
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (const Edge& e : edges) {
        for (int y = std::max(e.top, area.top); y < std::min(e.bottom, area.bottom); ++y) {
            // ceil(x + (y - top) * dx / dy), dy > 0
            const std::int64_t num = (y - e.top) * e.dx;
            const std::int64_t q = num >= 0 ? (num + e.dy - 1) / e.dy : -((-num) / e.dy);
            crossings[fill[y - area.top]++] = static_cast<int>(e.x + q);
        }
    }
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> spans, above;
    std::size_t bandStart = 0;
    for (int r = 0; r < rows; ++r) {
        int* first = crossings.data() + start[r];
        int* last = crossings.data() + start[r + 1];
        std::sort(first, last);
        spans.clear();
        for (int* c = first; c + 1 < last; c += 2) {
            const int left = std::max(c[0], area.left), right = std::min(c[1], area.right);
            if (left >= right)
                continue;
            if (!spans.empty() && spans.back().second >= left)
                spans.back().second = std::max(spans.back().second, right);
            else
                spans.emplace_back(left, right);
        }
        if (!spans.empty() && spans == above) {
            for (std::size_t i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(rects[i].bottom() + 1);
            continue;
        }
        bandStart = rects.size();
        for (const auto& [left, right] : spans)
            rects.emplace_back(left, area.top + r, right - left, 1);
        above = spans;
    }
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

QRegion PolygonRegionWithin(const std::vector<POINT>& points, const RECT& area)
{
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const POINT& p : points)
        polygon.append(QPoint(p.x, p.y));
    return PolygonRegionWithin(polygon, area);
}

// CRgn::CreateEllipticRgn's region (the outline Qt flattens an ellipse to),
// inside the area's rows only.
QRegion EllipseRegionWithin(double left, double top, double right, double bottom, const RECT& area)
{
    const int l = Trunc(left), t = Trunc(top), r = Trunc(right), b = Trunc(bottom);
    if (r <= l || b <= t)
        return {};
    QPainterPath path;
    path.addEllipse(l, t, r - l, b - t);
    return PolygonRegionWithin(path.toSubpathPolygons().at(0).toPolygon(), area);
}

// The geometry every transition shares.
struct Frame {
    int x0, y0, W, H, N, k, q, half, quarter;
    double xc, yc;
};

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
        const CRgn rgn(shape);
        m_dest.ExtSelectClipRgn(&rgn, mode);
        CopyArea();
    }
    // Copies B onto A in the band, without a shape.
    void CopyBand(int left, int top, int width, int height)
    {
        m_dest.BitBlt(left, top, width, height, m_source, left, top);
    }
    void CopyArea() { CopyBand(m_area.left, m_area.top, m_area.Width(), m_area.Height()); }

private:
    CDC& m_dest;
    CDC& m_source;
    RECT m_area;
    std::optional<QRegion> m_entryClip;
};

void DrawRectanglesAndBars(PassPainter& out, CDC& dest, CDC& source, const Frame& f, int id)
{
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, N = f.N, q = f.q;
    (void)dest;
    (void)source;
    switch (id) {
    case 6: {  // Split,Vertical
        const int w = Trunc(static_cast<double>(W) / N);
        out.CopyBand(Trunc(x0 + (N - q) * w / 2.0), y0, q * w, H);
        break;
    }
    case 7: {  // Split,Horizontal
        const int h = Trunc(static_cast<double>(H) / N);
        out.CopyBand(x0, Trunc(y0 + (N - q) * h / 2.0), W, q * h);
        break;
    }
    case 24: {  // Rectangle
        const int sx = Trunc(W / static_cast<double>(N) / 2), sy = Trunc(H / static_cast<double>(N) / 2);
        const POINT a = P(f.xc - q * sx, f.yc - q * sy), b = P(f.xc + q * sx, f.yc + q * sy);
        out.CopyThrough(RectRegion(a.x, a.y, b.x, b.y));
        break;
    }
    case 30: case 31: case 32: case 33: {  // Inset, from a corner
        const int ws = Trunc(static_cast<double>(W) / N), hs = Trunc(static_cast<double>(H) / N);
        const bool fromLeft = id == 30 || id == 31, fromTop = id == 31 || id == 33;
        const int left = fromLeft ? x0 : x0 + W - q * ws, right = fromLeft ? x0 + q * ws : x0 + W;
        const int top = fromTop ? y0 : y0 + H - q * hs, bottom = fromTop ? y0 + q * hs : y0 + H;
        out.CopyThrough(RectRegion(left, top, right, bottom));
        break;
    }
    case 34: {  // Checkerboard,Across
        const int rh = Trunc(H / 10.0), cw = Trunc(W / 12.0), st = Trunc(W / static_cast<double>(N) / 12);
        QRegion path;
        for (int r = 0; r < 10; ++r) {
            const int top = y0 + r * rh, bottom = y0 + (r + 1) * rh;
            for (int c = 0; c < 12; ++c) {
                const int left = (r % 2 == 0 ? x0 : x0 + cw) + 2 * c * cw;
                path = path.xored(RectRegion(left, top, left + 2 * q * st, bottom));
            }
            if (r % 2 == 1 && f.k > f.half - 1)
                path = path.xored(RectRegion(x0, top, x0 + 2 * (f.k - f.half + 1) * st, bottom));
        }
        out.CopyThrough(path);
        break;
    }
    case 42: {  // Iris: B everywhere but the four corner rectangles
        const int sx = Trunc(W / static_cast<double>(N) / 2), sy = Trunc(H / static_cast<double>(N) / 2);
        const POINT in0 = P(f.xc - q * sx, f.yc - q * sy), in1 = P(f.xc + q * sx, f.yc + q * sy);
        QRegion corners;
        corners = corners.xored(RectRegion(x0, y0, in0.x, in0.y));
        corners = corners.xored(RectRegion(x0 + W, y0, in1.x, in0.y));
        corners = corners.xored(RectRegion(x0, y0 + H, in0.x, in1.y));
        corners = corners.xored(RectRegion(x0 + W, y0 + H, in1.x, in1.y));
        out.CopyThrough(corners, RGN_DIFF);
        break;
    }
    case 49: {  // Bars
        const int bh = Trunc(H / 10.0);
        const int st = std::max(1, Trunc(bh / static_cast<double>(N)));
        // The bars are united: once a raised growth makes a bar reach the next
        // one, the overlap must stay covered rather than cancel out.
        QRegion bars;
        for (int j = 0; j < 10; ++j)
            bars = bars.united(RectRegion(x0, y0 + j * bh, x0 + W, y0 + j * bh + q * st));
        out.CopyThrough(bars);
        break;
    }
    case 58: {  // Reveal,Down
        const int hs = Trunc(static_cast<double>(H) / N);
        out.CopyThrough(RectRegion(x0, y0, x0 + W, y0 + q * hs));
        break;
    }
    case 59: {  // Reveal,Right
        const int ws = Trunc(static_cast<double>(W) / N);
        out.CopyThrough(RectRegion(x0, y0, x0 + q * ws, y0 + H));
        break;
    }
    default: break;
    }
}

void DrawPolygons(PassPainter& out, const Frame& f, int id)
{
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, N = f.N, k = f.k, q = f.q, half = f.half;
    const double xc = f.xc, yc = f.yc;
    switch (id) {
    case 9: {  // Diagonal,Box Out
        const int sx = Trunc(W / static_cast<double>(N) / 2), sy = Trunc(H / static_cast<double>(N) / 2);
        const QRegion diamond = PolygonRegion({P(xc, y0 + q * sy), P(x0 + W - q * sx, yc), P(xc, y0 + H - q * sy),
                                               P(x0 + q * sx, yc)});
        const QRegion octagon = PolygonRegion(
            {P(x0, yc - q * sy), P(x0 + W / 2 - q * sx, y0), P(xc + q * sx, y0), P(x0 + W, yc - q * sy),
             P(x0 + W, yc + q * sy), P(xc + q * sx, y0 + H), P(x0 + W / 2 - q * sx, y0 + H), P(x0, yc + q * sy)});
        out.CopyThrough(diamond.xored(octagon));
        break;
    }
    case 10: {  // Diagonal,Cross Out
        const int sx = Trunc(W / static_cast<double>(N) / 2), sy = Trunc(H / static_cast<double>(N) / 2);
        out.CopyThrough(PolygonRegion(
            {P(x0, y0 + q * sy), P(x0, y0), P(x0 + q * sx, y0), P(xc, y0 + (N - q) * sy), P(x0 + W - q * sx, y0),
             P(x0 + W, y0), P(x0 + W, y0 + q * sy), P(xc + q * sx, yc), P(x0 + W, y0 + H - q * sy), P(x0 + W, y0 + H),
             P(x0 + W - q * sx, y0 + H), P(xc, yc + q * sy), P(x0 + q * sx, y0 + H), P(x0, y0 + H),
             P(x0, y0 + H - q * sy), P(x0 + (N - q) * sx, yc)}));
        break;
    }
    case 11: {  // Diagonal,Down Right
        const int sx = Trunc(static_cast<double>(W) / half), sy = Trunc(static_cast<double>(H) / half);
        if (k <= half - 1)
            out.CopyThrough(PolygonRegion({P(x0, y0), P(x0 + q * sx, y0), P(x0, y0 + q * sy)}));
        else
            out.CopyThrough(PolygonRegion({P(x0, y0), P(x0 + W, y0), P(x0 + W, y0 + (k - half + 1) * sy),
                                           P(x0 + (k - half) * sx, y0 + H), P(x0, y0 + H)}));
        break;
    }
    case 20: case 21: {  // Bow Tie
        const int sx = Trunc(W / static_cast<double>(half) / 2), sy = Trunc(H / static_cast<double>(half) / 2);
        const int j = k - half + 1;
        if (id == 20) {
            if (k <= half - 1)
                out.CopyThrough(
                    PolygonRegion({P(xc - q * sx, y0), P(xc + q * sx, y0), P(xc, y0 + q * sy)})
                        .xored(PolygonRegion({P(xc - q * sx, y0 + H), P(xc, y0 + H - q * sy), P(xc + q * sx, y0 + H)})));
            else
                out.CopyThrough(PolygonRegion({P(x0, y0 + j * sy), P(x0, y0), P(x0 + W, y0), P(x0 + W, y0 + j * sy),
                                               P(xc + j * sx, yc), P(x0 + W, y0 + H - j * sy), P(x0 + W, y0 + H),
                                               P(x0, y0 + H), P(x0, y0 + H - j * sy), P(xc - j * sx, yc)}));
        } else {
            if (k <= half - 1)
                out.CopyThrough(
                    PolygonRegion({P(x0, yc - q * sy), P(x0 + q * sx, yc), P(x0, yc + q * sy)})
                        .xored(PolygonRegion({P(x0 + W, yc - q * sy), P(x0 + W - q * sx, yc), P(x0 + W, yc + q * sy)})));
            else
                out.CopyThrough(PolygonRegion({P(x0, y0), P(x0 + j * sx, y0), P(xc, yc - j * sy), P(x0 + W - j * sx, y0),
                                               P(x0 + W, y0), P(x0 + W, y0 + H), P(x0 + W - j * sx, y0 + H),
                                               P(xc, yc + j * sy), P(x0 + j * sx, y0 + H), P(x0, y0 + H)}));
        }
        break;
    }
    case 29: {  // Diamond
        const int sx = (W / half) / 2, sy = (H / half) / 2;
        if (k < half) {
            out.CopyThrough(PolygonRegion({P(xc, yc - q * sy), P(xc + q * sx, yc), P(xc, yc + q * sy), P(xc - q * sx, yc)}));
        } else {
            const int j = k - half;
            out.CopyThrough(PolygonRegion({P(x0, yc - j * sy), P(x0 + W / 2 - j * sx, y0), P(xc + j * sx, y0),
                                           P(x0 + W, yc - j * sy), P(x0 + W, yc + j * sy), P(xc + j * sx, y0 + H),
                                           P(x0 + W / 2 - j * sx, y0 + H), P(x0, yc + j * sy)}));
        }
        break;
    }
    case 35: {  // Sweep,In
        const int t = Trunc(H / 3.0);
        if (H - 2 * t <= 0)
            break;
        const double r = static_cast<double>(W) / (H - 2 * t);
        const int e = Trunc(Trunc((H - t) * r) / static_cast<double>(N));
        out.CopyThrough(PolygonRegion({P(x0, y0), P(x0 + q * e, y0), P(x0, y0 + H - t)})
                            .xored(PolygonRegion({P(x0 + W, y0 + t), P(x0 + W, y0 + H), P(x0 + W - q * e, y0 + H)})));
        break;
    }
    case 36: {  // Sweep,Up
        if (k < half) {
            out.CopyThrough(PolygonRegion(
                {P(x0, y0 + H), P(x0 + W, y0 + H), P(xc, y0 + H - q * (static_cast<double>(H) / half))}));
        } else {
            const int j = k - half + 1;
            const double spread = j * (W / 2.0) / half;
            out.CopyThrough(PolygonRegion({P(x0, y0 + H), P(x0 + W, y0 + H), P(xc + spread, y0), P(xc - spread, y0)}));
        }
        break;
    }
    case 37: {  // Sweep,Out
        const int quarter = f.quarter;
        const int eu = Trunc((W / 2.0) / quarter), es = Trunc((H / 2.0) / quarter);
        if (k < quarter) {
            out.CopyThrough(PolygonRegion({P(x0, y0), P(x0, yc), P(x0 + q * eu, y0)})
                                .xored(PolygonRegion({P(x0 + W - q * eu, y0), P(x0 + W, y0), P(x0 + W, yc)})));
        } else if (k < N - quarter) {
            out.CopyThrough(PolygonRegion(
                {P(x0, yc), P(xc, y0 + (k - quarter + 1) * es), P(x0 + W, yc), P(x0 + W, y0), P(x0, y0)}));
        } else {
            const int j = k + quarter - N;
            out.CopyThrough(PolygonRegion({P(x0, yc), P(xc - j * eu, y0 + H), P(xc + j * eu, y0 + H), P(x0 + W, yc),
                                           P(x0 + W, y0), P(x0, y0)}));
        }
        break;
    }
    case 38: {  // Wheel,4 Spokes
        const int sx = Trunc((W / 2.0) / half), sy = Trunc((H / 2.0) / half);
        const POINT c = P(xc, yc);
        if (k < half) {
            out.CopyThrough(PolygonRegion({c, P(x0, yc), P(x0, yc - q * sy), c, P(xc, y0), P(xc + q * sx, y0), c,
                                           P(x0 + W, yc), P(x0 + W, yc + q * sy), c, P(xc, y0 + H),
                                           P(xc - q * sx, y0 + H)}));
        } else {
            const int j = k - half + 1;
            out.CopyThrough(PolygonRegion({c, P(x0, yc), P(x0, y0), P(x0 + j * sx, y0), c, P(xc, y0), P(x0 + W, y0),
                                           P(x0 + W, y0 + j * sy), c, P(x0 + W, yc), P(x0 + W, y0 + H),
                                           P(x0 + W - j * sx, y0 + H), c, P(xc, y0 + H), P(x0, y0 + H),
                                           P(x0, y0 + H - j * sy)}));
        }
        break;
    }
    case 40: {  // Fan,Up
        const float toRadians = 3.1415926f / 180.0f;
        const float a = static_cast<float>(q * (90.0 / N)) * toRadians;
        const float b = static_cast<float>((N - q) * (90.0 / N)) * toRadians;
        const double reach = std::tan(a) * H;
        const int xl = Trunc(xc - reach);
        if (xl >= x0) {
            out.CopyThrough(PolygonRegion({P(xc, y0), P(xl, y0 + H), P(xc + reach, y0 + H)}));
        } else {
            const double side = y0 + std::tan(b) * W / 2.0;
            out.CopyThrough(PolygonRegion({P(xc, y0), P(x0, side), P(x0, y0 + H), P(x0 + W, y0 + H), P(x0 + W, side)}));
        }
        break;
    }
    case 45: case 46: {  // Filled V,Up / Down
        const int vs = Trunc(static_cast<double>(H) / half), hs = Trunc((W / 2.0) / half);
        const int j = k - half + 1;
        if (id == 45) {
            if (k < half)
                out.CopyThrough(PolygonRegion({P(xc - q * hs, y0 + H), P(xc + q * hs, y0 + H), P(xc, y0 + H - q * vs)}));
            else
                out.CopyThrough(PolygonRegion({P(x0, y0 + H - j * vs), P(x0, y0 + H), P(x0 + W, y0 + H),
                                               P(x0 + W, y0 + H - j * vs), P(xc + j * hs, y0), P(xc - j * hs, y0)}));
        } else {
            if (k < half)
                out.CopyThrough(PolygonRegion({P(xc - q * hs, y0), P(xc + q * hs, y0), P(xc, y0 + q * vs)}));
            else
                out.CopyThrough(PolygonRegion({P(x0, y0 + j * vs), P(x0, y0), P(x0 + W, y0), P(x0 + W, y0 + j * vs),
                                               P(xc + j * hs, y0 + H), P(xc - j * hs, y0 + H)}));
        }
        break;
    }
    case 47: case 48: {  // Filled V,Right / Left
        const int hs = Trunc(static_cast<double>(W) / half), vs = Trunc((H / 2.0) / half);
        const int j = k - half + 1;
        if (id == 47) {
            if (k < half)
                out.CopyThrough(PolygonRegion({P(x0, yc - q * vs), P(x0, yc + q * vs), P(x0 + q * hs, yc)}));
            else
                out.CopyThrough(PolygonRegion({P(x0 + j * hs, y0), P(x0 + W, yc - j * vs), P(x0 + W, yc + j * vs),
                                               P(x0 + j * hs, y0 + H), P(x0, y0 + H), P(x0, y0)}));
        } else {
            if (k < half)
                out.CopyThrough(PolygonRegion({P(x0 + W, yc - q * vs), P(x0 + W, yc + q * vs), P(x0 + W - q * hs, yc)}));
            else
                out.CopyThrough(PolygonRegion({P(x0 + W - j * hs, y0), P(x0, yc - j * vs), P(x0, yc + j * vs),
                                               P(x0 + W - j * hs, y0 + H), P(x0 + W, y0 + H), P(x0 + W, y0)}));
        }
        break;
    }
    case 27: {  // Zig Zag,Vertical
        const int d = Trunc(H / 9.0);
        const int t = Trunc(d / std::tan(0.5235988f));
        const int o = Trunc(W / static_cast<double>(N) / 2);
        const int valleyLeft = Trunc(xc - q * (o + 2)), tipLeft = Trunc(xc + t - q * (o + 2));
        const int valleyRight = Trunc(xc + q * o), tipRight = Trunc(xc + t + q * o);
        std::vector<POINT> points;
        for (int i = 0; i <= 9; ++i)
            points.push_back({i % 2 == 0 ? valleyLeft : tipLeft, y0 + i * d});
        for (int i = 0; i <= 8; ++i)
            points.push_back({i % 2 == 0 ? tipRight : valleyRight, y0 + H - i * d});
        points.push_back({valleyRight, y0});
        out.CopyThrough(PolygonRegion(points));
        break;
    }
    case 28: {  // Zig Zag,Horizontal
        const int d = Trunc(W / 9.0);
        const int t = Trunc(d / std::tan(0.5235988f));
        const int o = Trunc(H / static_cast<double>(N) / 2);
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
        out.CopyThrough(PolygonRegion(points));
        break;
    }
    default: break;
    }
}

void DrawCurves(PassPainter& out, const Frame& f, const RECT& area, int id)
{
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, N = f.N, k = f.k, q = f.q;
    switch (id) {
    case 12: case 53: {  // Stars,5 Points and Star,5 Points
        const double* sine = angles::SineTable();
        const double* cosine = angles::CosineTable();
        const int R0 = Trunc(1.5 * std::min(W, H));
        const int r0 = R0 - Trunc(0.6 * R0);
        const int R = Trunc(static_cast<double>(q) / N * R0), r = Trunc(static_cast<double>(q) / N * r0);
        const int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
        static const int outer[] = {359, 71, 143, 215, 287, 359};
        static const int inner[] = {35, 107, 179, 251, 323};
        std::vector<POINT> points;
        for (int i = 0; i < 11; ++i) {
            const int degree = i % 2 == 0 ? outer[i / 2] : inner[i / 2];
            const int radius = i % 2 == 0 ? R : r;
            points.push_back(P(cx + radius * cosine[degree], cy + radius * sine[degree]));
        }
        out.CopyThrough(PolygonRegionWithin(points, area));
        break;
    }
    case 13: {  // Circles
        const int sx = Trunc(W / static_cast<double>(N) / 4), sy = Trunc(H / static_cast<double>(N) / 4);
        QRegion path;
        for (const auto& [cx, cy] : {std::pair{x0 + W / 4.0, y0 + H / 4.0}, std::pair{x0 + W / 2.0 + W / 4.0, y0 + H / 4.0},
                                    std::pair{x0 + W / 4.0, y0 + H / 2.0 + H / 4.0},
                                    std::pair{x0 + W / 2.0 + W / 4.0, y0 + H / 2.0 + H / 4.0}})
            path = path.xored(EllipseRegionWithin(cx - q * sx, cy - q * sy, cx + q * sx, cy + q * sy, area));
        out.CopyThrough(path);
        break;
    }
    case 52: {  // Heart
        const int m = std::min(W, H);
        const int u = Trunc(static_cast<double>(m) / N);
        const int cx = Trunc(f.xc), cy = Trunc(f.yc);
        const double halfU = u / 2.0;
        const QRegion left = EllipseRegionWithin(cx + halfU - q * u, cy - q * halfU, cx + halfU, cy + q * halfU, area);
        const QRegion right = EllipseRegionWithin(cx - halfU, cy - q * halfU, cx - halfU + q * u, cy + q * halfU, area);
        const QRegion tip = PolygonRegion(
            {P(cx + halfU - q * u, cy), P(cx - halfU + q * u, cy), P(cx, cy + std::tan(1.0471976f) * k * u)});
        out.CopyThrough(left.united(right).united(tip));
        break;
    }
    case 56: {  // Eye
        const int m = std::min(W, H);
        const int u = Trunc(1.5 * m / N);
        const int cx = Trunc(f.xc), cy = Trunc(f.yc);
        const int d = q * u;
        const double r = d / std::sin(0.7853981f);
        const QRegion lower = EllipseRegionWithin(cx - r, cy + d - r, cx + r, cy + d + r, area);
        const QRegion upper = EllipseRegionWithin(cx - r, cy - d - r, cx + r, cy - d + r, area);
        out.CopyThrough(lower.intersected(upper));
        break;
    }
    case 57: {  // Circle
        const int m = std::min(W, H);
        const int u = Trunc(m / 1.5 / N);
        const int cx = Trunc(f.xc), cy = Trunc(f.yc);
        out.CopyThrough(EllipseRegionWithin(cx - q * u, cy - q * u, cx + q * u, cy + q * u, area));
        break;
    }
    default: break;
    }
}

// Transitions that move or blend the outgoing picture.
void DrawMoving(PassPainter& out, CDC& dest, CDC& source, const Frame& f, int id)
{
    const int x0 = f.x0, y0 = f.y0, W = f.W, H = f.H, N = f.N, k = f.k, q = f.q, half = f.half;
    switch (id) {
    case 22: {  // Slide: A moves up and off
        const int hs = Trunc(static_cast<double>(H) / N);
        source.BitBlt(x0, y0, W, (N - q) * hs, dest, x0, y0 + q * hs);
        out.CopyArea();
        break;
    }
    case 23: {  // Slide,Up Center
        const int hs = Trunc(static_cast<double>(H) / N), ws = Trunc((W - 40) / static_cast<double>(N) / 2);
        source.StretchBlt(x0 + q * ws, y0, W - 2 * q * ws, (N - q) * hs, dest, x0, y0 + q * hs, W, (N - q) * hs);
        out.CopyArea();
        break;
    }
    case 43: {  // Shrink,In
        const int hs = Trunc((W - 20) / static_cast<double>(half) / 2);
        const int vs = Trunc((H - 30) / static_cast<double>(half) / 2);
        if (k < half) {
            source.StretchBlt(x0 + q * hs, y0, W - 2 * q * hs, H, dest, x0, y0, W, H);
        } else {
            const int j = k - half + 1;
            source.StretchBlt(Trunc(f.xc - 5), y0 + j * vs, 10, H - 2 * j * vs, dest, x0, y0, W, H);
        }
        out.CopyArea();
        break;
    }
    case 8: {  // Fade: only the low byte of the alpha counts
        const auto alpha = static_cast<std::uint8_t>(Trunc(q * 255.0 / N) & 0xFF);
        dest.AlphaBlend(x0, y0, W, H, source, x0, y0, W, H, alpha);
        break;
    }
    default: break;
    }
}

}  // namespace

bool IsDrawnVideoPass(int id)
{
    return id >= 6 && id <= 59 && !IsHiddenVideoPass(id);
}

void DrawVideoPass(CDC& dest, CDC& source, const RECT& frameRect, const RECT& area, int transitionIndex, int N, int k)
{
    (void)frameRect;  // passed along by the callers; the geometry is the area's
    if (!IsDrawnVideoPass(transitionIndex) || area.IsEmpty())
        return;
    PassPainter out(dest, source, area);
    if (N < 4) {
        // Too few steps for the shapes (they divide by N / 2 and N / 4): B whole.
        out.CopyArea();
        return;
    }
    const Frame f{area.left, area.top, area.Width(), area.Height(), N, k, k + 1, N / 2, N / 4,
                  area.left + area.Width() / 2.0, area.top + area.Height() / 2.0};
    switch (transitionIndex) {
    case 6: case 7: case 24: case 30: case 31: case 32: case 33: case 34: case 42: case 49: case 58: case 59:
        DrawRectanglesAndBars(out, dest, source, f, transitionIndex);
        break;
    case 12: case 13: case 52: case 53: case 56: case 57:
        DrawCurves(out, f, area, transitionIndex);
        break;
    case 8: case 22: case 23: case 43:
        DrawMoving(out, dest, source, f, transitionIndex);
        break;
    default:
        DrawPolygons(out, f, transitionIndex);
        break;
    }
}

namespace {

CMemoryBitmap MakeSideB(const RECT& frameRect)
{
    return CMemoryBitmap(frameRect.Width(), frameRect.Height(), RGB(0, 0, 0));
}

}  // namespace

void DrawPassOverPicture(CDC& dest, const BITMAPINFOHEADER& header, const std::uint8_t* frame, const RECT& frameRect,
                         const RECT& pictureRect, const std::string& picturePath, int transitionIndex, int N, int k)
{
    dest.DrawPictureFile(picturePath, pictureRect);
    CMemoryBitmap b = MakeSideB(frameRect);
    b.DC().DrawDib(pictureRect, header, frame);
    DrawVideoPass(dest, b.DC(), frameRect, pictureRect, transitionIndex, N, k);
}

void DrawPassOverColour(CDC& dest, const BITMAPINFOHEADER& header, const std::uint8_t* frame, const RECT& frameRect,
                        const RECT& pictureRect, COLORREF colour, int transitionIndex, int N, int k)
{
    dest.FillSolidRect(pictureRect, colour);
    CMemoryBitmap b = MakeSideB(frameRect);
    b.DC().DrawDib(pictureRect, header, frame);
    DrawVideoPass(dest, b.DC(), frameRect, pictureRect, transitionIndex, N, k);
}

void DrawPassToPicture(CDC& dest, const std::string& picturePath, const RECT& frameRect, const RECT& pictureRect,
                       int transitionIndex, int N, int k)
{
    CMemoryBitmap b = MakeSideB(frameRect);
    b.DC().DrawPictureFile(picturePath, pictureRect);
    DrawVideoPass(dest, b.DC(), frameRect, pictureRect, transitionIndex, N, k);
}

void DrawPassToColour(CDC& dest, COLORREF colour, const RECT& frameRect, const RECT& pictureRect, int transitionIndex,
                      int N, int k)
{
    CMemoryBitmap b = MakeSideB(frameRect);
    b.DC().FillSolidRect(pictureRect, colour);
    DrawVideoPass(dest, b.DC(), frameRect, pictureRect, transitionIndex, N, k);
}
