// The editing surface: painting the ruler, the tracks, the markers and the tooltip.
#include "editing/TimeLineEditor.h"

#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/TrackTable.h"
#include "model/VideoPassMediaPart.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr COLORREF kSurfaceColour = 0x3890FF;
constexpr COLORREF kActiveRulerColour = 0xFAFAFA;
constexpr COLORREF kInactiveRulerColour = 0x959595;
constexpr COLORREF kMarkerColour = 0x9B9B;
constexpr COLORREF kFreeMoveColour = 0xFA0000;
constexpr COLORREF kTooltipColour = 0xBDFD00;
// The tooltip's minimum height in pixels.
constexpr int kTooltipHeight = 40;

std::u16string Utf16(const char* text) { return ToUtf16(text); }

// Single-digit values get a leading zero, so 7 gives "07" and 12 gives "12"; values over 99 print
// in full.
std::u16string TwoDigits(std::int64_t v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, v > 9 ? "%d" : "0%d", static_cast<int>(v));
    return Utf16(buffer);
}


}  // namespace

QImage CTimeLineEditor::Render()
{
    // The bitmap is at least 1x1, so a surface with no size still renders. QImage::copy makes a
    // deep copy before the bitmap goes out of scope.
    CMemoryBitmap bitmap(std::max(1, m_cx), std::max(1, m_cy));
    Paint(bitmap.DC());
    return bitmap.Image().copy();
}

// Painting order: background, ruler, track lines (only once laid out), items, trim overlay, play
// cursor, free-move bar, tooltip, and the markers last, since they invert whatever lies beneath
// them.
void CTimeLineEditor::Paint(CDC& dc)
{
    const RECT client{0, 0, m_cx, m_cy};
    dc.FillSolidRect(client, kSurfaceColour);
    PaintRuler(dc);
    if (HasLayout())
        PaintTrackLines(dc);
    m_timeline.DrawAll(dc);

    const std::int32_t scroll = m_timeline.ScrollOffset();
    // The trim preview shows only while the button is held.
    if (m_trimming && m_mouseDown)
        dc.DrawPictureFile(ProgramFolder::DataFile("DragMask.dll"), m_trimRect.Offset(-scroll, 0));

    const Pen oldPen = dc.SelectPen(m_cursorPen);
    // The play cursor is a line from the ruler's bottom to the surface bottom, with a 16 px head
    // in the ruler whose left side is clamped to the client edge.
    const auto x = static_cast<int>(m_timeline.PlayCursor() - scroll);
    dc.MoveTo(x, kRulerHeight);
    dc.LineTo(x, m_cy);
    const Brush oldBrush = dc.SelectBrush(Brush{true, 0});
    dc.Rectangle(std::max(x - 8, client.left), 1, x + 8, kRulerHeight);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);

    if (m_moving && m_moveTargetX >= 0 && FreeMoveTrack(m_moveTrack)) {
        // The free-move preview is the start rect shifted by the clamped delta, with only its
        // lower half filled.
        RECT bar = m_moveStartRect.Offset(m_moveTargetX - m_downPoint.x - scroll, 0);
        bar.top += bar.Height() / 2;
        dc.FillSolidRect(bar, kFreeMoveColour);
    }
    PaintTooltip(dc);
    PaintMarker(dc, m_dropMarker);
    PaintMarker(dc, m_reorderMarker);
}

// Gives hh:mm:ss, so 3725 becomes "01:02:05"; second zero gives the shorter "00:00".
std::u16string CTimeLineEditor::RulerLabel(std::int64_t second)
{
    if (second == 0)
        return u"00:00";
    return TwoDigits(second / 3600) + u":" + TwoDigits(second % 3600 / 60) + u":" + TwoDigits(second % 60);
}

