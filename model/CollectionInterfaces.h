#pragma once
// What the collection (library/) needs of the windows above it, kept below
// both so the collection does not link the editing layer: the timeline it
// drags onto, and the project that saves what it holds.
#include "model/CollectionItem.h"

#include <cstdint>
#include <string>
#include <vector>

class ITimelineDropTarget {
public:
    virtual ~ITimelineDropTarget() = default;
    // (x, y) in the surface's window coordinates; shows the kind's marker
    // (the collection passes the item's MediaKind, the browsers their
    // DragKind: the values agree).
    virtual void DragOver(int x, int y, int kind) = 0;
    // The drag left the surface or was abandoned: no marker stays on screen.
    virtual void DragLeave() = 0;
    virtual void SetSoundPath(const std::string& path) = 0;
    virtual void DropMedia(const std::string& mediaPath, const std::string& thumbPath, int kind,
                           std::int64_t durationMs) = 0;
    virtual void DropEffect(const std::string& effectName, int effectIndex) = 0;
    virtual void DropTransition(const std::string& transitionName, int transitionIndex) = 0;
    // Whether a global screen point lies on the surface (a drop elsewhere
    // changes nothing); converts it to window coordinates.
    virtual bool MapFromGlobal(int globalX, int globalY, int* x, int* y) const = 0;
};

// Implemented by the collection: what it holds is saved with the project and
// comes back when the project is opened.
class ICollectionStore {
public:
    virtual ~ICollectionStore() = default;
    virtual std::vector<CollectionItem> CollectionItems() const = 0;
    virtual void RestoreCollection(const std::vector<CollectionItem>& items) = 0;
};
