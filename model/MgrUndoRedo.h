#pragma once
// The undo history of the timeline: a linear list of snapshots of the seven
// tracks the track table gives a snapshot position (the two hidden ones are
// left out), one taken after each editing operation, and the pool that keeps
// parts alive once they left the tracks, since a snapshot may still name them.
//
// The history attaches itself to its timeline (CTimeLineZone::SetHistory) and
// must be destroyed before it: declare it after the timeline.
#include "model/MediaPartPool.h"
#include "model/PartGeometry.h"
#include "model/TimelineHistory.h"
#include "model/TrackTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CMediaPart;
class CTimeLineZone;

struct TrackSnapshot {
    std::int32_t trackType = 0;
    std::vector<CMediaPart*> parts;          // list order, not owned
    std::vector<PartGeometry> geometries;    // one per part
};

struct Snapshot {
    std::int64_t scrollOffset = 0;
    std::int32_t zoomScale = 1;
    std::array<TrackSnapshot, Tracks::kSnapshotCount> tracks;  // in CMgrUndoRedo::kSnapshotTracks order
};

class CMgrUndoRedo : public ITimelineHistory {
public:
    static constexpr std::array<std::int32_t, Tracks::kSnapshotCount> kSnapshotTracks = Tracks::SnapshotOrder();

    explicit CMgrUndoRedo(CTimeLineZone& timeline);
    ~CMgrUndoRedo() override;
    CMgrUndoRedo(const CMgrUndoRedo&) = delete;
    CMgrUndoRedo& operator=(const CMgrUndoRedo&) = delete;

    // Records the timeline's current state: its scroll offset and zoom scale
    // and the seven tracks' lists. Undone entries are discarded first.
    void TakeSnapshot() override;
    // The same from given values; `parts` in kSnapshotTracks order.
    void TakeSnapshot(std::int64_t scrollOffset, std::int32_t zoomScale,
                      const std::array<std::vector<CMediaPart*>, Tracks::kSnapshotCount>& parts);

    // The snapshot to apply, or null when there is nothing to undo / redo. It
    // stays valid until the next TakeSnapshot or clearing.
    const Snapshot* Undo();
    const Snapshot* Redo();
    int UndoCount() const;
    int RedoCount() const;
    int Position() const { return m_position; }
    std::size_t HistoryLength() const { return m_history.size(); }

    // The pool of parts that left the tracks.
    void AddToPool(std::unique_ptr<CMediaPart> part) override;
    std::unique_ptr<CMediaPart> TakeFromPool(const CMediaPart* part) override;
    std::size_t PoolSize() const { return m_pool.Size(); }
    bool InPool(const CMediaPart* part) const { return m_pool.Contains(part); }
    bool PoolHolds(const CMediaPart* part) const override { return InPool(part); }

    // Puts a snapshot back: the play cursor goes to 0, the scroll offset and
    // zoom scale come back, each track's list becomes the snapshot's with
    // every part's rectangle (and title settings), and the surface is asked to
    // redraw. The editing surface sets what stops a playing browser preview.
    void ApplySnapshot(const Snapshot& snapshot);
    void SetStopPreview(std::function<void()> stopPreview) { m_stopPreview = std::move(stopPreview); }
    // Undo / Redo followed by ApplySnapshot; false when there was nothing.
    bool UndoStep();
    bool RedoStep();

    // New project, opened project: destroys the timeline's items, empties the
    // history and releases the pool (no snapshot can then name a destroyed
    // part), and records the empty timeline as the first state.
    void ClearTimelineAndHistory();
    // Opened project: the timeline takes the items of `loaded` (read on the
    // side), and the history starts again from that state with nothing to
    // undo.
    void ReplaceTimeline(CTimeLineZone& loaded);

private:
    CTimeLineZone& m_timeline;
    std::int32_t m_position = 0;
    std::vector<std::unique_ptr<Snapshot>> m_history;  // oldest first
    CMediaPartPool m_pool;
    std::function<void()> m_stopPreview;
};
