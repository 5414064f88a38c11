#pragma once
// One timeline track: its rectangle on the editing surface and the ordered
// list of the media parts it owns, with the rules that insert, trim, reorder
// and remove them.
#include "model/MediaPart.h"
#include "model/PartGeometry.h"
#include "model/TitleAttributes.h"
#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CTimeLineZone;

class CTimeLineZonePart {
public:
    CTimeLineZonePart(std::int32_t trackType, CTimeLineZone& owner);
    virtual ~CTimeLineZonePart();
    CTimeLineZonePart(const CTimeLineZonePart&) = delete;
    CTimeLineZonePart& operator=(const CTimeLineZonePart&) = delete;

    std::int32_t Type() const { return m_trackType; }
    CTimeLineZone& Owner() const { return m_owner; }

    // Items, in list order (ascending left, but insertion order on the
    // Transition track). The track owns them.
    std::size_t ItemCount() const { return m_items.size(); }
    CMediaPart* Item(std::size_t index) const { return m_items[index].get(); }
    std::vector<CMediaPart*> Parts() const;
    bool Holds(const CMediaPart* part) const;

    // Window coordinates; every item takes the rectangle's top and bottom.
    void SetTrackRect(const RECT& rect);
    const RECT& TrackRect() const { return m_rect; }

    // Each item gets the current scroll offset and zoom scale, then draws.
    void DrawItems(CDC& dc);

    // Largest right edge, 0 when empty.
    std::int32_t TrackEnd() const;
    // First item whose ContainsX(x) holds; its rectangle is copied out.
    CMediaPart* ItemAt(std::int32_t x, RECT* rectOut = nullptr) const;
    // Right edge of the first item i with right(i) - 20 <= x <= left(i+1) + 20.
    std::optional<std::int32_t> JunctionNear(std::int32_t x) const;
    // (point.x + 1, point.y + 1) in the track rectangle reaching right forever.
    bool ContainsPoint(POINT point) const;

    // The first item under the window point when it is selected, else null.
    CMediaPart* HitSelected(POINT windowPoint) const;
    // Every item's selection becomes whether the window point hits it.
    void SelectAtWindowPoint(POINT windowPoint);
    // One track's share of the timeline's click selection (timeline point).
    // Returns the last item hit, whose left edge the play cursor moves to.
    CMediaPart* ClickSelect(POINT timelinePoint);

    // Places a new item (making room first); 1 on success, 0 for a kind this
    // operation does not place. `attributes` is used for titles only.
    int AddItem(const std::string& mediaPath, const std::string& thumbPath, std::int32_t kind, const RECT& rect,
                CMediaPart** partOut = nullptr, std::int32_t placement = 0,
                const TitleAttributes* attributes = nullptr);
    // Trims the end of the item under rect.left + 1 to rect's width and moves
    // what follows. 0 when no item is there.
    int Resize(const RECT& rect);
    // Reorders the item that was at startRect to targetX (the timeline then
    // settles the transitions). 0 when no item is there.
    int Move(const RECT& startRect, std::int32_t targetX);
    // Takes the part out of the list (null when it is not there) and, unless
    // keepGap, closes the gap it leaves (never on the Transition track). The caller decides what becomes of it.
    std::unique_ptr<CMediaPart> Remove(CMediaPart* part, bool keepGap);
    // Destroys every item.
    void Clear();
    // Undo/redo: the list becomes exactly `parts` with their geometries at
    // `zoomScale`. Parts leaving the list go to the pool; parts coming back are
    // taken from the pool (or from another track). Unknown parts are skipped.
    void Restore(const std::vector<CMediaPart*>& parts, const std::vector<PartGeometry>& geometries,
                 std::int32_t zoomScale);

    // Puts the list back in ascending order of left (equal lefts keep their
    // order); the Transition track keeps insertion order.
    void SortByLeft();

    // Takes a part out of the list without closing the gap (used to move it
    // between owners).
    std::unique_ptr<CMediaPart> Release(const CMediaPart* part);
    // Takes every item of `other` (same track type of another timeline), after
    // the ones held, giving them this track's top and bottom.
    void AdoptItemsOf(CTimeLineZonePart& other);
    // The position of a part in the list, if it is there.
    std::optional<std::size_t> IndexOf(const CMediaPart* part) const;

private:
    // Inserts keeping ascending left (before the first greater left), or
    // appends on the Transition track.
    CMediaPart* Insert(std::unique_ptr<CMediaPart> part);

    std::int32_t m_trackType;
    RECT m_rect{};
    std::vector<std::unique_ptr<CMediaPart>> m_items;
    CTimeLineZone& m_owner;
};
