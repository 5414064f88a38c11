/*
 * Keeps parsed WAV readers in a list ordered by last draw, under one mutex: Draw stats the file,
 * reuses a reader whose stamp still matches, otherwise reparses it (a refusal is kept as a null
 * reader) and trims the oldest past capacity.
 */
#include "model/WaveformCache.h"

#include "model/WaveFile.h"

#include <sys/stat.h>

#include <algorithm>

CWaveformCache::CWaveformCache(std::size_t capacity) : m_capacity(std::max<std::size_t>(1, capacity)) {}

CWaveformCache::~CWaveformCache() = default;

CWaveformCache& CWaveformCache::Shared()
{
    // Built on first use with the default capacity; that first construction is thread-safe by the
    // language's rules.
    static CWaveformCache cache;
    return cache;
}

bool CWaveformCache::StampOf(const std::string& path, Stamp& out)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.inode = static_cast<std::uint64_t>(st.st_ino);
    out.size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds in one count, so two writes within one second can still give
    // different stamps.
    out.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool CWaveformCache::Draw(const std::string& path, CDC& dc, const RECT& rect)
{
    // The lock is held through the drawing too, so only one paint at a time uses the cache.
    std::lock_guard lock(m_lock);
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.path == path; });
    Stamp stamp;
    if (!StampOf(path, stamp)) {
        // Gone (or not written yet, as a video's sound while it is extracted):
        // nothing to keep; the file is looked at again on the next paint.
        if (found != m_entries.end())
            m_entries.erase(found);
        return false;
    }
    if (found != m_entries.end() && found->stamp == stamp) {
        // A hit moves the entry to the front without reparsing, keeping the back as the one drawn
        // longest ago.
        m_entries.splice(m_entries.begin(), m_entries, found);
    } else {
        if (found != m_entries.end())
            m_entries.erase(found);
        Entry entry{path, stamp, nullptr};
        ++m_loads;
        try {
            entry.wave = std::make_unique<CWaveFile>(path);
        } catch (const WaveErrors::Error&) {
            // Not a WAV the reader takes (an mp3, a damaged file): remembered as such.
        }
        m_entries.push_front(std::move(entry));
        // The constructor raised capacity to at least 1, so this never removes the entry just
        // pushed to the front.
        while (m_entries.size() > m_capacity)
            m_entries.pop_back();
    }
    CWaveFile* wave = m_entries.front().wave.get();
    if (!wave)
        return false;
    wave->DrawWaveform(dc, rect);
    return true;
}

std::size_t CWaveformCache::Size() const
{
    std::lock_guard lock(m_lock);
    return m_entries.size();
}

std::size_t CWaveformCache::Loads() const
{
    std::lock_guard lock(m_lock);
    return m_loads;
}

void CWaveformCache::Clear()
{
    std::lock_guard lock(m_lock);
    m_entries.clear();
}
