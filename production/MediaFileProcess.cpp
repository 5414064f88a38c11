#include "production/MediaFileProcess.h"

#include "hushtone/Hushtone.h"
#include "model/MediaKind.h"
#include "production/MediaFileProcessInternal.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace mediafileprocess {

int64_t LengthMs(const CMediaPart& item)
{
    const RECT& r = item.Rect();
    return PixelsToMs(int64_t(r.right) - r.left, item.ZoomScale());
}

FrameTiming::ItemFrames FramesOfItem(const CMediaPart& item, int fps)
{
    return FrameTiming::FramesOf(item.StartMs(), item.StartMs() + LengthMs(item), fps);
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

bool HasContent(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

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

CMediaFileProcess::CMediaFileProcess()
{
    m_toolOptions.cancellation = &m_cancellation;
}

CMediaFileProcess::~CMediaFileProcess()
{
    if (m_ownWorkFolder) {
        std::error_code ec;
        fs::remove_all(m_workFolder, ec);
    }
}

void CMediaFileProcess::BeginProduction(const std::string& workFolder)
{
    m_cancelled = false;
    m_cancellation.Reset();
    m_transitionPicture.clear();
    m_transitionPictures.clear();
    m_insetPictures.clear();
    if (!workFolder.empty()) {
        if (m_ownWorkFolder) {
            std::error_code ec;
            fs::remove_all(m_workFolder, ec);
        }
        m_workFolder = workFolder;
        m_ownWorkFolder = false;
    }
    m_toolOptions.logPath = WorkFolder() + "/converter.log";
    std::lock_guard lock(m_mutex);
    m_temporaries.clear();
    m_lastFailure.clear();
}

std::string CMediaFileProcess::WorkFolder()
{
    if (m_workFolder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/oxv-production-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            m_workFolder = pattern;
            m_ownWorkFolder = true;
            m_toolOptions.logPath = m_workFolder + "/converter.log";
        }
    }
    return m_workFolder;
}

std::string CMediaFileProcess::NewWorkFile(const std::string& stem, const std::string& extension)
{
    const std::string path = WorkFolder() + "/" + stem + std::to_string(++m_nextWorkFile) + extension;
    AddTemporary(path);
    return path;
}

int CMediaFileProcess::Fail(const std::string& why)
{
    std::lock_guard lock(m_mutex);
    m_lastFailure = why;
    return 0;
}

std::string CMediaFileProcess::LastFailure() const
{
    std::lock_guard lock(m_mutex);
    return m_lastFailure;
}

void CMediaFileProcess::AddTemporary(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    if (std::find(m_temporaries.begin(), m_temporaries.end(), path) == m_temporaries.end())
        m_temporaries.push_back(path);
}

void CMediaFileProcess::RemoveTemporaryFiles()
{
    std::vector<std::string> files;
    {
        std::lock_guard lock(m_mutex);
        files.swap(m_temporaries);
    }
    for (const auto& f : files)
        DeleteFile(f);
}

void CMediaFileProcess::DeleteFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

void CMediaFileProcess::Cancel()
{
    m_cancelled = true;
    m_cancellation.Cancel();
}

bool CMediaFileProcess::RunChecked(const ToolCommand& command, const std::string& output, const std::string& what)
{
    if (CancelRequested())
        return false;
    WorkFolder();  // the log lives there
    const ToolOutcome outcome = RunToolCommand(command, m_toolOptions);
    if (!outcome.Succeeded()) {
        Fail(what + ": " + outcome.Reason());
        return false;
    }
    if (!mediafileprocess::HasContent(output)) {
        Fail(what + ": the tool wrote nothing to " + output);
        return false;
    }
    return true;
}

bool CMediaFileProcess::Checked(int result, const std::string& what, const std::string& why)
{
    if (result == 1)
        return true;
    if (!CancelRequested())
        Fail(what + (why.empty() ? std::string() : ": " + why));
    return false;
}

std::string CMediaFileProcess::ConverterLogPath() const
{
    return m_toolOptions.logPath;
}

int CMediaFileProcess::MakeSilence(uint32_t lengthMs, const std::string& wavPath)
{
    // The silence maker needs no files of its own: a failure is the file's
    // (a missing folder, a full disk), and the caller decides what it costs.
    return MakeSilentAudio(lengthMs, wavPath.c_str()) == 0 ? 1 : 0;
}
