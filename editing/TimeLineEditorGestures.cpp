// The editing surface: mouse gestures (select, trim, move, reorder), the context menu and its commands.
#include "editing/TimeLineEditor.h"

#include "model/MediaKind.h"
#include "model/TrackTable.h"

#include <algorithm>

namespace {

// The reorder marker is centred on its x like the drop marker, 8 px wide.
constexpr int kReorderMarkerWidth = 8;

}  // namespace

// Only records the press (m_mouseDown) and resets m_downPoint to {-1, -1}; moving and trimming
// start later in MouseMove. The returned cursor shows what a drag would do: it resizes within
// kTrimHandle px of the selected item's right edge and moves anywhere else on the item.
SurfaceCursor CTimeLineEditor::LeftButtonDown(POINT point)
{
    SyncItemScroll();
    m_mouseDown = 1;
    m_downPoint = {-1, -1};
    // ClickSelect takes a timeline point, while FindSelectedAt below takes the window point.
    m_timeline.ClickSelect({point.x + m_timeline.ScrollOffset(), point.y});
    Redraw();
    if (CMediaPart* selected = m_timeline.FindSelectedAt(point)) {
        // A click on an item moves the play cursor to it; while the timeline
        // does not play the preview shows the picture there.
        if (m_preview && !m_preview->IsTimelinePlaying())
            m_preview->SeekTimelineMs(m_timeline.PlayCursor() * 1000 / PixelsPerSecond());
        // Brought into window coordinates to compare with the pointer.
        const RECT r = selected->Rect().Offset(-m_timeline.ScrollOffset(), 0);
        return point.x >= r.right - kTrimHandle ? SurfaceCursor::SizeWestEast : SurfaceCursor::Move;
    }
    return SurfaceCursor::Arrow;
}

SurfaceCursor CTimeLineEditor::MouseMove(POINT point)
{
    SyncItemScroll();
    const std::int32_t scroll = m_timeline.ScrollOffset();
    // Hover tooltips are suppressed while an item is being moved.
    UpdateHover(m_moving ? nullptr : ItemUnder(point), point);

    CTimeLineZonePart* track = nullptr;
    CMediaPart* selected = m_timeline.FindSelectedAt(point, &track);
    // Transitions cannot be trimmed or moved here; over one, a gesture that is already running
    // just continues below.
    if (selected && selected->Kind() != MediaKind::Transition) {
        const RECT r = selected->Rect().Offset(-scroll, 0);
        const bool inHandle = point.x >= r.right - kTrimHandle;
        if (!inHandle) {
            // Once a trim has started it keeps going even after the pointer leaves the handle.
            if (m_trimming) {
                ContinueTrim(point);
                return SurfaceCursor::SizeWestEast;
            }
            if (!m_mouseDown)
                return SurfaceCursor::Move;
            if (!m_moving) {
                // The first drag step records the start rect, the press point in timeline
                // coordinates, the item and its track type (0 when no track was found).
                m_moving = 1;
                m_moveStartRect = selected->Rect();
                m_downPoint = {point.x + scroll, point.y};
                m_movedItem = selected;
                m_moveTrack = track ? track->Type() : 0;
            }
            // Over the item's body only free-move tracks follow the pointer. A reorder target is
            // only taken once the pointer is off the selected item.
            if (FreeMoveTrack(m_moveTrack))
                ContinueFreeMove(point);
            return SurfaceCursor::Move;
        }
        if (!m_mouseDown)
            return SurfaceCursor::SizeWestEast;
        // A move already in progress never turns into a trim when the pointer crosses the handle.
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
    // The pointer is off the selected item, so whichever gesture is running continues.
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

// The right edge follows the pointer in timeline coordinates and is kept at least one second of
// pixels from the left edge. With 10 px/s, left 200 and the pointer at 205, the right edge becomes
// 210.
void CTimeLineEditor::ContinueTrim(POINT point)
{
    // An item is never shorter than one second.
    m_trimRect.right = std::max(point.x + m_timeline.ScrollOffset(), m_trimRect.left + PixelsPerSecond());
    Redraw();
}

// The drag distance is clamped so the item neither overlaps its neighbours nor passes the timeline
// length, or the scroll offset when it is the first item. With a start rect of 100..150, the next
// item at 180 and delta +50, the delta becomes min(50, 30) = 30. Only the target is stored;
// LeftButtonUp does the move.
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
        // max(0, ...) keeps a rightward drag from turning into a leftward move.
        delta = std::max(0, std::min(delta, limit - m_moveStartRect.right));
    } else if (delta < 0) {
        const std::int32_t limit = at != parts.begin() ? (*(at - 1))->Rect().right : scroll;
        delta = std::min(0, std::max(delta, limit - m_moveStartRect.left));
    }
    m_moveTargetX = m_downPoint.x + delta;
    Redraw();
}

