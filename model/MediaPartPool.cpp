/*
 * Keeps parts in a vector of owning pointers. Every lookup compares addresses only, so a part is
 * found without being dereferenced, and each search is linear.
 */
#include "model/MediaPartPool.h"

#include <algorithm>

void CMediaPartPool::Add(std::unique_ptr<CMediaPart> part)
{
    if (!part)
        return;
    if (Contains(part.get())) {
        // Two owners of one part would destroy it twice: keep the pooled one.
        (void)part.release();
        return;
    }
    m_parts.push_back(std::move(part));
}

std::unique_ptr<CMediaPart> CMediaPartPool::Take(const CMediaPart* part)
{
    const auto it = std::find_if(m_parts.begin(), m_parts.end(), [&](const auto& p) { return p.get() == part; });
    if (it == m_parts.end())
        return nullptr;
    // Moving the part out leaves a null in its slot, and erase then removes that slot while
    // keeping the order of the other parts.
    std::unique_ptr<CMediaPart> taken = std::move(*it);
    m_parts.erase(it);
    return taken;
}

bool CMediaPartPool::Contains(const CMediaPart* part) const
{
    return std::any_of(m_parts.begin(), m_parts.end(), [&](const auto& p) { return p.get() == part; });
}
