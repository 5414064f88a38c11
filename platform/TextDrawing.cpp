#include "platform/TextDrawing.h"

#include "platform/CpuClones.h"
#include "platform/DeviceContext.h"
#include "platform/Utf16.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QRawFont>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

QFont FontWithHeight(const LOGFONTW& lf, int height, bool antialiased)
{
    // Resolving a face takes longer than drawing a line of text, and titles
    // ask for the same few fonts frame after frame: keep them, per thread
    // (production draws on its own thread).
    thread_local std::map<std::string, QFont> fonts;
    LOGFONTW changed = lf;
    changed.lfHeight = height;
    std::string key(reinterpret_cast<const char*>(&changed), sizeof changed);
    key.push_back(antialiased ? '1' : '0');
    if (const auto it = fonts.find(key); it != fonts.end())
        return it->second;
    if (fonts.size() >= 512)
        fonts.clear();
    return fonts.emplace(key, FontFromLogFont(changed, antialiased)).first->second;
}

namespace {

// Titles measure and shape the same few lines in the same few fonts frame
// after frame, and shaping is a large part of a frame's cost: the last
// results are kept per thread (production draws on its own thread). Fonts
// compare equal only when every attribute they were asked for is equal,
// style strategy and hinting included.
template <typename Value>
class RecentTexts {
public:
    template <typename Make>
    const Value& Get(const QFont& font, const QString& text, Make make)
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].text == text && m_entries[i].font == font) {
                std::rotate(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(i),
                            m_entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return m_entries.front().value;
            }
        }
        if (m_entries.size() == kKept)
            m_entries.pop_back();
        m_entries.insert(m_entries.begin(), Entry{text, font, make()});
        return m_entries.front().value;
    }

private:
    static constexpr std::size_t kKept = 32;
    struct Entry {
        QString text;
        QFont font;
        Value value;
    };
    std::vector<Entry> m_entries;
};

// Advance widths, whole pixels (GDI text) and fractional (antialiased text).
int GdiAdvance(const QFont& font, const QString& text)
{
    thread_local RecentTexts<int> recent;
    return recent.Get(font, text, [&] { return QFontMetrics(font).horizontalAdvance(text); });
}

