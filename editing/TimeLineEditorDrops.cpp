// The editing surface: drags from the collection and the browsers, drops, and titles.
#include "editing/TimeLineEditor.h"

#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"

#include <algorithm>

namespace {

constexpr int kDropMarkerWidth = 6;
constexpr std::int64_t kPictureMs = 20000;

}  // namespace

// Replaces the drop marker with a fresh one at timeline x and collects the vertical span of each
// listed track. A track whose rect has no height (bottom <= top) adds no span, so the marker skips
// rows that are not laid out. PaintMarker draws one band per span.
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

// Converts the window x to a timeline x by adding the scroll offset, so x = 100 with scroll 300
// gives 400. It snaps that point according to the drag kind, places the marker and returns the
// cursor. The stored m_dropPoint is what the later Drop* calls use.
SurfaceCursor CTimeLineEditor::DragOver(int x, int y, int kind)
{
    SyncItemScroll();
    const std::int32_t scroll = m_timeline.ScrollOffset();
    // x is kept in timeline coordinates but y stays in window coordinates; DropMedia, DropEffect
    // and DropTransition subtract the scroll again to get a window point back.
    m_dropPoint = {x + scroll, y};
    const POINT p{x, y};
    // Over an item the drop lands on that item's left edge; anywhere else on the row it lands at
    // the row's end.
    auto snapToItemOrEnd = [&](std::int32_t rowType) {
        RECT r{};
        if (TrackOf(rowType).ItemAt(m_dropPoint.x, &r))
            m_dropPoint.x = r.left;
        else
            m_dropPoint.x = TrackOf(rowType).TrackEnd();
    };
    // The pointer's own music row is chosen, with Music as the fallback. Unlike snapToItemOrEnd,
    // the point is only snapped to an item's left edge and stays where it is when no item lies
    // under it.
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
        // Pictures land on the video or picture-in-picture row; the marker spans both.
        snapToItemOrEnd(videoRow());
        SetDropMarker(m_dropPoint.x, kDropMarkerWidth, {TrackType::Video, TrackType::VideoPip});
        return SurfaceCursor::Arrow;
    case DragKind::Video:
        // A video held over either music row is placed the way an audio drag is.
        if (InTrack(TrackType::Music, p) || InTrack(TrackType::HiddenMusic, p)) {
            musicDrop();
        } else {
            snapToItemOrEnd(videoRow());
            // The marker covers the two video rows and both sound rows.
            SetDropMarker(m_dropPoint.x, kDropMarkerWidth,
                          {TrackType::Video, TrackType::VideoPip, TrackType::Audio1, TrackType::Audio2});
        }
        return SurfaceCursor::Arrow;
    case DragKind::Audio:
        musicDrop();
        return SurfaceCursor::Arrow;
    // Accepted only over the Video or Transition row and only at a junction where two clips meet
    // exactly. The marker is one band from the top of the video row to the bottom of the
    // transition row.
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
        // Any other spot clears the marker and refuses the drop.
        DragLeave();
        return SurfaceCursor::NoEntry;
    }
    case DragKind::Effect: {
        // Effects draw no marker; they need an item under the pointer on a video row.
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
    // A marker x below zero means no marker is shown, so there is nothing to erase and no redraw.
    if (m_dropMarker.x < 0)
        return;
    m_dropMarker = {};
    Redraw();
}

// Works in pixels: the current length (m_lengthSeconds * s) is compared with end plus the item's
// whole seconds, and durationMs / 1000 truncates. When it does not fit, the length becomes end / s
// + 240 seconds. With s = 10, a length of 60 s (600 px), end 550 and 8000 ms: 550 + 80 >= 600, so
// the new length is (550 + 2400) / 10 = 295 s.
void CTimeLineEditor::Lengthen(std::int64_t end, std::int64_t durationMs)
{
    const std::int64_t s = PixelsPerSecond();
    if (static_cast<std::int64_t>(m_lengthSeconds) * s <= end + s * (durationMs / 1000))
        SetLengthSeconds(static_cast<int>((end + 240 * s) / s));
}