void CTimeLineEditor::PaintRuler(CDC& dc)
{
    const bool active = m_activeArea.Mode() == PlayerMode::Timeline;
    dc.FillSolidRect({0, 0, m_cx, kRulerHeight}, active ? kActiveRulerColour : kInactiveRulerColour);
    const Pen oldPen = dc.SelectPen(m_thinPen);
    dc.MoveTo(0, 0);
    dc.LineTo(m_cx, 0);
    dc.MoveTo(0, kRulerHeight);
    dc.LineTo(m_cx, kRulerHeight);
    dc.MoveTo(0, 0);
    dc.LineTo(0, kRulerHeight);

    const LOGFONTW oldFont = dc.SelectFont(m_rulerFont);
    const COLORREF oldColour = dc.SetTextColor(RGB(0, 0, 0));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const std::int64_t s = PixelsPerSecond();
    const std::int64_t scroll = m_timeline.ScrollOffset();
    // The first whole second at or right of the window's left edge; ticks
    // stand where the items of that second start, whatever the offset.
    const std::int64_t first = (scroll + s - 1) / s;
    // The last whole second whose tick starts inside the window. With 10 px/s, scroll 25 and width
    // 200: first is 3 and last is 22, so ticks fall at x = 5 to 195.
    const std::int64_t last = (scroll + m_cx) / s;
    // Nothing is drawn when the scroll is negative or the window spans less than two ticks.
    if (scroll >= 0 && first < last) {
        for (std::int64_t d = first; d <= last; ++d) {
            const auto x = static_cast<int>(d * s - scroll);
            // Every tenth second gets a tall tick and a label shifted 15 px left (clamped to 0);
            // other even seconds get a short tick; odd seconds get none.
            if (d % 10 == 0) {
                dc.MoveTo(x, 0);
                dc.LineTo(x, 6);
                dc.TextOut(std::max(x - 15, 0), 3, RulerLabel(d));
            } else if (d % 2 == 0) {
                dc.MoveTo(x, 0);
                dc.LineTo(x, 3);
            }
        }
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
}

void CTimeLineEditor::PaintTrackLines(CDC& dc)
{
    Pen oldPen = dc.SelectPen(m_thinPen);
    // Lined rows get a line under them in screen order; the two video rows then get two more lines
    // each, 2 px inside their top and bottom.
    for (std::int32_t type : Tracks::ScreenOrder()) {
        if (!Tracks::RowOf(type)->lined)
            continue;
        const int bottom = TrackRect(type).bottom;
        dc.MoveTo(0, bottom);
        dc.LineTo(m_cx, bottom);
    }
    dc.SelectPen(m_cursorPen);
    for (std::int32_t type : {TrackType::Video, TrackType::VideoPip}) {
        const RECT r = TrackRect(type);
        for (int y : {r.top + 2, r.bottom - 2}) {
            dc.MoveTo(0, y);
            dc.LineTo(m_cx, y);
        }
    }
    dc.SelectPen(oldPen);
}

// Each pixel of each row span, clipped to the surface, becomes ~(marker ^ old) in 24 bits. The
// band is centred on x, so x = 400, scroll 300 and width 6 cover columns 97 to 102.
void CTimeLineEditor::PaintMarker(CDC& dc, const SurfaceMarker& marker)
{
    if (marker.x < 0)
        return;
    // Not-xor: drawing the same marker twice gives the picture back.
    const int left = marker.x - m_timeline.ScrollOffset() - marker.width / 2;
    for (const auto& [top, bottom] : marker.rows) {
        for (int y = std::max(0, top); y < std::min(bottom, m_cy); ++y) {
            for (int x = std::max(0, left); x < std::min(left + marker.width, m_cx); ++x) {
                const COLORREF dst = dc.GetPixel(x, y);
                dc.SetPixel(x, y, ~(kMarkerColour ^ dst) & 0xFFFFFF);
            }
        }
    }
}

void CTimeLineEditor::PaintTooltip(CDC& dc)
{
    const std::vector<std::u16string> lines = TooltipLines();
    if (lines.empty())
        return;
    const LOGFONTW oldFont = dc.SelectFont(m_rulerFont);
    int widest = 0;
    int lineHeight = 0;
    for (const std::u16string& line : lines) {
        const SIZE extent = dc.GetTextExtent(line);
        widest = std::max(widest, static_cast<int>(extent.cx));
        lineHeight = std::max(lineHeight, static_cast<int>(extent.cy));
    }
    // Two lines fill the usual box; more lines make it taller.
    const int height = std::max(kTooltipHeight, 4 + static_cast<int>(lines.size()) * (lineHeight + 2));
    const RECT item = m_hoverRect.Offset(-m_timeline.ScrollOffset(), 0);
    // Items on the title overlay row get the box 5 px above them; all others get it 5 px below.
    const bool above = TrackOf(TrackType::TitleOverlay).Holds(m_hoverItem);
    RECT box;
    box.top = above ? item.top - 5 - height : item.bottom + 5;
    box.bottom = box.top + height;
    box.left = m_hoverPoint.x;
    box.right = box.left + widest + 10;
    // A box running past the right edge is shifted left until it ends there.
    if (box.right > m_cx) {
        const int shift = box.right - m_cx;
        box = box.Offset(-shift, 0);
    }
    dc.FillSolidRect(box, kTooltipColour);
    const Pen oldPen = dc.SelectPen(m_cursorPen);
    dc.FrameRect(box);
    dc.SelectPen(oldPen);
    const COLORREF oldColour = dc.SetTextColor(RGB(0, 0, 0));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    for (std::size_t i = 0; i < lines.size(); ++i)
        dc.TextOut(box.left + 5, box.top + 2 + static_cast<int>(i) * (lineHeight + 2), lines[i]);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
}

// ---------------------------------------------------------------- tooltip

std::u16string CTimeLineEditor::DurationText(std::int64_t ms)
{
    char buffer[96];
    // Negative values show as zero. The format is h:mm:ss.mmm, so 3723456 ms gives "1:02:03.456".
    const long long whole = ms < 0 ? 0 : ms;
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld.%03lld", whole / 3600000, whole / 60000 % 60,
                  whole / 1000 % 60, whole % 1000);
    return Utf16(buffer);
}

