#pragma once
// The WAV readers of the sound files the timeline's audio items show, kept
// open between paints: a file is parsed and mapped once, and a paint reads
// only the samples its columns need. An entry is dropped when its file's
// size, modification time or identity change, or when the cache is full and
// it is the one drawn longest ago. Files the reader refuses are remembered
// too, so an mp3 is not parsed again on every paint.
#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

class CWaveFile;

class CWaveformCache {
public:
    static constexpr std::size_t kDefaultCapacity = 32;

    explicit CWaveformCache(std::size_t capacity = kDefaultCapacity);
    ~CWaveformCache();
    CWaveformCache(const CWaveformCache&) = delete;
    CWaveformCache& operator=(const CWaveformCache&) = delete;

    // The cache the audio items draw through.
    static CWaveformCache& Shared();

    // Draws the waveform of `path` into `rect` as CWaveFile::DrawWaveform
    // does; false, drawing nothing, when the file is missing or the reader
    // refuses it.
    bool Draw(const std::string& path, CDC& dc, const RECT& rect);

    std::size_t Size() const;
    std::size_t Capacity() const { return m_capacity; }
    // How many times a file was opened and parsed (refusals included).
    std::size_t Loads() const;
    void Clear();

private:
    struct Stamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        std::string path;
        Stamp stamp;
        std::unique_ptr<CWaveFile> wave;  // null: the reader refused the file
    };

    static bool StampOf(const std::string& path, Stamp& out);

    const std::size_t m_capacity;
    mutable std::mutex m_lock;
    std::list<Entry> m_entries;  // most recently drawn first
    std::size_t m_loads = 0;
};
