#include "editing/TimeLineEditor.h"

#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/SubjectFileManager.h"
#include "model/TimelineCheck.h"
#include "model/TimelineCopy.h"
#include "model/TrackLayout.h"
#include "model/VideoPassMediaPart.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr COLORREF kSurfaceColour = 0x3890FF;
constexpr COLORREF kActiveRulerColour = 0xFAFAFA;
constexpr COLORREF kInactiveRulerColour = 0x959595;
constexpr COLORREF kMarkerColour = 0x9B9B;
constexpr COLORREF kFreeMoveColour = 0xFA0000;
constexpr COLORREF kTooltipColour = 0xBDFD00;
constexpr int kDropMarkerWidth = 6;
constexpr int kReorderMarkerWidth = 8;
constexpr int kTooltipHeight = 40;
constexpr std::int64_t kPictureMs = 20000;

// Tracks in the order their bottom lines are drawn.
constexpr std::int32_t kLinedTracks[] = {TrackType::Video,  TrackType::Transition, TrackType::VideoPip,
                                         TrackType::Hidden, TrackType::Audio1,     TrackType::Audio2,
                                         TrackType::Music,  TrackType::HiddenMusic};

std::u16string Utf16(const char* text) { return ToUtf16(text); }

std::u16string TwoDigits(std::int64_t v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, v > 9 ? "%d" : "0%d", static_cast<int>(v));
    return Utf16(buffer);
}

}  // namespace

CTimeLineEditor::CTimeLineEditor(CActiveArea& activeArea, std::unique_ptr<CMediaMaker> maker)
    : m_history(m_timeline),
      m_maker(maker ? std::move(maker) : std::make_unique<CMediaMaker>()),
      m_activeArea(activeArea)
{
    m_rulerFont.lfHeight = -12;
    m_rulerFont.lfWeight = 400;
    m_rulerFont.SetFaceName(u"Asia");
    m_timeline.SetRedrawRequest([this] { Redraw(); });
    // Undo and redo stop a browser's preview before they change the tracks.
    m_history.SetStopPreview([this] {
        if (m_preview && m_activeArea.Mode() == PlayerMode::Item)
            m_preview->Stop();
    });
    m_history.TakeSnapshot();
}

CTimeLineEditor::~CTimeLineEditor()
{
    // The worker reads the production copy: it ends first.
    m_maker->CancelProduction();
    m_maker->WaitForProduction();
}

void CTimeLineEditor::Changed()
{
    m_modified = true;
    CheckInDebugBuilds("edit");
}

void CTimeLineEditor::CheckInDebugBuilds([[maybe_unused]] const char* after) const
{
#ifndef NDEBUG
    // Debug builds check the timeline after every change and say what broke.
    const std::string problems = TimelineProblemText(m_timeline);
    if (!problems.empty())
        std::fprintf(stderr, "oxv+: the timeline is not whole after an %s:\n%s", after, problems.c_str());
#endif
}

void CTimeLineEditor::Redraw()
{
    if (m_redraw)
        m_redraw();
}

