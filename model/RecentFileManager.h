#pragma once
// The paths of the last projects opened or saved (at most eight, oldest first,
// no duplicates), kept in "recentfilesaver.bin" and shown as the numbered
// entries of the File menu.
//
// File layout, integers 32-bit little-endian:
//   0   8          "RECENT$%"
//   8   4          payload size = count * 260
//   12  4          count (1 to 8)
//   16  count*260  one slot per path, in list order: its bytes, then zeros
#include <cstdint>
#include <string>
#include <vector>

class CRecentFileManager {
public:
    static constexpr int kMaxPaths = 8;
    static constexpr int kSlotSize = 260;
    static constexpr int kMaxPathBytes = kSlotSize - 1;  // a slot keeps a terminating zero
    // The File menu's entries carry the command ids 2001, 2002, ...
    static constexpr int kFirstCommandId = 2001;
    static constexpr const char* kFileName = "recentfilesaver.bin";

    CRecentFileManager() = default;
    virtual ~CRecentFileManager() = default;

    // The list's file in the program's writable folder.
    static std::string DefaultFilePath();

    // Empties the list, then reads the file; returns the number of paths
    // read, 0 on any failure (the list then stays empty).
    int Load(const std::string& filePath);
    // Writes the file (replacing it in one step). Returns 1 on success; 0
    // when the list is empty (nothing is written, an existing file is kept)
    // or when the file cannot be written (an existing file is kept).
    int Save(const std::string& filePath) const;

    // Moves a known path to the end, or appends a new one and drops the
    // oldest beyond eight. Empty paths and paths of 260 bytes or more do not
    // fit a slot and are refused (returns 0); returns 1 otherwise.
    int Add(const std::string& path);
    // The path of a File menu command (empty when the id names no entry);
    // with `touch` 1 the entry becomes the newest.
    std::string PathForCommand(int commandId, int touch);
    void Remove(const std::string& path);
    int Count() const { return static_cast<int>(m_paths.size()); }
    // Empty when the index is outside the list.
    std::string PathAt(int index) const;

private:
    std::vector<std::string> m_paths;  // oldest first
};
