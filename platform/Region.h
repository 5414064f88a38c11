#pragma once
// GDI-like regions over QRegion: rectangles, polygons (alternate or winding
// fill), ellipses, and their combinations. Regions are hard edged.
#include "platform/WinTypes.h"

#include <QRegion>

#include <span>

enum RegionCombine { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum PolygonFillMode { ALTERNATE = 1, WINDING = 2 };
// Results of region operations, as GDI reports them.
enum RegionKind { REGION_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

class CRgn {
public:
    CRgn() = default;
    explicit CRgn(const QRegion& region) : m_region(region) {}

    // Right and bottom exclusive.
    bool CreateRectRgn(int left, int top, int right, int bottom);
    bool CreatePolygonRgn(std::span<const POINT> points, int fillMode);
    // The ellipse inscribed in left..right x top..bottom.
    bool CreateEllipticRgn(int left, int top, int right, int bottom);
    // this = a (mode) b; returns the kind of the result.
    int CombineRgn(const CRgn& a, const CRgn& b, int mode);
    void DeleteObject() { m_region = QRegion(); }

    bool PtInRegion(int x, int y) const { return m_region.contains(QPoint(x, y)); }
    bool IsEmpty() const { return m_region.isEmpty(); }
    RECT GetRgnBox() const;
    const QRegion& Region() const { return m_region; }

    static QRegion Combine(const QRegion& a, const QRegion& b, int mode);
    static int KindOf(const QRegion& region);

private:
    QRegion m_region;
};
