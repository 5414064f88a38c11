#pragma once
// Where the library's words go. FFmpeg's own messages (format dumps, encoder
// statistics) and the library's diagnostics are written to the log file of
// the calling thread while a CReelcastLogScope lives on it; a thread without
// one prints the diagnostics on standard output, and FFmpeg's messages go
// where FFmpeg sends them by default.
#include "encoder/ReelcastExport.h"

#include <cstdio>

class REELCAST_API CReelcastLogScope {
public:
    // Appends to `path` (created when missing). Scopes on one thread nest.
    explicit CReelcastLogScope(const char* path);
    ~CReelcastLogScope();
    CReelcastLogScope(const CReelcastLogScope&) = delete;
    CReelcastLogScope& operator=(const CReelcastLogScope&) = delete;

private:
    std::FILE* m_file = nullptr;
    std::FILE* m_previous = nullptr;
};

namespace reelcast {
// A diagnostic of the library, printf-style.
void Diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));
}  // namespace reelcast