std::u16string CTimeLineEditor::ItemName(const CMediaPart& part)
{
    if (part.Kind() == MediaKind::Title)
        return static_cast<const CSubTitleMediaPart&>(part).SecondText();
    if (part.Kind() == MediaKind::Transition)
        return ToUtf16(static_cast<const CVideoPassMediaPart&>(part).TransitionName());
    // Other items are named by the file name between the last '/' and the last dot after it.
    // "a/b.c/clip" gives "clip", because that dot lies before the name.
    const std::string& path = part.MediaPath();
    const std::size_t slash = path.rfind('/');
    const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    const std::size_t end = dot == std::string::npos || dot < begin ? path.size() : dot;
    return ToUtf16(path.substr(begin, end - begin));
}

std::vector<std::u16string> CTimeLineEditor::TooltipLines() const
{
    if (!m_hoverItem)
        return {};
    std::vector<std::u16string> lines;
    if (m_hoverItem->Kind() == MediaKind::Title) {
        // A title's lines are shown as lines, never with their separator.
        std::u16string text = static_cast<const CSubTitleMediaPart&>(*m_hoverItem).SecondText();
        // Splits on "]["; empty or all-blank segments are dropped. "Hello][ ][World" gives "Hello"
        // and "World".
        for (std::size_t cut; (cut = text.find(u"][")) != std::u16string::npos;) {
            if (cut > 0 && text.find_first_not_of(u' ') < cut)
                lines.push_back(text.substr(0, cut));
            text.erase(0, cut + 2);
        }
        if (text.find_first_not_of(u' ') != std::u16string::npos)
            lines.push_back(text);
        // A blank title still yields one empty line, so its box is drawn.
        if (lines.empty())
            lines.emplace_back();
    } else if (m_hoverItem->Kind() == MediaKind::Transition) {
        lines.push_back(u"Transition: " + ItemName(*m_hoverItem));
    } else {
        lines.push_back(ItemName(*m_hoverItem));
    }
    const auto& effects = m_hoverItem->Effects().Entries();
    if (!effects.empty()) {
        std::u16string names = u"Effects: ";
        for (std::size_t i = 0; i < effects.size(); ++i)
            names += (i ? u", " : u"") + ToUtf16(effects[i].name);
        lines.push_back(names);
    }
    // The duration is measured from the hovered rect's pixel width at the current zoom.
    const std::int64_t ms = PixelsToMs(m_hoverRect.Width(), m_timeline.ZoomScale());
    lines.push_back(u"Duration:" + DurationText(ms));
    return lines;
}

// Hovering a new item records it, the point, its rect and the time. Staying on the same item for
// kTooltipSeconds hides the tooltip. The next move over it then counts as a new hover and shows it
// again.
void CTimeLineEditor::UpdateHover(CMediaPart* item, POINT point)
{
    if (!item) {
        if (m_hoverItem) {
            m_hoverItem = nullptr;
            Redraw();
        }
        return;
    }
    const std::int64_t now = Now();
    if (item == m_hoverItem) {
        if (now - m_hoverSince >= kTooltipSeconds) {
            m_hoverItem = nullptr;
            Redraw();
        }
        return;
    }
    m_hoverItem = item;
    m_hoverPoint = point;
    m_hoverRect = item->Rect();
    m_hoverSince = now;
    Redraw();
}
