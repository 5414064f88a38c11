#pragma once
// Dragging a collection entry onto the timeline editing surface, as the
// mouse moves: over the surface it is told where the entry is and of what
// kind, and shows the arrow cursor; elsewhere the "no" cursor shows; a
// release over the surface drops the entry (its sound first, for videos and
// sounds); a release elsewhere, or an abandoned drag, drops nothing and
// leaves no marker on the surface.
#include "model/CollectionItem.h"

#include <optional>

class ITimelineDropTarget;

class CCollectionDrag {
public:
    enum class Cursor { Arrow, Forbidden };

    void SetTarget(ITimelineDropTarget* target) { m_target = target; }

    void Begin(int index, const CollectionItem& item);
    // The mouse at a global screen point; the cursor to show.
    Cursor Move(int globalX, int globalY);
    // The left button was released there: true when something was dropped.
    bool Drop(int globalX, int globalY);
    // Escape, or the mouse was taken away.
    void Abandon();

    bool IsDragging() const { return m_item.has_value(); }
    int Index() const { return m_index; }

private:
    void LeaveSurface();

    ITimelineDropTarget* m_target = nullptr;
    std::optional<CollectionItem> m_item;
    int m_index = -1;
    bool m_overSurface = false;
};