double PlusAdvance(const QFont& font, const QString& text)
{
    thread_local RecentTexts<double> recent;
    return recent.Get(font, text, [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

}  // namespace

SIZE MeasureGdiText(const QFont& font, const std::u16string& text)
{
    const QFontMetrics fm(font);
    return {GdiAdvance(font, ToQString(text)), fm.height()};
}

namespace {

std::vector<QString> SplitLines(const std::u16string& text, bool singleLine)
{
    std::vector<QString> lines;
    if (singleLine) {
        lines.push_back(ToQString(text));
        return lines;
    }
    std::u16string::size_type start = 0;
    for (;;) {
        const auto end = text.find(u'\n', start);
        std::u16string line = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        lines.push_back(ToQString(line));
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The part of the painter's surface that can change, in logical coordinates.
QRectF VisibleArea(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    QRectF area = painter.worldTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        area = area.intersected(painter.clipBoundingRect());
    return area;
}

// Glyphs drawn larger than this (in device pixels) are rasterised once and
// kept: a title scaled to the frame height would otherwise fill the same huge
// outlines frame after frame.
constexpr double kLargeGlyphPixels = 64;

// The coverage of one glyph at one scale and sub-pixel offset (offsets kept
// in quarter pixels), with the device offset of its top-left pixel.
struct GlyphMask {
    QImage coverage;  // Format_Alpha8
    QPoint offset;
};

class LargeGlyphCache {
public:
    using Key = std::tuple<QString, bool, quint32, double, double, int, int>;

    // `fontKey` is font.key(), made once per line by the caller.
    GlyphMask Get(const QRawFont& raw, const QFont& font, const QString& fontKey, quint32 glyph, double sx, double sy,
                  int qx, int qy)
    {
        const Key key{fontKey, font.styleStrategy() & QFont::NoAntialias ? false : true, glyph, sx, sy, qx, qy};
        std::lock_guard lock(m_mutex);
        if (const auto it = m_masks.find(key); it != m_masks.end())
            return it->second;
        const QPainterPath outline = QTransform::fromScale(sx, sy).map(raw.pathForGlyph(glyph)).translated(qx / 4.0, qy / 4.0);
        const QRect box = outline.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        GlyphMask mask{QImage(std::max(1, box.width()), std::max(1, box.height()), QImage::Format_Alpha8),
                       box.topLeft()};
        mask.coverage.fill(0);
        {
            QPainter painter(&mask.coverage);
            painter.setRenderHint(QPainter::Antialiasing, std::get<1>(key));
            painter.fillPath(outline.translated(-box.topLeft()), Qt::black);
        }
        m_bytes += mask.coverage.sizeInBytes();
        if (m_bytes > kBudgetBytes) {
            m_masks.clear();
            m_bytes = mask.coverage.sizeInBytes();
        }
        m_masks.emplace(key, mask);
        return mask;
    }

private:
    static constexpr qsizetype kBudgetBytes = 64 << 20;
    std::mutex m_mutex;
    std::map<Key, GlyphMask> m_masks;
    qsizetype m_bytes = 0;
};

LargeGlyphCache& LargeGlyphs()
{
    static LargeGlyphCache cache;
    return cache;
}

// One premultiplied pixel of the colour per coverage value c: alpha
// a = c * alpha / 255, each channel v * a / 255. Computed rather than looked
// up, so that the AVX2 copy works on eight pixels at a time.
OXV_AVX2_CLONES
void ShadeCoverage(const uchar* from, QRgb* to, int count, unsigned red, unsigned green, unsigned blue, unsigned alpha)
{
    // Every product fits 16 bits, which the vectoriser divides by 255 well.
    const auto r16 = static_cast<std::uint16_t>(red), g16 = static_cast<std::uint16_t>(green),
               b16 = static_cast<std::uint16_t>(blue), a16 = static_cast<std::uint16_t>(alpha);
    for (int x = 0; x < count; ++x) {
        const auto a = static_cast<std::uint16_t>(static_cast<std::uint16_t>(from[x] * a16) / 255);
        const auto r = static_cast<std::uint16_t>(static_cast<std::uint16_t>(r16 * a) / 255);
        const auto g = static_cast<std::uint16_t>(static_cast<std::uint16_t>(g16 * a) / 255);
        const auto b = static_cast<std::uint16_t>(static_cast<std::uint16_t>(b16 * a) / 255);
        to[x] = static_cast<QRgb>(a) << 24 | static_cast<QRgb>(r) << 16 | static_cast<QRgb>(g) << 8 | b;
    }
}

// The last large glyphs coloured, per thread: a scrolling title draws the
// same glyphs in the same colour frame after frame, and colouring them again
// cost more than blending them. A glyph is kept the second time it is asked
// for: a stretching or fading title asks for a new one every frame, and for
// those only the visible part is coloured, into a buffer. Keyed by the mask's
// image (masks are shared, never changed) and the colour.
class ColouredGlyphs {
public:
    // The whole glyph coloured, or null when it is not worth keeping yet.
    const QImage* Get(const QImage& coverage, QRgb colour)
    {
        const Key key{coverage.cacheKey(), colour};
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].key == key) {
                std::rotate(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(i),
                            m_entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return &m_entries.front().image;
            }
        }
        if (std::find(m_asked.begin(), m_asked.end(), key) == m_asked.end()) {
            if (m_asked.size() == kKept)
                m_asked.pop_back();
            m_asked.insert(m_asked.begin(), key);
            return nullptr;
        }
        QImage image(coverage.width(), coverage.height(), QImage::Format_ARGB32_Premultiplied);
        Shade(coverage, QPoint(0, 0), image, colour);
        m_bytes += image.sizeInBytes();
        while (!m_entries.empty() && (m_bytes > kBudgetBytes || m_entries.size() >= kKept)) {
            m_bytes -= m_entries.back().image.sizeInBytes();
            m_entries.pop_back();
        }
        m_entries.insert(m_entries.begin(), Entry{key, std::move(image)});
        return &m_entries.front().image;
    }

    // Colours the coverage from `from` on into `to`, whole.
    static void Shade(const QImage& coverage, QPoint from, QImage& to, QRgb colour)
    {
        for (int y = 0; y < to.height(); ++y)
            ShadeCoverage(coverage.constScanLine(from.y() + y) + from.x(), reinterpret_cast<QRgb*>(to.scanLine(y)),
                          to.width(), static_cast<unsigned>(qRed(colour)), static_cast<unsigned>(qGreen(colour)),
                          static_cast<unsigned>(qBlue(colour)), static_cast<unsigned>(qAlpha(colour)));
    }

private:
    static constexpr std::size_t kKept = 64;
    static constexpr qsizetype kBudgetBytes = 16 << 20;
    using Key = std::pair<qint64, QRgb>;
    struct Entry {
        Key key;
        QImage image;
    };
    std::vector<Entry> m_entries;
    std::vector<Key> m_asked;
    qsizetype m_bytes = 0;
};

// Draws a cached large glyph: only the part inside `visibleDevice` is
// blended, through the painter's clip.
void DrawLargeGlyph(QPainter& painter, const GlyphMask& mask, QPoint at, const QRect& visibleDevice)
{
    const QRect placed(at + mask.offset, mask.coverage.size());
    const QRect shown = placed.intersected(visibleDevice);
    if (shown.isEmpty())
        return;
    const QRgb colour = painter.pen().color().rgba();
    thread_local ColouredGlyphs kept;
    painter.save();
    painter.resetTransform();
    if (const QImage* glyph = kept.Get(mask.coverage, colour)) {
        painter.drawImage(shown.topLeft(), *glyph, shown.translated(-placed.topLeft()));
    } else {
        // Coloured in a buffer kept per thread: a fresh picture per glyph and
        // frame costs more than colouring it.
        thread_local QImage buffer;
        if (buffer.width() < shown.width() || buffer.height() < shown.height())
            buffer = QImage(std::max(buffer.width(), shown.width()), std::max(buffer.height(), shown.height()),
                            QImage::Format_ARGB32_Premultiplied);
        QImage coloured(buffer.bits(), shown.width(), shown.height(), buffer.bytesPerLine(),
                        QImage::Format_ARGB32_Premultiplied);
        ColouredGlyphs::Shade(mask.coverage, shown.topLeft() - placed.topLeft(), coloured, colour);
        painter.drawImage(shown.topLeft(), coloured);
    }
    painter.restore();
}

// One line of text with its top-left at `topLeft`, in the painter's font and
// pen. Glyphs entirely outside the visible area are skipped: a title scaled
// to the frame height or scrolled past the frame shows few of its glyphs.
void DrawLine(QPainter& painter, const QString& line, QPointF topLeft, const QFont& font)
{
    if (line.isEmpty())
        return;
    thread_local RecentTexts<std::optional<QList<QGlyphRun>>> shaped;
    const std::optional<QList<QGlyphRun>>& runs = shaped.Get(font, line, [&]() -> std::optional<QList<QGlyphRun>> {
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        layout.endLayout();
        if (!textLine.isValid())
            return std::nullopt;
        return layout.glyphRuns();
    });
    if (!runs)
        return;
    const QTransform transform = painter.worldTransform();
    const QRectF visible = VisibleArea(painter).adjusted(-2, -2, 2, 2);
    const QRect visibleDevice = transform.mapRect(visible).toAlignedRect().intersected(
        QRect(0, 0, painter.device()->width(), painter.device()->height()));
    const bool scaledOnly = transform.type() <= QTransform::TxScale;
    const double sx = transform.m11(), sy = transform.m22();
    QString fontKey;
    for (const QGlyphRun& run : *runs) {
        const QRawFont raw = run.rawFont();
        const bool large = scaledOnly && sx > 0 && sy > 0 && raw.pixelSize() * std::max(sx, sy) > kLargeGlyphPixels;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        QList<quint32> keptGlyphs;
        QList<QPointF> keptPositions;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QRectF ink = raw.boundingRect(glyphs[i]).translated(topLeft + positions[i]);
            if (!ink.isEmpty() && !ink.intersects(visible))
                continue;
            if (large) {
                const QPointF device = transform.map(topLeft + positions[i]);
                const QPoint whole(static_cast<int>(std::floor(device.x())), static_cast<int>(std::floor(device.y())));
                const int qx = static_cast<int>((device.x() - whole.x()) * 4), qy = static_cast<int>((device.y() - whole.y()) * 4);
                if (fontKey.isEmpty())
                    fontKey = font.key();
                DrawLargeGlyph(painter, LargeGlyphs().Get(raw, font, fontKey, glyphs[i], sx, sy, qx, qy), whole,
                               visibleDevice);
                continue;
            }
            keptGlyphs.push_back(glyphs[i]);
            keptPositions.push_back(positions[i]);
        }
        if (keptGlyphs.isEmpty())
            continue;
        QGlyphRun kept = run;
        kept.setGlyphIndexes(keptGlyphs);
        kept.setPositions(keptPositions);
        painter.drawGlyphRun(topLeft, kept);
    }
}

}  // namespace

void DrawTextInRect(QPainter& painter, const std::u16string& text, const RECT& r, unsigned format,
                    const GdiTextStyle& style)
{
    if (text.empty())
        return;
    const bool singleLine = (format & dt::kSingleLine) != 0;
    const std::vector<QString> lines = SplitLines(text, singleLine);
    const QFontMetrics fm(style.font);
    const int lineHeight = fm.height();

    int top = r.top;
    if (singleLine && (format & dt::kVCenter))
        top = r.top + (r.Height() - lineHeight) / 2;
    else if (singleLine && (format & dt::kBottom))
        top = r.bottom - lineHeight;

    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!(format & dt::kNoClip))
        painter.setClipRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::IntersectClip);
    painter.setFont(style.font);
    painter.setPen(ToQColor(style.textColour));
    for (const QString& line : lines) {
        const int width = GdiAdvance(style.font, line);
        int left = r.left;
        if (format & dt::kCenter)
            left = r.left + (r.Width() - width) / 2;
        else if (format & dt::kRight)
            left = r.right - width;
        if (style.opaque)
            painter.fillRect(QRect(left, top, width, lineHeight), ToQColor(style.backColour));
        DrawLine(painter, line, QPointF(left, top), style.font);
        top += lineHeight;
    }
    painter.restore();
}

QSizeF MeasureString(const QFont& font, const std::u16string& text)
{
    const QFontMetricsF fm(font);
    return {PlusAdvance(font, ToQString(text)), fm.height()};
}

void DrawStringAt(QPainter& painter, const std::u16string& text, QPointF origin, const QFont& font,
                  COLORREF colour, int alpha, StringAlignment alignment)
{
    if (text.empty())
        return;
    const QString s = ToQString(text);
    const QFontMetricsF fm(font);
    double left = origin.x();
    if (alignment == StringAlignment::Center)
        left -= PlusAdvance(font, s) / 2;
    else if (alignment == StringAlignment::Far)
        left -= PlusAdvance(font, s);
    QColor c = ToQColor(colour);
    c.setAlpha(alpha & 0xFF);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font);
    painter.setPen(c);
    DrawLine(painter, s, QPointF(left, origin.y()), font);
    painter.restore();
}
