#pragma once
// Owns media parts that left the timeline (deleted, or taken off a track by an
// undo) so that a later undo or redo can put them back. Each part is held once.
#include "model/MediaPart.h"

#include <cstddef>
#include <memory>
#include <vector>

class CMediaPartPool {
public:
    CMediaPartPool() = default;
    CMediaPartPool(const CMediaPartPool&) = delete;
    CMediaPartPool& operator=(const CMediaPartPool&) = delete;

    // Takes ownership; a null part is ignored.
    void Add(std::unique_ptr<CMediaPart> part);
    // Hands a pooled part back; null when it is not in the pool.
    std::unique_ptr<CMediaPart> Take(const CMediaPart* part);
    bool Contains(const CMediaPart* part) const;
    std::size_t Size() const { return m_parts.size(); }
    // Destroys every pooled part.
    void Clear() { m_parts.clear(); }

private:
    std::vector<std::unique_ptr<CMediaPart>> m_parts;
};
