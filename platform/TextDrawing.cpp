#include "platform/TextDrawing.h"

#include "platform/DeviceContext.h"
#include "platform/Utf16.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <vector>

QFont FontWithHeight(const LOGFONTW& lf, int height, bool antialiased)
{
    LOGFONTW changed = lf;
    changed.lfHeight = height;
    return FontFromLogFont(changed, antialiased);
}

SIZE MeasureGdiText(const QFont& font, const std::u16string& text)
{
    const QFontMetrics fm(font);
    return {fm.horizontalAdvance(ToQString(text)), fm.height()};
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
        const int width = fm.horizontalAdvance(line);
        int left = r.left;
        if (format & dt::kCenter)
            left = r.left + (r.Width() - width) / 2;
        else if (format & dt::kRight)
            left = r.right - width;
        if (style.opaque)
            painter.fillRect(QRect(left, top, width, lineHeight), ToQColor(style.backColour));
        if (!line.isEmpty())
            painter.drawText(left, top + fm.ascent(), line);
        top += lineHeight;
    }
    painter.restore();
}

QSizeF MeasureString(const QFont& font, const std::u16string& text)
{
    const QFontMetricsF fm(font);
    return {fm.horizontalAdvance(ToQString(text)), fm.height()};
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
        left -= fm.horizontalAdvance(s) / 2;
    else if (alignment == StringAlignment::Far)
        left -= fm.horizontalAdvance(s);
    QColor c = ToQColor(colour);
    c.setAlpha(alpha & 0xFF);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font);
    painter.setPen(c);
    painter.drawText(QPointF(left, origin.y() + fm.ascent()), s);
    painter.restore();
}
