/*
 * Sets up the editor's timeline, undo history and production driver, and keeps its view state:
 * layout size, timeline length, play cursor, scroll offset and zoom scale. Cursor, offset and zoom
 * live in the timeline, and each change is followed by a redraw through the injected callback. Hit
 * tests turn a window point into a timeline x by adding the scroll offset before asking a track
 * for its item.
 */
#include "editing/TimeLineEditor.h"

#include "model/MediaKind.h"
#include "model/TimelineCheck.h"
#include "model/TrackLayout.h"
#include "platform/DefaultFont.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

// m_history is built on m_timeline, which the header declares first; a null maker is replaced by a
// new CMediaMaker, so m_maker is not null afterwards.
CTimeLineEditor::CTimeLineEditor(CActiveArea& activeArea, std::unique_ptr<CMediaMaker> maker)
    : m_history(m_timeline),
      m_maker(maker ? std::move(maker) : std::make_unique<CMediaMaker>()),
      m_activeArea(activeArea)
{
    m_rulerFont.lfHeight = -12;
    m_rulerFont.lfWeight = 400;
    m_rulerFont.SetFaceName(kDefaultFaceName);
    m_timeline.SetRedrawRequest([this] { Redraw(); });
    // Undo and redo stop a browser's preview before they change the tracks.
    m_history.SetStopPreview([this] {
        if (m_preview && m_activeArea.Mode() == PlayerMode::Item)
            m_preview->Stop();
    });
    // The first snapshot is taken before any edit, as the history's starting state.
    m_history.TakeSnapshot();
}

CTimeLineEditor::~CTimeLineEditor()
{
    // The worker reads the production copy: it ends first.
    m_maker->CancelProduction();
    // Cancelling and then waiting means the destructor returns only after production has stopped
    // reading the copy owned here.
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
    // Whole seconds of the steady clock, meaningful only as differences, which is how the tooltip
    // timing uses them.
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------- layout, view

void CTimeLineEditor::Resize(int cx, int cy)
{
    m_cx = std::max(0, cx);
    m_cy = std::max(0, cy);
    // The track rectangles are laid out from the clamped size; TrackRect, and through it the
    // window's labels, read them.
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
    // Items are told the new offset at once, so hit tests made before the next paint see it.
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
    // The scale doubles up to 8 or halves down to 1: zooming in from 2 gives 4 and f = 2, so
    // offset 300 becomes 600 and cursor 150 becomes 300. At the bounds, f is 1 and positions stay
    // the same.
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
    // The old hover item's rectangle no longer matches the rescaled items, so hovering starts
    // over.
    m_hoverItem = nullptr;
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
    // Window x plus the scroll offset is the timeline x: a click at 50 with offset 300 asks the
    // track for its item at 350.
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
    // Only the Music and Title Overlay tracks let an item be moved freely.
    return type == TrackType::Music || type == TrackType::TitleOverlay;
}
