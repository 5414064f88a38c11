/*
 * Builds GDI-style regions as QRegion values and combines them with GDI's modes and result kinds.
 * Each Create call replaces the held region, and an empty or inverted rectangle gives the empty
 * region rather than a failure.
 */
#include "platform/Region.h"

#include <QPolygon>

bool CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    // Exclusive right and bottom: (2, 3, 5, 7) gives a 3 x 4 region whose top-left is (2, 3).
    m_region = right <= left || bottom <= top ? QRegion() : QRegion(left, top, right - left, bottom - top);
    return true;
}

bool CRgn::CreatePolygonRgn(std::span<const POINT> points, int fillMode)
{
    if (points.size() < 3) {
        m_region = QRegion();
        // One or two points give the empty region and true; only an empty list gives false.
        return !points.empty();
    }
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const POINT& p : points)
        polygon.append(QPoint(p.x, p.y));
    // Any fill mode other than WINDING uses the odd-even rule.
    m_region = QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return true;
}

bool CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) {
        m_region = QRegion();
        return true;
    }
    m_region = QRegion(QRect(left, top, right - left, bottom - top), QRegion::Ellipse);
    return true;
}

QRegion CRgn::Combine(const QRegion& a, const QRegion& b, int mode)
{
    switch (mode) {
    case RGN_AND: return a.intersected(b);
    case RGN_OR: return a.united(b);
    case RGN_XOR: return a.xored(b);
    case RGN_DIFF: return a.subtracted(b);
    // RGN_COPY and any unknown mode return `a` unchanged and ignore `b`.
    default: return a;
    }
}

int CRgn::KindOf(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    // A region that is exactly one rectangle counts as simple.
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CRgn::CombineRgn(const CRgn& a, const CRgn& b, int mode)
{
    // A mode out of range leaves the held region as it was.
    if (mode < RGN_AND || mode > RGN_COPY)
        return REGION_ERROR;
    m_region = Combine(a.m_region, b.m_region, mode);
    return KindOf(m_region);
}

RECT CRgn::GetRgnBox() const
{
    const QRect r = m_region.boundingRect();
    if (r.isEmpty())
        return {};
    // QRect's right() and bottom() are inclusive, hence the + 1 to give GDI's exclusive edges.
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}
