/*
 * Tracks one drag of a collection entry toward the timeline drop target. Begin records the entry
 * and its row, Move maps each pointer point onto the target and tells it where the entry hovers,
 * and Drop or Abandon end the drag. m_overSurface remembers whether the target was told of a
 * hover, so DragLeave follows only a DragOver, and only once.
 */
#include "library/CollectionDrag.h"

#include "model/CollectionInterfaces.h"
#include "model/MediaKind.h"

void CCollectionDrag::Begin(int index, const CollectionItem& item)
{
    m_index = index;
    m_item = item;
    m_overSurface = false;
}

CCollectionDrag::Cursor CCollectionDrag::Move(int globalX, int globalY)
{
    if (!m_item)
        return Cursor::Arrow;
    int x = 0;
    int y = 0;
    if (m_target && m_target->MapFromGlobal(globalX, globalY, &x, &y)) {
        m_overSurface = true;
        m_target->DragOver(x, y, m_item->kind);
        return Cursor::Arrow;
    }
    LeaveSurface();
    return Cursor::Forbidden;
}

bool CCollectionDrag::Drop(int globalX, int globalY)
{
    if (!m_item)
        return false;
    const CollectionItem item = *m_item;
    int x = 0;
    int y = 0;
    // A drag begun with a negative index drops nothing, even over the surface.
    const bool onSurface = m_index >= 0 && m_target && m_target->MapFromGlobal(globalX, globalY, &x, &y);
    if (!onSurface)
        LeaveSurface();
    // The drag is cleared before the target is called, so IsDragging is already false while the
    // target takes the drop.
    m_item.reset();
    m_index = -1;
    m_overSurface = false;
    if (!onSurface)
        return false;
    // The surface places at the last position it was told: the release point.
    m_target->DragOver(x, y, item.kind);
    if (item.kind == MediaKind::Video || item.kind == MediaKind::Audio)
        m_target->SetSoundPath(item.soundPath);
    // Pictures go with a length of 0; videos and sounds carry the length probed at import.
    m_target->DropMedia(item.mediaPath, item.thumbPath, item.kind,
                        item.kind == MediaKind::Picture ? 0 : item.lengthMs);
    return true;
}

void CCollectionDrag::Abandon()
{
    if (!m_item)
        return;
    LeaveSurface();
    m_item.reset();
    m_index = -1;
}

void CCollectionDrag::LeaveSurface()
{
    if (m_overSurface && m_target)
        m_target->DragLeave();
    m_overSurface = false;
}
