#include "platform/DeviceContext.h"

#include "platform/Utf16.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>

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
    static const QString family = [] {
        if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
            return QStringLiteral("DejaVu Sans");
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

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
        const int cell = QFontMetrics(font).ascent() + QFontMetrics(font).descent();
        if (cell > 0)
            font.setPixelSize(std::max(1, lf.lfHeight * lf.lfHeight / cell));
    } else {
        font.setPixelSize(16);
    }
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

QImage LoadPictureFile(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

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
    if (m_pen.style == PenStyle::Null) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(m_pen.color));
    pen.setWidth(std::max(1, m_pen.width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setStyle(m_pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    m_painter.setPen(pen);
}

Pen CDC::SelectPen(const Pen& pen)
{
    const Pen old = m_pen;
    m_pen = pen;
    ApplyPen();
    return old;
}

LOGFONTW CDC::SelectFont(const LOGFONTW& font)
{
    const LOGFONTW old = m_logFont;
    m_logFont = font;
    m_font = FontFromLogFont(font);
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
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
    const int bw = std::min(w, r.Width()), bh = std::min(w, r.Height());
    m_painter.fillRect(QRect(r.left, r.top, r.Width(), bh), c);
    m_painter.fillRect(QRect(r.left, r.bottom - bh, r.Width(), bh), c);
    m_painter.fillRect(QRect(r.left, r.top, bw, r.Height()), c);
    m_painter.fillRect(QRect(r.right - bw, r.top, bw, r.Height()), c);
}

// Every other pixel of an axis-aligned segment, both ends included.
void CDC::DottedSegment(int x0, int y0, int x1, int y1)
{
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
    const POINT from = m_current;
    m_current = {x, y};
    if (m_pen.style == PenStyle::Null || (from.x == x && from.y == y))
        return;
    if (m_pen.style == PenStyle::Dot && (from.x == x || from.y == y)) {
        const int dx = (x > from.x) - (x < from.x), dy = (y > from.y) - (y < from.y);
        DottedSegment(from.x, from.y, x - dx, y - dy);
        return;
    }
    if (m_pen.width <= 1 && (from.x == x || from.y == y)) {
        // Axis-aligned hairlines are filled exactly, end point excluded.
        const int w = std::abs(x - from.x), h = std::abs(y - from.y);
        const QRect band = from.x == x ? QRect(x, from.y < y ? from.y : y + 1, 1, h)
                                       : QRect(from.x < x ? from.x : x + 1, y, w, 1);
        m_painter.fillRect(band, ToQColor(m_pen.color));
        return;
    }
    m_painter.drawLine(from.x, from.y, x, y);
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return 0xFFFFFFFFu;  // CLR_INVALID
    return FromQColor(m_image.pixelColor(x, y));
}

void CDC::SetPixel(int x, int y, COLORREF color)
{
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
    if (m_bkMode == OPAQUE)
        m_painter.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(m_bkColor));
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