// Places media at the m_dropPoint left by the last DragOver and clears the drop marker.
void CTimeLineEditor::DropMedia(const std::string& mediaPath, const std::string& thumbPath, int kind,
                                std::int64_t durationMs)
{
    m_dropMarker = {};
    if (m_activeArea.Mode() == PlayerMode::Item && m_preview)
        m_preview->Stop();
    m_activeArea.Set(PlayerMode::Timeline);
    // Only video and audio carry their own duration; pictures and other kinds get kPictureMs,
    // which is 20 seconds.
    const std::int64_t duration =
        kind == MediaKind::Video || kind == MediaKind::Audio ? durationMs : kPictureMs;
    std::int64_t end = 0;
    // The end of the content on the rows this kind goes to. Pictures and video take the later end
    // of Video and VideoPip, audio takes Music, and anything else takes TitleOverlay.
    if (kind == MediaKind::Picture || kind == MediaKind::Video)
        end = std::max(TrackOf(TrackType::Video).TrackEnd(), TrackOf(TrackType::VideoPip).TrackEnd());
    else if (kind == MediaKind::Audio)
        end = TrackOf(TrackType::Music).TrackEnd();
    else
        end = TrackOf(TrackType::TitleOverlay).TrackEnd();
    // An empty row (end < 1) measures from the drop point instead.
    if (end < 1)
        end = m_dropPoint.x;
    Lengthen(end, duration);

    // Changed is only reported when placement succeeds. The play cursor and the selection move to
    // the drop point either way.
    if (m_timeline.PlaceMedia(mediaPath, thumbPath, kind, m_dropPoint, duration, m_soundPath))
        Changed();
    m_timeline.SetPlayCursor(m_dropPoint.x);
    // SelectAtWindowPoint wants window coordinates, so the scroll is taken off again.
    m_timeline.SelectAtWindowPoint({m_dropPoint.x - m_timeline.ScrollOffset(), m_dropPoint.y});
    SyncItemScroll();
    ShowTimelineInPreview();
    Redraw();
}

void CTimeLineEditor::DropEffect(const std::string& effectName, int effectIndex)
{
    SyncItemScroll();
    const POINT p{m_dropPoint.x - m_timeline.ScrollOffset(), m_dropPoint.y};
    bool added = false;
    // On the Video row, the item at the drop point gets the effect, the play cursor jumps to its
    // left edge, and it is selected and previewed. On the picture-in-picture row the effect is
    // only added.
    if (InTrack(TrackType::Video, p)) {
        RECT r{};
        if (CMediaPart* item = TrackOf(TrackType::Video).ItemAt(m_dropPoint.x, &r)) {
            added = item->AddEffect(effectName, effectIndex, 0, 0, 0, 0);
            m_timeline.SetPlayCursor(r.left);
            m_timeline.SelectAtWindowPoint(p);
            ShowTimelineInPreview();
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
    // A junction is only looked for when the drop was on the Video or Transition row.
    const auto junction = InTrack(TrackType::Video, p) || InTrack(TrackType::Transition, p)
                              ? TrackOf(TrackType::Video).JunctionNear(m_dropPoint.x)
                              : std::nullopt;
    // A transition lives only where two clips meet: one that found no clips
    // would be left between them, doing nothing.
    CMediaPart* transition =
        junction ? m_timeline.AddLinkedTransition(*junction, transitionIndex, transitionName) : nullptr;
    if (transition) {
        m_timeline.SetPlayCursor(transition->Rect().left);
        // Across every track only the new transition stays selected; all other parts are
        // deselected.
        for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
            for (CMediaPart* part : m_timeline.TrackAtPosition(i).Parts())
                part->SetSelected(part == transition);
        m_timeline.TakeSnapshot();
        Changed();
        ShowTimelineInPreview();
    }
    SyncItemScroll();
    Redraw();
}

// Scans adjacent pairs in the track's stored order. It is true only when one item's right edge and
// the next one's left edge both equal the junction exactly. A gap of one pixel, or fewer than two
// items, gives false.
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
    // Changed and the scroll sync follow only a placed title. A caller passing redraw = false does
    // its own redraw.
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
    // Both rows are checked, and the last one that holds the title wins.
    for (std::int32_t type : {TrackType::Video, TrackType::TitleOverlay})
        if (TrackOf(type).Holds(title))
            holder = &TrackOf(type);
    if (!holder || title->Kind() != MediaKind::Title)
        return false;
    auto& part = static_cast<CSubTitleMediaPart&>(*title);
    // Works on a copy, so the caller's attributes stay untouched. The title's own duration and
    // placement are kept, so modifying it never resizes or moves it.
    TitleAttributes kept = attributes;
    kept.durationMs = part.GetTitleAttributes().durationMs;
    kept.placement = part.Placement();
    part.SetTitle(part.Placement(), kept);
    m_timeline.TakeSnapshot();
    Changed();
    Redraw();
    return true;
}
