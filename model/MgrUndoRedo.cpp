/*
 * Records and restores timeline states. m_position counts the snapshots up to and including the
 * current state, so m_history[m_position - 1] is what the timeline shows. Undo and Redo only move
 * that position and return a snapshot, ApplySnapshot puts a snapshot back on the tracks, and
 * TakeSnapshot drops every entry after the position before it appends. Parts that leave the tracks
 * live in the pool, so the pointers that snapshots hold stay valid; the history and the pool are
 * only emptied together.
 */
#include "model/MgrUndoRedo.h"

#include "model/MediaKind.h"
#include "model/SubTitleMediaPart.h"
#include "model/TimeLineZone.h"

#include <new>
#include <unordered_set>

CMgrUndoRedo::CMgrUndoRedo(CTimeLineZone& timeline) : m_timeline(timeline)
{
    // Registers this history so the timeline can report edits and hand removed parts to the pool.
    m_timeline.SetHistory(this);
}

CMgrUndoRedo::~CMgrUndoRedo()
{
    // The history only unhooks itself when the timeline still points at it, so a history attached
    // after it stays attached.
    if (m_timeline.History() == this)
        m_timeline.SetHistory(nullptr);
}

void CMgrUndoRedo::TakeSnapshot()
{
    std::array<std::vector<CMediaPart*>, Tracks::kSnapshotCount> parts;
    for (std::size_t i = 0; i < kSnapshotTracks.size(); ++i)
        parts[i] = m_timeline.Track(kSnapshotTracks[i])->Parts();
    TakeSnapshot(m_timeline.ScrollOffset(), m_timeline.ZoomScale(), parts);
}

void CMgrUndoRedo::TakeSnapshot(std::int64_t scrollOffset, std::int32_t zoomScale,
                                const std::array<std::vector<CMediaPart*>, Tracks::kSnapshotCount>& parts)
{
    std::unique_ptr<Snapshot> snapshot;
    try {
        // Every allocation happens inside the try block, and m_history is not touched until all of
        // them have succeeded.
        snapshot = std::make_unique<Snapshot>();
        snapshot->scrollOffset = scrollOffset;
        snapshot->zoomScale = zoomScale;
        for (std::size_t i = 0; i < kSnapshotTracks.size(); ++i) {
            TrackSnapshot& track = snapshot->tracks[i];
            track.trackType = kSnapshotTracks[i];
            track.parts = parts[i];
            track.geometries.reserve(parts[i].size());
            for (CMediaPart* part : parts[i]) {
                PartGeometry geometry = PartGeometry::PlaceOf(*part);
                geometry.effects = part->Effects();
                if (part->Kind() == MediaKind::Title)
                    geometry.title = static_cast<const CSubTitleMediaPart&>(*part).Attributes();
                track.geometries.push_back(std::move(geometry));
            }
        }
        // Links are kept only to parts this snapshot holds: putting it back
        // never ties a part on a track to one left in the pool.
        std::unordered_set<const CMediaPart*> held;
        // The held set spans all seven tracks, so a link between parts on different tracks is
        // kept.
        for (const auto& list : parts)
            held.insert(list.begin(), list.end());
        const auto isHeld = [&held](const CMediaPart* part) { return held.count(part) != 0; };
        for (TrackSnapshot& track : snapshot->tracks)
            for (std::size_t k = 0; k < track.parts.size(); ++k)
                track.geometries[k].links = PartLinks::Of(*track.parts[k]).KeptWhere(isHeld);
        // Reserving here means the resize and push_back after the catch block need no allocation:
        // a shrinking resize keeps the capacity, and the push_back then needs at most m_position +
        // 1 slots.
        m_history.reserve(static_cast<std::size_t>(m_position) + 1);
    } catch (const std::bad_alloc&) {
        // A snapshot that cannot be made is not taken; the history stays.
        return;
    }
    // The redo entries are dropped here. For example, with 5 snapshots at position 3, the first 3
    // are kept, the new snapshot becomes the 4th, and the position becomes 4.
    m_history.resize(static_cast<std::size_t>(m_position));
    m_history.push_back(std::move(snapshot));
    ++m_position;
}

