/*
 * Routes FFmpeg's log output and the library's diagnostics into a per-thread file. A process-wide
 * callback, installed once, writes to the thread-local file set by the innermost
 * CReelcastLogScope; with none set, FFmpeg's messages take its default output and diagnostics go
 * to stdout.
 */
#include "encoder/ReelcastLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>

namespace {

thread_local std::FILE* t_log = nullptr;

void LogCallback(void* object, int level, const char* format, va_list args)
{
    if (!t_log) {
        av_log_default_callback(object, level, format, args);
        return;
    }
    // A replaced callback receives every message, so the level filter is applied here.
    if (level > av_log_get_level())
        return;
    char line[2048];
    int prefix = 1;
    av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    std::fputs(line, t_log);
}

void InstallCallback()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(&LogCallback); });
}

}  // namespace

CReelcastLogScope::CReelcastLogScope(const char* path)
{
    InstallCallback();
    m_previous = t_log;
    m_file = path ? std::fopen(path, "a") : nullptr;
    if (m_file) {
        // Line-buffered, so each line reaches the file as soon as it is written.
        std::setvbuf(m_file, nullptr, _IOLBF, 0);
        t_log = m_file;
    }
}

CReelcastLogScope::~CReelcastLogScope()
{
    if (m_file) {
        t_log = m_previous;
        std::fclose(m_file);
    }
}

namespace reelcast {

void Diagnostic(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(t_log ? t_log : stdout, format, args);
    va_end(args);
}

}  // namespace reelcast
