#pragma once
// The regions the transitions copy through: rectangles, polygons and ellipses
// in the clip regions' integer coordinates, built as CRgn builds them, and the
// variants that build only the rows inside the transition's area.
#include "platform/WinTypes.h"

#include <QPolygon>
#include <QRegion>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace passregions {

// A vertex; coordinates are truncated toward zero when the vertex is formed.
inline POINT P(double x, double y)
{
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}
inline int Trunc(double v)
{
    return static_cast<int>(v);
}

// Alternate-fill polygon regions.
QRegion PolygonRegion(std::initializer_list<POINT> points);
QRegion PolygonRegion(const std::vector<POINT>& points);
// The rectangle between two corners given in any order.
QRegion RectRegion(int left, int top, int right, int bottom);

// A polygon's region (alternate fill) within `area`, equal to the part of
// PolygonRegion inside it, at the cost of the area's rows only.
QRegion PolygonRegionWithin(const QPolygon& polygon, const RECT& area);
QRegion PolygonRegionWithin(const std::vector<POINT>& points, const RECT& area);
// CRgn::CreateEllipticRgn's region for the truncated box, within `area`.
QRegion EllipseRegionWithin(double left, double top, double right, double bottom, const RECT& area);

}  // namespace passregions
