/*
 * Makes a QImage behave as a GDI-style device context, drawing through one QPainter that stays
 * active on the image for the CDC's whole life. CDC keeps the selected pen, brush and font, the
 * text colours, the current point, an optional clip region in device pixels and a path being
 * recorded. Pen and font changes are turned into painter or QFont state at selection time; shape
 * calls read the rest when they draw. Between BeginPath and EndPath, Rectangle, Ellipse and
 * Polygon build a region instead of drawing, and SelectClipPath turns it into the clip. Block
 * copies write 32-bit scanlines directly, limited to DrawableRegion, and fall back to the painter
 * for other formats.
 */
#include "platform/DeviceContext.h"

#include "platform/PictureFile.h"

#include "platform/Utf16.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QBuffer>
#include <QImageReader>

#include <QPolygon>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The alpha is left at QColor's opaque default; FromQColor drops alpha, so a round trip keeps only
// R, G and B.
QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF FromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

QString DefaultSansFamily()
{
    // Chosen once, on the first call, and reused: DejaVu Sans when installed, otherwise the family
    // of the system's general font.
    static const QString family = [] {
        if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
            return QStringLiteral("DejaVu Sans");
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

// Uses the face only when it is non-empty and installed. A negative lfHeight is the em size in
// pixels, a positive one the whole cell height, and 0 gives 16 px.
QFont FontFromLogFont(const LOGFONTW& lf, bool antialiased)
{
    const QString face = ToQString(lf.FaceName());
    QFont font(!face.isEmpty() && QFontDatabase::hasFamily(face) ? face : DefaultSansFamily());
    font.setStyleStrategy(antialiased ? QFont::PreferAntialias : QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (lf.lfHeight < 0) {
        font.setPixelSize(-lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        // Cell height: scale the em so that ascent + descent matches.
        font.setPixelSize(lf.lfHeight);
        // Worked example: lfHeight 20 first gives a 20 px font; if its ascent + descent is 23, the
        // size becomes 20 * 20 / 23 = 17 px, so the cell comes out near 20.
        const int cell = QFontMetrics(font).ascent() + QFontMetrics(font).descent();
        if (cell > 0)
            font.setPixelSize(std::max(1, lf.lfHeight * lf.lfHeight / cell));
    } else {
        font.setPixelSize(16);
    }
    // A weight of 0 or less keeps the font's default weight; other values are clamped into
    // 100..900 before the cast.
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

// Reads the whole file into memory and decodes it from a buffer, picking the format from the bytes
// and applying the orientation stored in the file. A read or decode failure gives a null QImage.
QImage LoadPictureFile(const std::string& path)
{
    PictureFile::RaiseAllocationLimit();
    QByteArray bytes;
    if (!PictureFile::ReadBytes(path, &bytes, nullptr))
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

// The painter is constructed on m_image, so m_image must be declared before m_painter for the
// initialisers to run in this order. Antialiasing is off so that lines and text land on whole
// pixels.
CDC::CDC(QImage& target) : m_image(target), m_painter(&m_image)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_font = FontFromLogFont(m_logFont);
    ApplyPen();
}

CDC::~CDC() = default;

void CDC::ApplyPen()
{
    // A null pen turns painter stroking off, which also hides the outlines of Ellipse and Polygon.
    if (m_pen.style == PenStyle::Null) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    // Width is at least 1, and flat caps with miter joins make painter-drawn lines stop exactly at
    // their end points. DotLine only affects lines the painter strokes; axis-aligned dotted lines
    // and dotted frames are set pixel by pixel.
    QPen pen(ToQColor(m_pen.color));
    pen.setWidth(std::max(1, m_pen.width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setStyle(m_pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    m_painter.setPen(pen);
}

Pen CDC::SelectPen(const Pen& pen)
{
    // Returns the previous pen so a caller can restore it by selecting it back; the other Select
    // and Set calls below work the same way.
    const Pen old = m_pen;
    m_pen = pen;
    ApplyPen();
    return old;
}

LOGFONTW CDC::SelectFont(const LOGFONTW& font)
{
    const LOGFONTW old = m_logFont;
    m_logFont = font;
    // Rebuilds the QFont on every selection, so measuring and drawing text never convert the
    // LOGFONTW again.
    m_font = FontFromLogFont(font);
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    // The text colour, background colour and background mode are read only by TextOut.
    return std::exchange(m_textColor, color);
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    return std::exchange(m_bkColor, color);
}

int CDC::SetBkMode(int mode)
{
    return std::exchange(m_bkMode, mode);
}

// Right and bottom are exclusive. Filling goes through the painter, so the clip and the world
// transform apply.
void CDC::FillSolidRect(const RECT& r, COLORREF color)
{
    if (r.IsEmpty())
        return;
    m_painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(color));
}

void CDC::FrameRect(const RECT& r)
{
    if (m_pen.style == PenStyle::Null || r.IsEmpty())
        return;
    // The phase carries across sides, so the pattern never restarts at a corner. For a 3 x 3 rect
    // the walk visits (0,0) (1,0) (2,0) (2,1) (2,2) (1,2) (0,2) (0,1) and sets the 1st, 3rd, 5th
    // and 7th of these.
    if (m_pen.style == PenStyle::Dot) {
        // One dot pattern running clockwise round the whole outline.
        const int x1 = r.right - 1, y1 = r.bottom - 1;
        int phase = 0;
        auto dot = [&](int x, int y) {
            if (phase++ % 2 == 0)
                SetPixel(x, y, m_pen.color);
        };
        for (int x = r.left; x < x1; ++x) dot(x, r.top);
        for (int y = r.top; y < y1; ++y) dot(x1, y);
        for (int x = x1; x > r.left; --x) dot(x, y1);
        for (int y = y1; y > r.top; --y) dot(r.left, y);
        if (x1 == r.left || y1 == r.top)
            dot(x1, y1);  // a one-pixel-wide outline is a line
        return;
    }
    const int w = std::max(1, m_pen.width);
    const QColor c = ToQColor(m_pen.color);
    // Bands are clamped to the rect's size so a wide pen stays inside r. With a 3-pixel pen on a
    // 10 x 2 rect, bh is 2 and bw is 3.
    const int bw = std::min(w, r.Width()), bh = std::min(w, r.Height());
    m_painter.fillRect(QRect(r.left, r.top, r.Width(), bh), c);
    m_painter.fillRect(QRect(r.left, r.bottom - bh, r.Width(), bh), c);
    m_painter.fillRect(QRect(r.left, r.top, bw, r.Height()), c);
    m_painter.fillRect(QRect(r.right - bw, r.top, bw, r.Height()), c);
}

// Every other pixel of an axis-aligned segment, both ends included.
void CDC::DottedSegment(int x0, int y0, int x1, int y1)
{
    // dx and dy are -1, 0 or +1, and steps is the longer extent. For example, (0,0) to (5,0) sets
    // x = 0, 2 and 4.
    const int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; i += 2)
        SetPixel(x0 + dx * i, y0 + dy * i, m_pen.color);
}

void CDC::MoveTo(int x, int y)
{
    m_current = {x, y};
}

void CDC::LineTo(int x, int y)
{
    // The current point moves even when nothing is drawn, so a chain of LineTo calls always
    // continues from the last target.
    const POINT from = m_current;
    m_current = {x, y};
    if (m_pen.style == PenStyle::Null || (from.x == x && from.y == y))
        return;
    if (m_pen.style == PenStyle::Dot && (from.x == x || from.y == y)) {
        // The end point is left out by stepping back one pixel. (0,0) to (4,0) dots (0,0)..(3,0),
        // which sets x = 0 and 2.
        const int dx = (x > from.x) - (x < from.x), dy = (y > from.y) - (y < from.y);
        DottedSegment(from.x, from.y, x - dx, y - dy);
        return;
    }
    if (m_pen.width <= 1 && (from.x == x || from.y == y)) {
        // Axis-aligned hairlines are filled exactly, end point excluded.
        const int w = std::abs(x - from.x), h = std::abs(y - from.y);
        // Example: from (5,2) to (1,2) gives w = 4 and a band starting at x = 2, covering 2..5.
        // The start is drawn and the end is not.
        const QRect band = from.x == x ? QRect(x, from.y < y ? from.y : y + 1, 1, h)
                                       : QRect(from.x < x ? from.x : x + 1, y, w, 1);
        m_painter.fillRect(band, ToQColor(m_pen.color));
        return;
    }
    // Diagonal lines and lines wider than 1 are stroked by the painter using the pen set up in
    // ApplyPen.
    m_painter.drawLine(from.x, from.y, x, y);
}

COLORREF CDC::GetPixel(int x, int y) const
{
    // Reads the image directly, so neither the clip nor the world transform affects the result.
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return 0xFFFFFFFFu;  // CLR_INVALID
    return FromQColor(m_image.pixelColor(x, y));
}

void CDC::SetPixel(int x, int y, COLORREF color)
{
    // The bounds test uses image coordinates, but the pixel is drawn through the painter, so the
    // clip and the world transform still apply.
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return;
    m_painter.fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void CDC::TextOut(int x, int y, const std::u16string& text)
{
    if (text.empty())
        return;
    const QString s = ToQString(text);
    const QFontMetrics fm(m_font);
    // (x, y) is the top-left of the text cell. In OPAQUE mode the background covers the advance
    // width times the font height, the same box GetTextExtent reports.
    if (m_bkMode == OPAQUE)
        m_painter.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(m_bkColor));
    // Save and restore keep the text colour from replacing the pen set by ApplyPen.
    m_painter.save();
    m_painter.setFont(m_font);
    m_painter.setPen(ToQColor(m_textColor));
    m_painter.drawText(x, y + fm.ascent(), s);
    m_painter.restore();
}

SIZE CDC::GetTextExtent(const std::u16string& text) const
{
    const QFontMetrics fm(m_font);
    return {fm.horizontalAdvance(ToQString(text)), fm.height()};
}

int CDC::AverageCharWidth() const
{
    return std::max(1, QFontMetrics(m_font).averageCharWidth());
}

bool CDC::DrawPictureFile(const std::string& path, const RECT& r)
{
    // Decodes the file again on every call. Returns false only when the file cannot be read or
    // decoded; an empty target still returns true.
    const QImage picture = LoadPictureFile(path);
    if (picture.isNull())
        return false;
    if (r.IsEmpty())
        return true;
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.drawImage(QRect(r.left, r.top, r.Width(), r.Height()), picture);
    m_painter.restore();
    return true;
}

CMemoryBitmap::CMemoryBitmap(int width, int height, COLORREF fill)
    : m_image(std::max(1, width), std::max(1, height), QImage::Format_RGB32)
{
    m_image.fill(ToQColor(fill));
    m_dc = std::make_unique<CDC>(m_image);
}

// ---- Regions, paths, block copies -------------------------------------------

namespace {

// These formats store each pixel as one QRgb, so their scanlines can be read and written as 32-bit
// words.
bool Is32Bit(const QImage& image)
{
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

QRect ImageRect(const QImage& image)
{
    return QRect(0, 0, image.width(), image.height());
}

QRect RectOf(int x, int y, int w, int h)
{
    // A width or height of 0 or less gives a null rect, so callers treat inverted sizes as nothing
    // to draw.
    return w > 0 && h > 0 ? QRect(x, y, w, h) : QRect();
}

}  // namespace

bool CDC::Direct32() const
{
    return Is32Bit(m_image);
}

// Direct scanline writes bypass the painter's clip, so they are limited to this region: the image
// bounds, cut to the clip when one is set.
QRegion CDC::DrawableRegion() const
{
    const QRegion all(ImageRect(m_image));
    return m_clip ? m_clip->intersected(all) : all;
}

void CDC::ApplyClip()
{
    // QPainter maps a clip region through the current world transform. Resetting to identity keeps
    // the clip in device pixels, and the transform is then put back.
    const QTransform transform = m_painter.worldTransform();
    m_painter.resetTransform();
    if (m_clip)
        m_painter.setClipRegion(*m_clip);
    else
        m_painter.setClipping(false);
    m_painter.setWorldTransform(transform);
}

void CDC::SetClipState(const std::optional<QRegion>& clip)
{
    m_clip = clip;
    ApplyClip();
}

int CDC::SelectClipRgn(const CRgn* rgn)
{
    return ExtSelectClipRgn(rgn, RGN_COPY);
}

int CDC::ExtSelectClipRgn(const CRgn* rgn, int mode)
{
    // A null region is accepted only with RGN_COPY, where it removes the clip. The combine modes
    // start from DrawableRegion, so with no clip RGN_AND with a rect gives that rect cut to the
    // image. The result is the kind of region now drawable.
    if (rgn == nullptr) {
        if (mode != RGN_COPY)
            return REGION_ERROR;
        m_clip.reset();
    } else if (mode == RGN_COPY) {
        m_clip = rgn->Region();
    } else if (mode >= RGN_AND && mode <= RGN_DIFF) {
        m_clip = CRgn::Combine(DrawableRegion(), rgn->Region(), mode);
    } else {
        return REGION_ERROR;
    }
    ApplyClip();
    return CRgn::KindOf(DrawableRegion());
}

void CDC::FillRgn(const CRgn& rgn, COLORREF color)
{
    // Fills rectangle by rectangle in device pixels with the transform reset, so the world
    // transform never moves a region.
    const QRegion area = rgn.Region().intersected(DrawableRegion());
    const QColor c = ToQColor(color);
    const QTransform transform = m_painter.worldTransform();
    m_painter.resetTransform();
    for (const QRect& r : area)
        m_painter.fillRect(r, c);
    m_painter.setWorldTransform(transform);
}

void CDC::BeginPath()
{
    // m_inPath is set while figures are being collected; m_pathClosed is set from EndPath until
    // SelectClipPath uses the path. BeginPath discards any earlier path.
    m_inPath = true;
    m_pathClosed = false;
    m_path = QRegion();
}

void CDC::EndPath()
{
    if (!m_inPath)
        return;
    m_inPath = false;
    m_pathClosed = true;
}

void CDC::AbortPath()
{
    m_inPath = false;
    m_pathClosed = false;
    m_path = QRegion();
}

bool CDC::SelectClipPath(int mode)
{
    // The path can be used only once: it is cleared before the clip is set, even when combining
    // fails.
    if (!m_pathClosed)
        return false;
    const CRgn path(m_path);
    m_pathClosed = false;
    m_path = QRegion();
    return ExtSelectClipRgn(&path, mode) != REGION_ERROR;
}

void CDC::AddFigure(const QRegion& figure)
{
    // Alternate fill over the whole path: where figures overlap an even number
    // of times the path is empty.
    m_path = m_path.xored(figure);
}

Brush CDC::SelectBrush(const Brush& brush)
{
    return std::exchange(m_brush, brush);
}

void CDC::Rectangle(int left, int top, int right, int bottom)
{
    // Corners are normalised, so either corner order gives the same shape. Right and bottom stay
    // exclusive.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (m_inPath) {
        if (right > left && bottom > top)
            AddFigure(QRegion(left, top, right - left, bottom - top));
        return;
    }
    // The brush fills first and the pen outline is drawn over it, inside the rect.
    if (!m_brush.null)
        FillSolidRect({left, top, right, bottom}, m_brush.color);
    FrameRect({left, top, right, bottom});
}

void CDC::Ellipse(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right <= left || bottom <= top)
        return;
    if (m_inPath) {
        AddFigure(QRegion(QRect(left, top, right - left, bottom - top), QRegion::Ellipse));
        return;
    }
    m_painter.save();
    m_painter.setBrush(m_brush.null ? QBrush(Qt::NoBrush) : QBrush(ToQColor(m_brush.color)));
    // The size is reduced by 1 because a stroked QRect outline covers one pixel more than its
    // width and height, which keeps the ellipse within left..right-1 and top..bottom-1.
    m_painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    m_painter.restore();
}

void CDC::Polygon(std::span<const POINT> points)
{
    // Fewer than 2 points draw nothing. The polygon closes on its own, and odd-even filling is
    // used both when drawing and when adding to a path.
    if (points.size() < 2)
        return;
    QPolygon polygon;
    for (const POINT& p : points)
        polygon.append(QPoint(p.x, p.y));
    if (m_inPath) {
        AddFigure(QRegion(polygon, Qt::OddEvenFill));
        return;
    }
    m_painter.save();
    m_painter.setBrush(m_brush.null ? QBrush(Qt::NoBrush) : QBrush(ToQColor(m_brush.color)));
    m_painter.drawPolygon(polygon, Qt::OddEvenFill);
    m_painter.restore();
}

bool CDC::BitBlt(int x, int y, int w, int h, CDC& src, int xSrc, int ySrc)
{
    if (RectOf(x, y, w, h).isEmpty())
        return true;
    // A copy within one surface reads a snapshot so overlapping areas stay right.
    if (&src == this)
        return BitBlt(x, y, w, h, m_image.copy(), xSrc, ySrc);
    return BitBlt(x, y, w, h, src.m_image, xSrc, ySrc);
}

bool CDC::BitBlt(int x, int y, int w, int h, const QImage& source, int xSrc, int ySrc)
{
    const QRect target = RectOf(x, y, w, h);
    if (target.isEmpty())
        return true;
    // The source's extent is moved into destination space. Example: x = 10, xSrc = 0 and a
    // 5-pixel-wide source limit the copy to columns 10..14.
    const QRect fromSource = ImageRect(source).translated(x - xSrc, y - ySrc);
    const QRegion area = DrawableRegion().intersected(target.intersected(fromSource));
    // The direct copy needs matching formats, so the 32-bit words copy unchanged. Like the
    // fallback, it ignores the world transform.
    if (Direct32() && source.format() == m_image.format()) {
        for (const QRect& r : area) {
            for (int row = r.top(); row <= r.bottom(); ++row) {
                const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(row - y + ySrc)) + (r.left() - x + xSrc);
                auto* to = reinterpret_cast<QRgb*>(m_image.scanLine(row)) + r.left();
                std::memcpy(to, from, static_cast<std::size_t>(r.width()) * sizeof(QRgb));
            }
        }
        return true;
    }
    m_painter.save();
    m_painter.resetTransform();
    // Source composition replaces destination pixels, alpha included, instead of blending them.
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.setClipRegion(area);
    m_painter.drawImage(QPoint(x, y), source, QRect(xSrc, ySrc, w, h));
    m_painter.restore();
    return true;
}

namespace {

// Nearest-pixel lookup from destination offsets to source offsets.
std::vector<int> NearestMap(int destLength, int sourceStart, int sourceLength)
{
    std::vector<int> map(static_cast<std::size_t>(std::max(0, destLength)));
    for (int i = 0; i < destLength; ++i)
        map[i] = sourceStart + static_cast<int>(static_cast<std::int64_t>(i) * sourceLength / destLength);
    return map;
}

// dst = (src * alpha + dst * (255 - alpha)) / 255 per byte; the sums fit 16
// bits, so the compiler vectorises the loop and its division.
void BlendBytes(std::uint8_t* to, const std::uint8_t* from, int count, std::uint8_t alpha)
{
    const std::uint16_t a = alpha, rest = static_cast<std::uint16_t>(255 - alpha);
    for (int i = 0; i < count; ++i) {
        // The largest sum is 255 * 255 = 65025. Example: alpha 128, source 200, destination 0
        // gives 25600 / 255 = 100. An opaque alpha byte blended with another opaque one stays 255.
        const auto sum = static_cast<std::uint16_t>(from[i] * a + to[i] * rest);
        to[i] = static_cast<std::uint8_t>(sum / 255);
    }
}

}  // namespace

bool CDC::StretchBlt(int x, int y, int w, int h, CDC& src, int xSrc, int ySrc, int wSrc, int hSrc)
{
    // Equal sizes are a plain copy. Any other sizes become a nearest-pixel stretch through
    // AlphaBlend at full alpha.
    if (w == wSrc && h == hSrc)
        return BitBlt(x, y, w, h, src, xSrc, ySrc);
    return AlphaBlend(x, y, w, h, src, xSrc, ySrc, wSrc, hSrc, 255);
}

bool CDC::AlphaBlend(int x, int y, int w, int h, CDC& src, int xSrc, int ySrc, int wSrc, int hSrc,
                     std::uint8_t alpha)
{
    const QRect target = RectOf(x, y, w, h);
    if (target.isEmpty() || wSrc <= 0 || hSrc <= 0 || alpha == 0)
        return true;
    // A deep copy when reading the surface being written.
    const QImage source32 = &src == this              ? m_image.convertToFormat(QImage::Format_RGB32).copy()
                            : !Is32Bit(src.m_image) ? src.m_image.convertToFormat(QImage::Format_RGB32)
                                                    : QImage();
    // Sources that are not 32-bit are converted to RGB32, so every source row below can be read as
    // QRgb words.
    const QImage& source = source32.isNull() ? src.m_image : source32;
    const std::vector<int> columns = NearestMap(w, xSrc, wSrc);
    const std::vector<int> rows = NearestMap(h, ySrc, hSrc);
    const QRegion area = DrawableRegion().intersected(target);
    const int a = alpha, rest = 255 - alpha;
    // At alpha 255 the source pixel is taken as it is, made opaque. Otherwise each channel is
    // mixed by integer division and qRgb sets the result opaque.
    auto blend = [&](QRgb d, QRgb s) -> QRgb {
        if (a == 255)
            return s | 0xFF000000u;
        return qRgb((qRed(s) * a + qRed(d) * rest) / 255, (qGreen(s) * a + qGreen(d) * rest) / 255,
                    (qBlue(s) * a + qBlue(d) * rest) / 255);
    };
    const bool direct = Direct32();
    const bool sameSize = w == wSrc && h == hSrc;
    const int sourceWidth = source.width(), sourceHeight = source.height();
    for (const QRect& r : area) {
        // The map is non-decreasing: the columns whose source exists are one run.
        int first = r.left(), last = r.right();
        while (first <= last && columns[first - x] < 0)
            ++first;
        while (last >= first && columns[last - x] >= sourceWidth)
            --last;
        for (int row = r.top(); row <= r.bottom(); ++row) {
            const int sy = rows[row - y];
            if (sy < 0 || sy >= sourceHeight)
                continue;
            const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
            // Without scaling, the source offset is constant, so the usable columns are found from
            // the source width alone and the row is blended as bytes. At alpha 255 BlendBytes
            // copies each byte exactly.
            if (direct && sameSize) {
                // Unscaled: the source columns that exist, as bytes.
                const int first = std::max(r.left(), x - xSrc), last = std::min(r.right(), x - xSrc + sourceWidth - 1);
                if (first > last)
                    continue;
                auto* to = reinterpret_cast<std::uint8_t*>(reinterpret_cast<QRgb*>(m_image.scanLine(row)) + first);
                const auto* in = reinterpret_cast<const std::uint8_t*>(from + (first - x + xSrc));
                BlendBytes(to, in, (last - first + 1) * 4, alpha);
                continue;
            }
            if (first > last)
                continue;
            if (direct && a == 255) {
                // A plain stretch: a row that reads the same source row as the
                // one above it is that row again.
                auto* to = reinterpret_cast<QRgb*>(m_image.scanLine(row));
                // Only rows inside the same clip rect are reused, since the row above may lie
                // outside the region and be unwritten. Doubling 2 rows to 4 maps rows 0, 0, 1, 1,
                // so rows 1 and 3 are copies.
                if (row > r.top() && rows[row - 1 - y] == sy) {
                    const auto* above = reinterpret_cast<const QRgb*>(m_image.constScanLine(row - 1));
                    std::memcpy(to + first, above + first, static_cast<std::size_t>(last - first + 1) * sizeof(QRgb));
                    continue;
                }
                const int* map = columns.data() - x;
                for (int col = first; col <= last; ++col)
                    to[col] = from[map[col]] | 0xFF000000u;
                continue;
            }
            // Images that are not 32-bit go through pixel() and setPixel(), which handle the
            // format conversion.
            auto* to = direct ? reinterpret_cast<QRgb*>(m_image.scanLine(row)) : nullptr;
            for (int col = first; col <= last; ++col) {
                const int sx = columns[col - x];
                if (direct)
                    to[col] = blend(to[col], from[sx]);
                else
                    m_image.setPixel(col, row, blend(m_image.pixel(col, row), from[sx]));
            }
        }
    }
    return true;
}

bool CDC::DrawDib(const RECT& dst, const BITMAPINFOHEADER& header, const std::uint8_t* bits)
{
    // Only uncompressed 24-bit DIBs with a positive width and a non-zero height are drawn;
    // anything else returns false.
    if (bits == nullptr || header.biBitCount != 24 || header.biCompression != 0 || header.biWidth < 1 ||
        header.biHeight == 0)
        return false;
    if (dst.IsEmpty())
        return true;
    const int width = header.biWidth;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const bool bottomUp = header.biHeight > 0;
    // Rows are padded to 4 bytes: a width of 5 needs 15 bytes, so the stride is 16.
    const std::size_t stride = static_cast<std::size_t>((width * 3 + 3) & ~3);
    const std::vector<int> columns = NearestMap(dst.Width(), 0, width);
    const std::vector<int> rows = NearestMap(dst.Height(), 0, height);
    const QRegion area = DrawableRegion().intersected(QRect(dst.left, dst.top, dst.Width(), dst.Height()));
    const bool direct = Direct32();
    for (const QRect& r : area) {
        for (int row = r.top(); row <= r.bottom(); ++row) {
            const int sy = rows[row - dst.top];
            // Bottom-up data stores the top row last, so destination row 0 of a 10-row DIB reads
            // stored row 9.
            const std::uint8_t* line = bits + stride * static_cast<std::size_t>(bottomUp ? height - 1 - sy : sy);
            auto* to = direct ? reinterpret_cast<QRgb*>(m_image.scanLine(row)) : nullptr;
            for (int col = r.left(); col <= r.right(); ++col) {
                const std::uint8_t* p = line + columns[col - dst.left] * 3;
                const QRgb c = qRgb(p[2], p[1], p[0]);
                if (direct)
                    to[col] = c;
                else
                    m_image.setPixel(col, row, c);
            }
        }
    }
    return true;
}

// The six XFORM fields fill QTransform in the same order. The transform moves only what the
// painter draws; clips and direct scanline writes stay in device pixels.
void CDC::SetWorldTransform(const XFORM& t)
{
    m_painter.setWorldTransform(QTransform(t.eM11, t.eM12, t.eM21, t.eM22, t.eDx, t.eDy));
}

void CDC::ResetWorldTransform()
{
    m_painter.resetTransform();
}

XFORM CDC::GetWorldTransform() const
{
    // Narrowed to float to fit XFORM, so a transform set and read back can lose precision.
    const QTransform t = m_painter.worldTransform();
    return {static_cast<float>(t.m11()), static_cast<float>(t.m12()), static_cast<float>(t.m21()),
            static_cast<float>(t.m22()), static_cast<float>(t.dx()),  static_cast<float>(t.dy())};
}
