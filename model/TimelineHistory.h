#pragma once
// What the timeline needs from the undo history: a snapshot after each change
// and a pool that keeps parts alive once they leave the tracks. Attach one to
// CTimeLineZone with SetHistory; without one the timeline keeps such parts in
// a pool of its own.
#include <memory>

class CMediaPart;

class ITimelineHistory {
public:
    virtual ~ITimelineHistory() = default;
    // Records the timeline's current state (it is read from the timeline the
    // history was made for).
    virtual void TakeSnapshot() = 0;
    // Keeps a part that left the timeline; the history owns it from now on.
    // The timeline never hands over the same part twice.
    virtual void AddToPool(std::unique_ptr<CMediaPart> part) = 0;
    // Gives a pooled part back to a track (undo/redo puts it back); null when
    // the part is not in the pool.
    virtual std::unique_ptr<CMediaPart> TakeFromPool(const CMediaPart* part) = 0;
    // Whether the pool holds the part (the timeline's self-check asks).
    virtual bool PoolHolds(const CMediaPart* part) const = 0;
};
