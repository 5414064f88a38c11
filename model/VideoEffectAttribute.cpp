/*
 * Keeps the effect list free of repeated names: Add asks Contains first, which walks every entry
 * in order and compares names exactly, so each check costs one pass.
 */
#include "model/VideoEffectAttribute.h"

#include <algorithm>

bool CVideoEffectAttribute::Add(const std::string& name, std::int32_t effectIndex, std::int32_t a, std::int32_t b,
                                std::int32_t c, std::int32_t d)
{
    if (Contains(name))
        return false;
    m_entries.push_back({name, effectIndex, {a, b, c, d}});
    return true;
}

bool CVideoEffectAttribute::Contains(const std::string& name) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const VideoEffectEntry& e) { return e.name == name; });
}
