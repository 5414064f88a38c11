/*
 * Holds the shared item helpers (timeline length, frame span, extension, clip kinds) and the
 * production's work-folder and temporary-file bookkeeping, and hands the movie itself to
 * OnePass::Produce with this object as its steps. WorkFolder makes a folder lazily;
 * BeginProduction may swap in a caller's folder instead, and the log path follows whichever folder
 * is current.
 */
#include "production/MediaFileProcess.h"

#include "model/MediaKind.h"
#include "production/MediaFileProcessInternal.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace mediafileprocess {

// The item's on-screen width in pixels becomes milliseconds at its zoom; widening to int64_t
// before subtracting keeps a very wide rectangle from overflowing int.
int64_t LengthMs(const CMediaPart& item)
{
    const RECT& r = item.Rect();
    return PixelsToMs(int64_t(r.right) - r.left, item.ZoomScale());
}

FrameTiming::ItemFrames FramesOfItem(const CMediaPart& item, int fps)
{
    return FrameTiming::FramesOf(item.StartMs(), item.StartMs() + LengthMs(item), fps);
}

// The extension without its dot, lower-cased: "Clip.MP4" gives "mp4"; a path without one gives an
// empty string.
std::string LowerExtension(const std::string& path)
{
    const fs::path p(path);
    std::string ext = p.has_extension() ? p.extension().string().substr(1) : std::string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

bool IsClipKind(int kind)
{
    return kind == MediaKind::Picture || kind == MediaKind::Video || kind == MediaKind::Title;
}

}  // namespace mediafileprocess

CMediaFileProcess::CMediaFileProcess() = default;

// Only a folder this object made is removed; a caller's folder is left alone.
CMediaFileProcess::~CMediaFileProcess()
{
    if (m_ownWorkFolder) {
        std::error_code ec;
        fs::remove_all(m_workFolder, ec);
    }
}

void CMediaFileProcess::BeginProduction(const std::string& workFolder)
{
    m_transitionPicture.clear();
    m_transitionPictures.clear();
    m_insetPictures.clear();
    if (!workFolder.empty()) {
        // A self-made folder is dropped before the caller's replaces it, since it would no longer
        // be removed on destruction.
        if (m_ownWorkFolder) {
            std::error_code ec;
            fs::remove_all(m_workFolder, ec);
        }
        m_workFolder = workFolder;
        m_ownWorkFolder = false;
    }
    // WorkFolder() may create a folder here if none was given.
    m_logPath = WorkFolder() + "/converter.log";
    std::lock_guard lock(m_mutex);
    m_temporaries.clear();
}

OnePass::Outcome CMediaFileProcess::ProduceMovie(const OnePass::Request& request, const std::atomic<int>& cancel,
                                                 const std::function<void(int stage)>& stageDone)
{
    return OnePass::Produce(request, *this, cancel, stageDone);
}

std::string CMediaFileProcess::WorkFolder()
{
    if (m_workFolder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/oxv-production-XXXXXX";
        // If mkdtemp fails the folder stays empty and an empty path is returned; the next call
        // tries again.
        if (::mkdtemp(pattern.data())) {
            m_workFolder = pattern;
            m_ownWorkFolder = true;
            m_logPath = m_workFolder + "/converter.log";
        }
    }
    return m_workFolder;
}

void CMediaFileProcess::AddTemporary(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    // A path added twice is listed once, so it is removed once.
    if (std::find(m_temporaries.begin(), m_temporaries.end(), path) == m_temporaries.end())
        m_temporaries.push_back(path);
}

void CMediaFileProcess::RemoveTemporaryFiles()
{
    std::vector<std::string> files;
    {
        std::lock_guard lock(m_mutex);
        // Swapped out under the lock and deleted outside it; a file that cannot be removed is
        // skipped silently.
        files.swap(m_temporaries);
    }
    for (const auto& f : files) {
        std::error_code ec;
        fs::remove(f, ec);
    }
}

std::string CMediaFileProcess::ConverterLogPath() const
{
    return m_logPath;
}
