#pragma once
// The timeline: the nine fixed tracks of the track table (TrackTable.h) in
// storage order, the placing rules for new items, and the view state the
// editing surface shares with it (zoom scale, scroll offset, play cursor).
#include "model/MediaPart.h"
#include "model/MediaPartPool.h"
#include "model/TimeLineZonePart.h"
#include "model/TimelineHistory.h"
#include "model/TitleAttributes.h"
#include "model/TrackTable.h"
#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTimeLineZone {
public:
    static constexpr std::size_t kTrackCount = Tracks::kCount;

    CTimeLineZone();
    virtual ~CTimeLineZone();
    CTimeLineZone(const CTimeLineZone&) = delete;
    CTimeLineZone& operator=(const CTimeLineZone&) = delete;

    // View state owned by the editing surface, mirrored here.
    std::int32_t ZoomScale() const { return m_zoomScale; }
    void SetZoomScale(std::int32_t zoomScale) { m_zoomScale = zoomScale; }
    std::int32_t ScrollOffset() const { return m_scrollOffset; }
    void SetScrollOffset(std::int32_t offset) { m_scrollOffset = offset; }
    std::int64_t PlayCursor() const { return m_playCursor; }
    void SetPlayCursor(std::int64_t px) { m_playCursor = px; }

    // The undo history (not owned; null detaches it) and the redraw request.
    void SetHistory(ITimelineHistory* history) { m_history = history; }
    ITimelineHistory* History() const { return m_history; }
    void SetRedrawRequest(std::function<void()> redraw) { m_redraw = std::move(redraw); }
    void TakeSnapshot();
    void RequestRedraw();
    // Keeps a part that left the tracks (the history's pool, else our own).
    void AddToPool(std::unique_ptr<CMediaPart> part);
    // Gives back a pooled part, or takes it off whichever track holds it.
    std::unique_ptr<CMediaPart> Reclaim(const CMediaPart* part);
    // Our own pool, used while no history is attached.
    const CMediaPartPool& OwnPool() const { return m_pool; }

    // Tracks.
    CTimeLineZonePart* Track(std::int32_t trackType) const;
    // How long the timeline plays: the latest end of the last item of the
    // tracks that count (the track table's rule); 0 when they are empty.
    std::int64_t PlayLengthMs() const;
    CTimeLineZonePart& TrackAtPosition(std::size_t storagePosition) const { return *m_tracks[storagePosition]; }
    void SetTrackRect(std::int32_t trackType, const RECT& rect);
    void DrawAll(CDC& dc);
    // Type of the first track (storage order) whose rectangle holds the
    // window point; -1 if none.
    std::int32_t TrackTypeAt(POINT windowPoint) const;

    // Placing. Points are timeline coordinates (window x + scroll offset).
    // Return the placed part (the video half of a video) or null.
    CMediaPart* AddMedia(const std::string& mediaPath, const std::string& thumbPath, std::int32_t kind,
                         POINT point, std::int64_t durationMs);
    CMediaPart* PlaceMedia(const std::string& mediaPath, const std::string& thumbPath, std::int32_t kind,
                           POINT point, std::int64_t durationMs, const std::string& soundPath, bool redraw = true);
    CMediaPart* AddTransition(std::int32_t junctionX, RECT* rectOut = nullptr);
    // A transition of the catalogue row `index` on the junction at junctionX
    // of the Video track, linked with the two clips that meet there; one
    // already there is replaced (it goes to the pool). Null, and nothing
    // added, when no two clips meet exactly at junctionX.
    CMediaPart* AddLinkedTransition(std::int32_t junctionX, std::int32_t index, const std::string& name);
    // After an edit: every transition whose two clips still meet on the Video
    // track moves onto their junction; every other one goes to the pool with
    // its links cleared on both sides. The placing and editing operations
    // call it before their snapshot.
    void SettleTransitions();
    // Takes over every item of `other` (a timeline read on the side), after
    // destroying its own: the parts keep their links and get this timeline's
    // rows, zoom and scroll offset. The undo history must forget the parts
    // destroyed here (CMgrUndoRedo::ReplaceTimeline does both).
    void TakeItemsOf(CTimeLineZone& other);
    // position 0 means the play cursor.
    CMediaPart* AddTitle(std::int32_t placement, const TitleAttributes& attributes, std::int64_t position);

    // Selection.
    void ClickSelect(POINT timelinePoint);
    void SelectAtWindowPoint(POINT windowPoint);
    CMediaPart* FindSelectedAt(POINT windowPoint, CTimeLineZonePart** trackOut = nullptr) const;

    // Editing.
    int ResizeItem(const RECT& rect);
    int MoveItem(const RECT& startRect, std::int32_t targetX);
    std::unique_ptr<CMediaPart> RemoveEverywhere(CMediaPart* part);
    std::unique_ptr<CMediaPart> RemoveFromType(std::int32_t trackType, CMediaPart* part, bool keepGap);
    // Deletes the part with its linked half and its transitions; they go to
    // the pool. Takes a snapshot and asks for a redraw.
    void DeleteItem(CMediaPart* part, CTimeLineZonePart* track);
    void RescaleAll();
    // Empties the pairs, destroys every item of every track and our own pool.
    void ClearAll();

    // Both halves of every video placed with its sound (not owned).
    const std::vector<CMediaPart*>& Pairs() const { return m_pairs; }

private:
    // The track whose ContainsPoint holds for (x, y), first in storage order.
    CTimeLineZonePart* TrackHolding(POINT point) const;
    // A sound half is trimmed and moved through its video: alone it would
    // part from it. Returns the track to edit and the part's rectangle there.
    CTimeLineZonePart* EditedTrack(CTimeLineZonePart* track, const RECT& rect) const;
    CTimeLineZonePart* TrackForPoint(std::int32_t trackType, POINT point) const;
    // When `part` is a transition: it and the clips around it forget each other.
    static void DetachTransition(CMediaPart* part);

    std::array<std::unique_ptr<CTimeLineZonePart>, kTrackCount> m_tracks;
    std::vector<CMediaPart*> m_pairs;
    CMediaPartPool m_pool;
    ITimelineHistory* m_history = nullptr;
    std::function<void()> m_redraw;
    std::int32_t m_zoomScale = 1;
    std::int32_t m_scrollOffset = 0;
    std::int64_t m_playCursor = 0;
};
