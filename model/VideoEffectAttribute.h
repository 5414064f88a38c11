#pragma once
// The ordered list of video effects applied to one timeline item. Effects are
// identified by their catalogue name; a name is never listed twice.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct VideoEffectEntry {
    std::string name;                       // catalogue name
    std::int32_t effectIndex = 0;           // catalogue row
    std::array<std::int32_t, 4> reserved{}; // always 0
    friend bool operator==(const VideoEffectEntry&, const VideoEffectEntry&) = default;
};

class CVideoEffectAttribute {
public:
    CVideoEffectAttribute() = default;
    virtual ~CVideoEffectAttribute() = default;
    CVideoEffectAttribute(const CVideoEffectAttribute&) = default;
    CVideoEffectAttribute& operator=(const CVideoEffectAttribute&) = default;

    // Appends the effect unless one of the same name is listed (then nothing
    // changes, whatever the index). Returns true when it was appended.
    bool Add(const std::string& name, std::int32_t effectIndex, std::int32_t a = 0, std::int32_t b = 0,
             std::int32_t c = 0, std::int32_t d = 0);
    void Clear() { m_entries.clear(); }
    bool Contains(const std::string& name) const;

    const std::vector<VideoEffectEntry>& Entries() const { return m_entries; }
    std::size_t Size() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }

private:
    std::vector<VideoEffectEntry> m_entries;
};
