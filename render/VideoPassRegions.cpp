#include "render/VideoPassRegions.h"

#include "platform/Region.h"

#include <QPainterPath>

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

namespace passregions {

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

}  // namespace passregions