std::int64_t CTimeLineEditor::Now() const
{
    if (m_clock)
        return m_clock();
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------- layout, view

void CTimeLineEditor::Resize(int cx, int cy)
{
    m_cx = std::max(0, cx);
    m_cy = std::max(0, cy);
    LayOutTracks(m_timeline, m_cx, m_cy);
    Redraw();
}

RECT CTimeLineEditor::TrackRect(std::int32_t trackType) const
{
    return TrackOf(trackType).TrackRect();
}

bool CTimeLineEditor::InTrack(std::int32_t type, POINT windowPoint) const
{
    return TrackOf(type).TrackRect().Contains(windowPoint);
}

void CTimeLineEditor::SetLengthSeconds(int seconds)
{
    m_lengthSeconds = seconds;
    if (m_lengthChanged)
        m_lengthChanged();
}

void CTimeLineEditor::SetPlayCursor(std::int64_t px)
{
    m_timeline.SetPlayCursor(px);
    Redraw();
}

void CTimeLineEditor::SetScrollOffset(std::int32_t px)
{
    m_timeline.SetScrollOffset(px);
    SyncItemScroll();
    Redraw();
}

void CTimeLineEditor::SyncItemScroll()
{
    const std::int32_t offset = m_timeline.ScrollOffset();
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
        for (CMediaPart* part : m_timeline.TrackAtPosition(i).Parts())
            part->SetScrollOffset(offset);
}

void CTimeLineEditor::Zoom(bool in)
{
    // A gesture measured at the old scale cannot end at the new one.
    CancelGesture();
    const std::int32_t scale = m_timeline.ZoomScale();
    const std::int32_t next = in ? std::min(8, 2 * scale) : std::max(1, scale / 2);
    const std::int32_t f = in ? next / scale : scale / next;
    if (in) {
        m_timeline.SetScrollOffset(m_timeline.ScrollOffset() * f);
        m_timeline.SetPlayCursor(m_timeline.PlayCursor() * f);
    } else {
        m_timeline.SetScrollOffset(m_timeline.ScrollOffset() / f);
        m_timeline.SetPlayCursor(m_timeline.PlayCursor() / f);
    }
    m_timeline.SetZoomScale(next);
    m_timeline.RescaleAll();
    SyncItemScroll();
    m_hoverItem = nullptr;
}

// ---------------------------------------------------------------- painting

QImage CTimeLineEditor::Render()
{
    CMemoryBitmap bitmap(std::max(1, m_cx), std::max(1, m_cy));
    Paint(bitmap.DC());
    return bitmap.Image().copy();
}

void CTimeLineEditor::Paint(CDC& dc)
{
    const RECT client{0, 0, m_cx, m_cy};
    dc.FillSolidRect(client, kSurfaceColour);
    PaintRuler(dc);
    if (HasLayout())
        PaintTrackLines(dc);
    m_timeline.DrawAll(dc);

    const std::int32_t scroll = m_timeline.ScrollOffset();
    if (m_trimming && m_mouseDown)
        dc.DrawPictureFile(ProgramFolder::DataFile("DragMask.dll"), m_trimRect.Offset(-scroll, 0));

    const Pen oldPen = dc.SelectPen(m_cursorPen);
    const auto x = static_cast<int>(m_timeline.PlayCursor() - scroll);
    dc.MoveTo(x, kRulerHeight);
    dc.LineTo(x, m_cy);
    const Brush oldBrush = dc.SelectBrush(Brush{true, 0});
    dc.Rectangle(std::max(x - 8, client.left), 1, x + 8, kRulerHeight);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);

    if (m_moving && m_moveTargetX >= 0 && FreeMoveTrack(m_moveTrack)) {
        RECT bar = m_moveStartRect.Offset(m_moveTargetX - m_downPoint.x - scroll, 0);
        bar.top += bar.Height() / 2;
        dc.FillSolidRect(bar, kFreeMoveColour);
    }
    PaintTooltip(dc);
    PaintMarker(dc, m_dropMarker);
    PaintMarker(dc, m_reorderMarker);
}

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
    const std::int64_t last = (scroll + m_cx) / s;
    if (scroll >= 0 && first < last) {
        for (std::int64_t d = first; d <= last; ++d) {
            const auto x = static_cast<int>(d * s - scroll);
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
    for (std::int32_t type : kLinedTracks) {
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
    const bool above = TrackOf(TrackType::TitleOverlay).Holds(m_hoverItem);
    RECT box;
    box.top = above ? item.top - 5 - height : item.bottom + 5;
    box.bottom = box.top + height;
    box.left = m_hoverPoint.x;
    box.right = box.left + widest + 10;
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
        for (std::size_t cut; (cut = text.find(u"][")) != std::u16string::npos;) {
            if (cut > 0 && text.find_first_not_of(u' ') < cut)
                lines.push_back(text.substr(0, cut));
            text.erase(0, cut + 2);
        }
        if (text.find_first_not_of(u' ') != std::u16string::npos)
            lines.push_back(text);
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
    const std::int64_t ms = PixelsToMs(m_hoverRect.Width(), m_timeline.ZoomScale());
    lines.push_back(u"Duration:" + DurationText(ms));
    return lines;
}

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

// ---------------------------------------------------------------- look-ups

CMediaPart* CTimeLineEditor::ItemUnder(POINT windowPoint, CTimeLineZonePart** trackOut) const
{
    if (trackOut)
        *trackOut = nullptr;
    const std::int32_t type = m_timeline.TrackTypeAt(windowPoint);
    if (type < 0)
        return nullptr;
    CTimeLineZonePart& track = TrackOf(type);
    if (trackOut)
        *trackOut = &track;
    return track.ItemAt(windowPoint.x + m_timeline.ScrollOffset());
}

CMediaPart* CTimeLineEditor::ItemOnTracks(POINT windowPoint, std::initializer_list<std::int32_t> types) const
{
    for (std::int32_t type : types) {
        if (InTrack(type, windowPoint))
            return TrackOf(type).ItemAt(windowPoint.x + m_timeline.ScrollOffset());
    }
    return nullptr;
}

bool CTimeLineEditor::FreeMoveTrack(std::int32_t type) const
{
    return type == TrackType::Music || type == TrackType::TitleOverlay;
}

// ---------------------------------------------------------------- gestures

SurfaceCursor CTimeLineEditor::LeftButtonDown(POINT point)
{
    SyncItemScroll();
    m_mouseDown = 1;
    m_downPoint = {-1, -1};
    m_timeline.ClickSelect({point.x + m_timeline.ScrollOffset(), point.y});
    Redraw();
    if (CMediaPart* selected = m_timeline.FindSelectedAt(point)) {
        // A click on an item moves the play cursor to it; while the timeline
        // does not play the preview shows the picture there.
        if (m_preview && !m_preview->IsTimelinePlaying())
            m_preview->SeekTimelineMs(m_timeline.PlayCursor() * 1000 / PixelsPerSecond());
        const RECT r = selected->Rect().Offset(-m_timeline.ScrollOffset(), 0);
        return point.x >= r.right - kTrimHandle ? SurfaceCursor::SizeWestEast : SurfaceCursor::Move;
    }
    return SurfaceCursor::Arrow;
}

SurfaceCursor CTimeLineEditor::MouseMove(POINT point)
{
    SyncItemScroll();
    const std::int32_t scroll = m_timeline.ScrollOffset();
    UpdateHover(m_moving ? nullptr : ItemUnder(point), point);

    CTimeLineZonePart* track = nullptr;
    CMediaPart* selected = m_timeline.FindSelectedAt(point, &track);
    if (selected && selected->Kind() != MediaKind::Transition) {
        const RECT r = selected->Rect().Offset(-scroll, 0);
        const bool inHandle = point.x >= r.right - kTrimHandle;
        if (!inHandle) {
            if (m_trimming) {
                ContinueTrim(point);
                return SurfaceCursor::SizeWestEast;
            }
            if (!m_mouseDown)
                return SurfaceCursor::Move;
            if (!m_moving) {
                m_moving = 1;
                m_moveStartRect = selected->Rect();
                m_downPoint = {point.x + scroll, point.y};
                m_movedItem = selected;
                m_moveTrack = track ? track->Type() : 0;
            }
            if (FreeMoveTrack(m_moveTrack))
                ContinueFreeMove(point);
            return SurfaceCursor::Move;
        }
        if (!m_mouseDown)
            return SurfaceCursor::SizeWestEast;
        if (!m_moving) {
            if (!m_trimming) {
                m_trimming = 1;
                m_trimRect = selected->Rect();
                m_trimStartWidth = m_trimRect.Width();
            }
            ContinueTrim(point);
        }
        return SurfaceCursor::SizeWestEast;
    }
    if (m_trimming) {
        ContinueTrim(point);
        return SurfaceCursor::SizeWestEast;
    }
    if (m_moving) {
        if (FreeMoveTrack(m_moveTrack))
            ContinueFreeMove(point);
        else
            ContinueReorder(point);
        return SurfaceCursor::Move;
    }
    return SurfaceCursor::Arrow;
}

void CTimeLineEditor::ContinueTrim(POINT point)
{
    // An item is never shorter than one second.
    m_trimRect.right = std::max(point.x + m_timeline.ScrollOffset(), m_trimRect.left + PixelsPerSecond());
    Redraw();
}

void CTimeLineEditor::ContinueFreeMove(POINT point)
{
    const std::int32_t scroll = m_timeline.ScrollOffset();
    std::int32_t delta = point.x + scroll - m_downPoint.x;
    const std::vector<CMediaPart*> parts = TrackOf(m_moveTrack).Parts();
    const auto at = std::find(parts.begin(), parts.end(), m_movedItem);
    if (at == parts.end())
        return;
    if (delta > 0) {
        const std::int32_t limit = at + 1 != parts.end() ? (*(at + 1))->Rect().left
                                                         : m_lengthSeconds * PixelsPerSecond();
        delta = std::max(0, std::min(delta, limit - m_moveStartRect.right));
    } else if (delta < 0) {
        const std::int32_t limit = at != parts.begin() ? (*(at - 1))->Rect().right : scroll;
        delta = std::min(0, std::max(delta, limit - m_moveStartRect.left));
    }
    m_moveTargetX = m_downPoint.x + delta;
    Redraw();
}

void CTimeLineEditor::ContinueReorder(POINT point)
{
    // The target is taken on the dragged clip's own track (a sound half's on
    // its video's): an edge on another track is no place in this one's order.
    std::int32_t type = m_moveTrack;
    if (m_movedItem && m_movedItem->LinkedPart() && (type == TrackType::Audio1 || type == TrackType::Audio2))
        type = type == TrackType::Audio1 ? TrackType::Video : TrackType::VideoPip;
    if (m_timeline.TrackTypeAt(point) < 0 || !m_timeline.Track(type))
        return;
    RECT target{};
    if (!TrackOf(type).ItemAt(point.x + m_timeline.ScrollOffset(), &target))
        return;
    m_moveTargetX = m_moveStartRect.left < target.left ? target.right : target.left;
    m_reorderMarker = {m_moveTargetX, kReorderMarkerWidth, {{target.top, target.bottom}}};
    Redraw();
}

void CTimeLineEditor::LeftButtonUp(POINT point)
{
    m_activeArea.Set(PlayerMode::Timeline);
    if (!m_mouseDown)
        return;
    m_mouseDown = 0;
    const std::int32_t scroll = m_timeline.ScrollOffset();
    if (m_trimming) {
        m_trimming = 0;
        // A gesture that changed nothing leaves no undo step behind.
        if (m_trimRect.Width() != m_trimStartWidth) {
            m_timeline.ResizeItem(m_trimRect);
            m_timeline.TakeSnapshot();
            Changed();
        }
    } else if (m_moving) {
        const bool free = FreeMoveTrack(m_moveTrack);
        const bool moves = m_moveTargetX >= 0 && m_moveTargetX - scroll >= 0 &&
                           m_moveTargetX != (free ? m_downPoint.x : m_moveStartRect.left);
        if (moves) {
            if (free) {
                m_movedItem->MoveBy(m_moveTargetX - m_downPoint.x, false);
            } else {
                m_timeline.MoveItem(m_moveStartRect, m_moveTargetX);
            }
            m_timeline.SetPlayCursor(m_movedItem->Rect().left);
        }
        m_moveTargetX = -1;
        m_moving = 0;
        m_movedItem = nullptr;
        m_reorderMarker = {};
        if (moves) {
            m_timeline.TakeSnapshot();
            Changed();
        }
    }
    if (point.y >= 0 && point.y < kRulerHeight && point.x >= 0 && point.x < m_cx) {
        m_timeline.SetPlayCursor(point.x + scroll);
        // Playing, the timeline goes on from there; else the preview shows
        // the picture there and Play starts from it.
        if (m_preview)
            m_preview->SeekTimelineMs(m_timeline.PlayCursor() * 1000 / PixelsPerSecond());
    }
    SyncItemScroll();
    Redraw();
}

void CTimeLineEditor::CancelGesture()
{
    const bool had = m_mouseDown || m_moving || m_trimming || m_reorderMarker.x >= 0;
    m_mouseDown = 0;
    m_trimming = 0;
    m_moving = 0;
    m_movedItem = nullptr;
    m_moveTargetX = -1;
    m_downPoint = {-1, -1};
    m_reorderMarker = {};
    if (had)
        Redraw();
}

ContextMenu CTimeLineEditor::RightButtonDown(POINT point)
{
    SyncItemScroll();
    m_timeline.SelectAtWindowPoint(point);
    Redraw();
    m_rightClickPoint = point;
    CTimeLineZonePart* track = nullptr;
    CMediaPart* item = nullptr;
    for (std::int32_t type : {TrackType::Video, TrackType::VideoPip, TrackType::Transition, TrackType::Audio1,
                              TrackType::Audio2, TrackType::Music, TrackType::TitleOverlay}) {
        if (InTrack(type, point)) {
            track = &TrackOf(type);
            item = track->ItemAt(point.x + m_timeline.ScrollOffset());
            break;
        }
    }
    ContextMenu menu;
    if (!item)
        return menu;
    const bool title = item->Kind() == MediaKind::Title;
    if (item->Kind() == MediaKind::Picture || item->Kind() == MediaKind::Video ||
        (title && track->Type() == TrackType::Video)) {
        menu.menuId = 193;
        menu.entries = {{TimeLineCommand::VideoEffects, u"Video Effects"}, {TimeLineCommand::DeleteVideo, u"Delete"}};
    } else {
        menu.menuId = 169;
        menu.entries = {{TimeLineCommand::Delete, u"Delete"}};
    }
    if (title)
        menu.entries.insert(menu.entries.begin(), {TimeLineCommand::ModifyTitle, u"Modify Title Or Credit"});
    return menu;
}

void CTimeLineEditor::RunCommand(int command)
{
    SyncItemScroll();
    switch (command) {
    case TimeLineCommand::Delete:
    case TimeLineCommand::DeleteVideo: {
        CancelGesture();
        CTimeLineZonePart* track = nullptr;
        if (CMediaPart* part = m_timeline.FindSelectedAt(m_rightClickPoint, &track)) {
            if (m_hoverItem == part || (m_hoverItem && m_hoverItem == part->LinkedPart()))
                m_hoverItem = nullptr;
            m_timeline.DeleteItem(part, track);
            Changed();
        }
        Redraw();
        break;
    }
    case TimeLineCommand::VideoEffects: {
        CMediaPart* item = ItemOnTracks(m_rightClickPoint, {TrackType::Video, TrackType::VideoPip});
        if (!item || !m_effectListEditor)
            break;
        CVideoEffectAttribute edited;
        if (m_effectListEditor->EditEffects(item->Effects(), &edited)) {
            item->Effects() = edited;
            m_timeline.TakeSnapshot();
            Changed();
            Redraw();
        }
        break;
    }
    case TimeLineCommand::ModifyTitle: {
        CMediaPart* item = ItemOnTracks(m_rightClickPoint, {TrackType::Video, TrackType::TitleOverlay});
        if (item && item->Kind() == MediaKind::Title && m_titleEditorOpener)
            m_titleEditorOpener->OpenTitleEditor(item);
        break;
    }
    default:
        break;
    }
}

bool CTimeLineEditor::DeleteSelected()
{
    // A gesture on the item being deleted ends first.
    CancelGesture();
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i) {
        CTimeLineZonePart& track = m_timeline.TrackAtPosition(i);
        for (CMediaPart* part : track.Parts()) {
            if (part->Selected()) {
                if (m_hoverItem == part || (m_hoverItem && m_hoverItem == part->LinkedPart()))
                    m_hoverItem = nullptr;
                m_timeline.DeleteItem(part, &track);
                Changed();
                Redraw();
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------- drags

void CTimeLineEditor::SetDropMarker(std::int32_t x, int width, std::initializer_list<std::int32_t> rowTypes)
{
    m_dropMarker = {x, width, {}};
    for (std::int32_t type : rowTypes) {
        const RECT r = TrackRect(type);
        if (r.bottom > r.top)
            m_dropMarker.rows.emplace_back(r.top, r.bottom);
    }
    Redraw();
}

SurfaceCursor CTimeLineEditor::DragOver(int x, int y, int kind)
{
    SyncItemScroll();
    const std::int32_t scroll = m_timeline.ScrollOffset();
    m_dropPoint = {x + scroll, y};
    const POINT p{x, y};
    auto snapToItemOrEnd = [&](std::int32_t rowType) {
        RECT r{};
        if (TrackOf(rowType).ItemAt(m_dropPoint.x, &r))
            m_dropPoint.x = r.left;
        else
            m_dropPoint.x = TrackOf(rowType).TrackEnd();
    };
    auto musicDrop = [&] {
        const std::int32_t row = InTrack(TrackType::HiddenMusic, p) ? TrackType::HiddenMusic : TrackType::Music;
        RECT r{};
        if (TrackOf(row).ItemAt(m_dropPoint.x, &r))
            m_dropPoint.x = r.left;
        SetDropMarker(m_dropPoint.x, kDropMarkerWidth, {TrackType::Music, TrackType::HiddenMusic});
    };
    // The row whose items a drop snaps to: the one it will land on. A video
    // over its sound rows lands on the video row above them.
    auto videoRow = [&] {
        if (InTrack(TrackType::Video, p))
            return TrackType::Video;
        if (InTrack(TrackType::VideoPip, p) || (kind == DragKind::Video && InTrack(TrackType::Audio2, p)))
            return TrackType::VideoPip;
        return TrackType::Video;
    };
    switch (kind) {
    case DragKind::Picture:
        snapToItemOrEnd(videoRow());
        SetDropMarker(m_dropPoint.x, kDropMarkerWidth, {TrackType::Video, TrackType::VideoPip});
        return SurfaceCursor::Arrow;
    case DragKind::Video:
        if (InTrack(TrackType::Music, p) || InTrack(TrackType::HiddenMusic, p)) {
            musicDrop();
        } else {
            snapToItemOrEnd(videoRow());
            SetDropMarker(m_dropPoint.x, kDropMarkerWidth,
                          {TrackType::Video, TrackType::VideoPip, TrackType::Audio1, TrackType::Audio2});
        }
        return SurfaceCursor::Arrow;
    case DragKind::Audio:
        musicDrop();
        return SurfaceCursor::Arrow;
    case DragKind::Transition: {
        if (InTrack(TrackType::Video, p) || InTrack(TrackType::Transition, p)) {
            const auto junction = TrackOf(TrackType::Video).JunctionNear(m_dropPoint.x);
            if (junction && ClipsMeetAt(*junction)) {
                m_dropMarker = {*junction,
                                kDropMarkerWidth,
                                {{TrackRect(TrackType::Video).top, TrackRect(TrackType::Transition).bottom}}};
                Redraw();
                return SurfaceCursor::Arrow;
            }
        }
        DragLeave();
        return SurfaceCursor::NoEntry;
    }
    case DragKind::Effect: {
        if (ItemOnTracks(p, {TrackType::Video, TrackType::VideoPip}))
            return SurfaceCursor::Arrow;
        return SurfaceCursor::NoEntry;
    }
    default:
        return SurfaceCursor::NoEntry;
    }
}

void CTimeLineEditor::DragLeave()
{
    if (m_dropMarker.x < 0)
        return;
    m_dropMarker = {};
    Redraw();
}

void CTimeLineEditor::Lengthen(std::int64_t end, std::int64_t durationMs)
{
    const std::int64_t s = PixelsPerSecond();
    if (static_cast<std::int64_t>(m_lengthSeconds) * s <= end + s * (durationMs / 1000))
        SetLengthSeconds(static_cast<int>((end + 240 * s) / s));
}

void CTimeLineEditor::DropMedia(const std::string& mediaPath, const std::string& thumbPath, int kind,
                                std::int64_t durationMs)
{
    m_dropMarker = {};
    if (m_activeArea.Mode() == PlayerMode::Item && m_preview)
        m_preview->Stop();
    m_activeArea.Set(PlayerMode::Timeline);
    const std::int64_t duration =
        kind == MediaKind::Video || kind == MediaKind::Audio ? durationMs : kPictureMs;
    std::int64_t end = 0;
    if (kind == MediaKind::Picture || kind == MediaKind::Video)
        end = std::max(TrackOf(TrackType::Video).TrackEnd(), TrackOf(TrackType::VideoPip).TrackEnd());
    else if (kind == MediaKind::Audio)
        end = TrackOf(TrackType::Music).TrackEnd();
    else
        end = TrackOf(TrackType::TitleOverlay).TrackEnd();
    if (end < 1)
        end = m_dropPoint.x;
    Lengthen(end, duration);

    if (m_timeline.PlaceMedia(mediaPath, thumbPath, kind, m_dropPoint, duration, m_soundPath))
        Changed();
    m_timeline.SetPlayCursor(m_dropPoint.x);
    m_timeline.SelectAtWindowPoint({m_dropPoint.x - m_timeline.ScrollOffset(), m_dropPoint.y});
    SyncItemScroll();
    Redraw();
}

void CTimeLineEditor::DropEffect(const std::string& effectName, int effectIndex)
{
    SyncItemScroll();
    const POINT p{m_dropPoint.x - m_timeline.ScrollOffset(), m_dropPoint.y};
    bool added = false;
    if (InTrack(TrackType::Video, p)) {
        RECT r{};
        if (CMediaPart* item = TrackOf(TrackType::Video).ItemAt(m_dropPoint.x, &r)) {
            added = item->AddEffect(effectName, effectIndex, 0, 0, 0, 0);
            m_activeArea.Set(PlayerMode::Timeline);
            m_timeline.SetPlayCursor(r.left);
            m_timeline.SelectAtWindowPoint(p);
        }
    } else if (InTrack(TrackType::VideoPip, p)) {
        if (CMediaPart* item = TrackOf(TrackType::VideoPip).ItemAt(m_dropPoint.x))
            added = item->AddEffect(effectName, effectIndex, 0, 0, 0, 0);
    }
    // One undo step per change, so Undo never takes the step before with it.
    if (added) {
        m_timeline.TakeSnapshot();
        Changed();
    }
    Redraw();
}

void CTimeLineEditor::DropTransition(const std::string& transitionName, int transitionIndex)
{
    SyncItemScroll();
    m_dropMarker = {};
    const POINT p{m_dropPoint.x - m_timeline.ScrollOffset(), m_dropPoint.y};
    const auto junction = InTrack(TrackType::Video, p) || InTrack(TrackType::Transition, p)
                              ? TrackOf(TrackType::Video).JunctionNear(m_dropPoint.x)
                              : std::nullopt;
    // A transition lives only where two clips meet: one that found no clips
    // would be left between them, doing nothing.
    CMediaPart* transition =
        junction ? m_timeline.AddLinkedTransition(*junction, transitionIndex, transitionName) : nullptr;
    if (transition) {
        m_activeArea.Set(PlayerMode::Timeline);
        m_timeline.SetPlayCursor(transition->Rect().left);
        for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
            for (CMediaPart* part : m_timeline.TrackAtPosition(i).Parts())
                part->SetSelected(part == transition);
        m_timeline.TakeSnapshot();
        Changed();
    }
    SyncItemScroll();
    Redraw();
}

bool CTimeLineEditor::ClipsMeetAt(std::int32_t junction) const
{
    const CTimeLineZonePart& video = TrackOf(TrackType::Video);
    for (std::size_t i = 0; i + 1 < video.ItemCount(); ++i)
        if (video.Item(i)->Rect().right == junction && video.Item(i + 1)->Rect().left == junction)
            return true;
    return false;
}

// ---------------------------------------------------------------- titles

CMediaPart* CTimeLineEditor::AddTitleAtCursor(int placement, const TitleAttributes& attributes, bool redraw,
                                              std::int64_t position)
{
    // AddTitle takes the undo snapshot.
    CMediaPart* placed = m_timeline.AddTitle(placement, attributes, position);
    if (placed) {
        Changed();
        SyncItemScroll();
    }
    if (redraw)
        Redraw();
    return placed;
}

bool CTimeLineEditor::ModifyTitle(CMediaPart* title, const TitleAttributes& attributes)
{
    // The title may have been deleted while the editor was open.
    CTimeLineZonePart* holder = nullptr;
    for (std::int32_t type : {TrackType::Video, TrackType::TitleOverlay})
        if (TrackOf(type).Holds(title))
            holder = &TrackOf(type);
    if (!holder || title->Kind() != MediaKind::Title)
        return false;
    auto& part = static_cast<CSubTitleMediaPart&>(*title);
    TitleAttributes kept = attributes;
    kept.durationMs = part.GetTitleAttributes().durationMs;
    kept.placement = part.Placement();
    part.SetTitle(part.Placement(), kept);
    m_timeline.TakeSnapshot();
    Changed();
    Redraw();
    return true;
}

// ---------------------------------------------------------------- project, history

bool CTimeLineEditor::LoadProjectFile(const std::string& path, std::string* why)
{
    // The file is read once, onto a timeline of its own at our zoom and
    // layout; the one on screen is replaced only when the whole read
    // succeeded. The caller tells the user why a read failed.
    CTimeLineZone loaded;
    loaded.SetZoomScale(m_timeline.ZoomScale());
    // The rows only sort the items onto their tracks; a window not yet at
    // its size reads with the rows of a usable one. The items take our rows
    // when they come over.
    LayOutTracks(loaded, std::max(m_cx, 1), std::max(m_cy, 495));
    CSubjectFileManager manager;
    std::vector<CollectionItem> collection;
    if (manager.LoadProject(path, loaded, &collection) != 1) {
        if (why)
            *why = manager.LastError();
        return false;
    }
    // Files written before transitions followed their clips may hold one
    // off its junction: it goes back onto it, or goes.
    loaded.SettleTransitions();

    CancelGesture();
    m_hoverItem = nullptr;
    // Nothing of the project before stays in the preview.
    if (m_preview)
        m_preview->ClearPreview();
    // Opening starts a new history: nothing to undo into the old project.
    m_history.ReplaceTimeline(loaded);
    m_timeline.SetPlayCursor(0);
    if (m_collectionStore)
        m_collectionStore->RestoreCollection(collection);
    // A project longer than the timeline lengthens it, as a drop would.
    std::int64_t end = 0;
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
        end = std::max<std::int64_t>(end, m_timeline.TrackAtPosition(i).TrackEnd());
    if (end > 0)
        Lengthen(end, 0);
    m_modified = false;
    CheckInDebugBuilds("open");
    SyncItemScroll();
    Redraw();
    return true;
}

bool CTimeLineEditor::SaveProjectFile(const std::string& path, std::string* why)
{
    CSubjectFileManager manager(m_prompt);
    std::vector<CollectionItem> collection;
    if (m_collectionStore)
        collection = m_collectionStore->CollectionItems();
    const bool ok = manager.SaveProject(ToUtf16(path), m_timeline, m_collectionStore ? &collection : nullptr) == 1;
    if (ok)
        m_modified = false;
    else if (why)
        *why = manager.LastError();
    return ok;
}

void CTimeLineEditor::ClearTimeline()
{
    CancelGesture();
    m_hoverItem = nullptr;
    // Nothing of the project before stays in the preview.
    if (m_preview)
        m_preview->ClearPreview();
    m_history.ClearTimelineAndHistory();
    m_timeline.SetPlayCursor(0);
    m_modified = false;
    Redraw();
}

void CTimeLineEditor::UndoStep()
{
    CancelGesture();
    m_hoverItem = nullptr;
    if (m_history.UndoStep())
        Changed();
    SyncItemScroll();
    // The zoom and the scroll offset may have come back with the snapshot.
    if (m_lengthChanged)
        m_lengthChanged();
    Redraw();
}

void CTimeLineEditor::RedoStep()
{
    CancelGesture();
    m_hoverItem = nullptr;
    if (m_history.RedoStep())
        Changed();
    SyncItemScroll();
    if (m_lengthChanged)
        m_lengthChanged();
    Redraw();
}

bool CTimeLineEditor::HasVideoItems() const
{
    return TrackOf(TrackType::Video).ItemCount() > 0;
}

bool CTimeLineEditor::HasItems() const
{
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
        if (m_timeline.TrackAtPosition(i).ItemCount() > 0)
            return true;
    return false;
}

// ---------------------------------------------------------------- production, playback

int CTimeLineEditor::ProduceMovie(const std::string& target, const std::string& fileTypeCode, int fps,
                                  const std::string& sizeText, const std::string& aspectText)
{
    // The running worker reads the copy made for it: never replace it then.
    if (m_maker->GetProductionResult().state == ProductionState::Running)
        return 0;
    m_maker->WaitForProduction();
    std::unique_ptr<CTimeLineZone> copy = CopyTimeline(m_timeline);
    if (!copy)
        return 0;
    m_productionCopy = std::move(copy);
    m_maker->LoadTracks(*m_productionCopy);
    return m_maker->StartProduction(target, fileTypeCode, fps, sizeText, aspectText);
}

std::unique_ptr<CTimeLineZone> CTimeLineEditor::TrackItemsForPlayback()
{
    return CopyTimeline(m_timeline);
}

std::int64_t CTimeLineEditor::PlaybackLengthMs() const
{
    std::int64_t length = 0;
    for (std::int32_t type : {TrackType::Video, TrackType::VideoPip, TrackType::Music, TrackType::TitleOverlay}) {
        const CTimeLineZonePart& track = TrackOf(type);
        if (track.ItemCount() > 0)
            length = std::max(length, track.Item(track.ItemCount() - 1)->EndMs());
    }
    return length;
}