const Snapshot* CMgrUndoRedo::Undo()
{
    // The first snapshot is the baseline, so an undo needs position 2 or more. For example,
    // position 3 goes to 2 and returns m_history[1].
    if (m_history.empty() || m_position <= 1)
        return nullptr;
    --m_position;
    return m_history[static_cast<std::size_t>(m_position) - 1].get();
}

const Snapshot* CMgrUndoRedo::Redo()
{
    // Redo returns the entry just past the current one. For example, at position 2 with 4 entries
    // it returns m_history[2], and the position becomes 3.
    if (m_history.size() <= 1 || static_cast<std::size_t>(m_position) >= m_history.size())
        return nullptr;
    const Snapshot* snapshot = m_history[static_cast<std::size_t>(m_position)].get();
    ++m_position;
    return snapshot;
}

int CMgrUndoRedo::UndoCount() const
{
    // Position 0 (an empty history) and position 1 (only the baseline) both give 0.
    return m_position <= 1 ? 0 : m_position - 1;
}

int CMgrUndoRedo::RedoCount() const
{
    return static_cast<int>(m_history.size()) - m_position;
}

void CMgrUndoRedo::AddToPool(std::unique_ptr<CMediaPart> part)
{
    m_pool.Add(std::move(part));
}

std::unique_ptr<CMediaPart> CMgrUndoRedo::TakeFromPool(const CMediaPart* part)
{
    return m_pool.Take(part);
}

void CMgrUndoRedo::ApplySnapshot(const Snapshot& snapshot)
{
    if (m_stopPreview)
        m_stopPreview();
    m_timeline.SetPlayCursor(0);
    m_timeline.SetScrollOffset(static_cast<std::int32_t>(snapshot.scrollOffset));
    m_timeline.SetZoomScale(snapshot.zoomScale);
    for (const TrackSnapshot& track : snapshot.tracks)
        m_timeline.Track(track.trackType)->Restore(track.parts, track.geometries, snapshot.zoomScale);
    // A part the snapshot names but that could not be found is not back: no
    // link may lead to it.
    std::unordered_set<const CMediaPart*> onTracks;
    for (const TrackSnapshot& track : snapshot.tracks)
        for (CMediaPart* part : m_timeline.Track(track.trackType)->Parts())
            onTracks.insert(part);
    const auto isOnTrack = [&onTracks](const CMediaPart* part) { return onTracks.count(part) != 0; };
    for (const TrackSnapshot& track : snapshot.tracks)
        for (CMediaPart* part : m_timeline.Track(track.trackType)->Parts())
            PartLinks::Of(*part).KeptWhere(isOnTrack).ApplyTo(*part);
    m_timeline.RequestRedraw();
}

bool CMgrUndoRedo::UndoStep()
{
    const Snapshot* snapshot = Undo();
    if (!snapshot)
        return false;
    ApplySnapshot(*snapshot);
    return true;
}

bool CMgrUndoRedo::RedoStep()
{
    const Snapshot* snapshot = Redo();
    if (!snapshot)
        return false;
    ApplySnapshot(*snapshot);
    return true;
}

void CMgrUndoRedo::ClearTimelineAndHistory()
{
    // The items first: they may link to pooled parts, never the reverse.
    m_timeline.ClearAll();
    m_history.clear();
    m_position = 0;
    m_pool.Clear();
    // Records the empty timeline as the baseline: the position becomes 1 and UndoCount becomes 0.
    TakeSnapshot();
}

void CMgrUndoRedo::ReplaceTimeline(CTimeLineZone& loaded)
{
    // The timeline takes the loaded items first. Then the history and the pool are released as in
    // ClearTimelineAndHistory, and the loaded state becomes the baseline.
    m_timeline.TakeItemsOf(loaded);
    m_history.clear();
    m_position = 0;
    m_pool.Clear();
    TakeSnapshot();
}