// The target is the edge of the item under the pointer: its right edge when the dragged item
// started to its left, otherwise its left edge. The previous target stays when the pointer is off
// a track or off every item.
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
    // A click anywhere on the surface makes the timeline what the preview
    // shows; so does an edit made by the gesture.
    bool show = m_activeArea.Mode() != PlayerMode::Timeline;
    m_activeArea.Set(PlayerMode::Timeline);
    if (!m_mouseDown) {
        if (show)
            ShowTimelineInPreview();
        return;
    }
    m_mouseDown = 0;
    const std::int32_t scroll = m_timeline.ScrollOffset();
    if (m_trimming) {
        m_trimming = 0;
        // A gesture that changed nothing leaves no undo step behind.
        if (m_trimRect.Width() != m_trimStartWidth) {
            m_timeline.ResizeItem(m_trimRect);
            m_timeline.TakeSnapshot();
            Changed();
            show = true;
        }
    } else if (m_moving) {
        const bool free = FreeMoveTrack(m_moveTrack);
        // A move needs a target (>= 0) that is not left of the window's left edge and that differs
        // from the start. A free move compares against the press point, because its target is the
        // press point plus delta; a reorder compares against the start rect's left edge.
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
        // The gesture state is cleared whether or not anything moved.
        m_moveTargetX = -1;
        m_moving = 0;
        m_movedItem = nullptr;
        m_reorderMarker = {};
        if (moves) {
            m_timeline.TakeSnapshot();
            Changed();
            show = true;
        }
    }
    // A release inside the ruler strip and within the surface width moves the play cursor there.
    if (point.y >= 0 && point.y < kRulerHeight && point.x >= 0 && point.x < m_cx) {
        m_timeline.SetPlayCursor(point.x + scroll);
        // Playing, the timeline goes on from there; else the preview shows
        // the picture there and Play starts from it.
        if (m_preview)
            m_preview->SeekTimelineMs(m_timeline.PlayCursor() * 1000 / PixelsPerSecond());
        show = false;
    }
    SyncItemScroll();
    if (show)
        ShowTimelineInPreview();
    Redraw();
}

// Resets every gesture field and redraws only when something drawn may change. The drop marker is
// left alone.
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

// Selects the item under the point and keeps the point for RunCommand. The item is looked up on
// the first labelled track holding the point, and no item gives an empty menu.
ContextMenu CTimeLineEditor::RightButtonDown(POINT point)
{
    SyncItemScroll();
    m_timeline.SelectAtWindowPoint(point);
    Redraw();
    m_rightClickPoint = point;
    CTimeLineZonePart* track = nullptr;
    CMediaPart* item = nullptr;
    // The shown tracks do not overlap: at most one holds the point.
    for (const TrackRow& row : Tracks::kTable) {
        if (!row.label.empty() && InTrack(row.type, point)) {
            track = &TrackOf(row.type);
            item = track->ItemAt(point.x + m_timeline.ScrollOffset());
            break;
        }
    }
    ContextMenu menu;
    if (!item)
        return menu;
    const bool title = item->Kind() == MediaKind::Title;
    // Pictures, videos and titles on the Video row get Video Effects and Delete; everything else
    // gets Delete only. Titles also get Modify Title Or Credit at the top.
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

// Acts on the point of the last right click, not on the current pointer.
void CTimeLineEditor::RunCommand(int command)
{
    SyncItemScroll();
    switch (command) {
    case TimeLineCommand::Delete:
    case TimeLineCommand::DeleteVideo: {
        CancelGesture();
        CTimeLineZonePart* track = nullptr;
        if (CMediaPart* part = m_timeline.FindSelectedAt(m_rightClickPoint, &track)) {
            // Hover is cleared when it points at the deleted part or its linked part, so the
            // tooltip stops naming a deleted item.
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
        // The effects are written back, and an undo snapshot taken, only when the editor reports
        // an edit.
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

// Deletes only the first selected part found, in track-position order, and returns; it returns
// false when nothing is selected.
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
