#include "production/MediaMaker.h"

#include "model/MediaPart.h"
#include "model/TimeLineZone.h"
#include "model/TimelineCopy.h"
#include "model/TrackTable.h"
#include "encoder/ReelcastLog.h"
#include "platform/ProgramFolder.h"
#include "production/FrameSizeText.h"
#include "production/MediaFileProcess.h"
#include "production/TemporaryNames.h"

#include <unistd.h>

#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

const char* ProductionStateName(ProductionState state)
{
    switch (state) {
    case ProductionState::Idle: return "idle";
    case ProductionState::Running: return "running";
    case ProductionState::Done: return "done";
    case ProductionState::Failed: return "failed";
    case ProductionState::Cancelled: return "cancelled";
    }
    return "unknown";
}

namespace {

std::string FolderOf(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The last lines of a text file, at most `count`.
std::string LastLines(const std::string& path, std::size_t count)
{
    std::ifstream in(path);
    if (!in)
        return {};
    std::deque<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // The tool rewrites its status line with carriage returns; keep the
        // last state of such a line.
        if (const auto cr = line.find_last_of('\r', line.size() >= 2 ? line.size() - 2 : 0);
            cr != std::string::npos && cr + 1 < line.size())
            line = line.substr(cr + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        lines.push_back(line);
        if (lines.size() > count)
            lines.pop_front();
    }
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return text;
}

}  // namespace

CMediaMaker::CMediaMaker() : CMediaMaker(std::make_unique<CMediaFileProcess>()) {}

CMediaMaker::CMediaMaker(std::unique_ptr<IProductionSteps> steps) : m_steps(std::move(steps)) {}

CMediaMaker::~CMediaMaker()
{
    CancelProduction();
    WaitForProduction();
}

void CMediaMaker::LoadTracks(CTimeLineZone& timeline)
{
    if (m_running.load())
        return;  // the worker reads the copy; it changes only between productions
    std::string why;
    std::unique_ptr<CTimeLineZone> copy = CopyTimeline(timeline, &why);
    if (!copy) {
        LoadTracks(ProductionTracks{});
        m_loadFailure = "the timeline could not be copied for production: " + why;
        return;
    }
    auto parts = [&copy](std::int32_t type) {
        const CTimeLineZonePart* track = copy->Track(type);
        return track ? track->Parts() : TrackItems{};
    };
    ProductionTracks tracks;
    for (const TrackRow& row : Tracks::kTable)
        if (TrackItems* list = row.produced ? tracks.Of(row.type) : nullptr)
            *list = parts(row.type);
    LoadTracks(std::move(tracks));
    m_timelineCopy = std::move(copy);
}

TrackItems* ProductionTracks::Of(std::int32_t trackType)
{
    switch (trackType) {
    case TrackType::Video: return &video;
    case TrackType::Transition: return &transitions;
    case TrackType::VideoPip: return &insets;
    case TrackType::Audio1: return &audio1;
    case TrackType::Audio2: return &audio2;
    case TrackType::Music: return &music;
    case TrackType::HiddenMusic: return &hiddenMusic;
    case TrackType::TitleOverlay: return &titleOverlay;
    default: return nullptr;
    }
}

void CMediaMaker::LoadTracks(ProductionTracks tracks)
{
    if (m_running.load())
        return;  // the worker reads the lists; they change only between productions
    m_progress = 0;
    m_tracks = std::move(tracks);
    m_timelineCopy.reset();
    m_loadFailure.clear();
}

int CMediaMaker::StartProduction(const std::string& target, const std::string& fileTypeCode, int fps,
                                 const std::string& sizeText, const std::string& aspectText)
{
    if (m_running.load())
        return 0;
    if (m_worker.joinable())
        m_worker.join();

    m_targetPath = target;
    m_fileTypeCode = fileTypeCode;
    m_frameRate = fps;
    // A size of another shape than the aspect chosen is made in a real frame
    // of that aspect inside it, so every player shows the chosen shape.
    m_frameSizeText = FrameSizeProblem(sizeText).empty() ? MovieFrameSizeText(sizeText, aspectText) : sizeText;
    m_aspectText = aspectText;
    m_finalPath = TemporaryNames::HasExtension(target) ? TemporaryNames::FinalName(target, fileTypeCode) : target;
    m_startFailure = m_loadFailure;
    if (m_startFailure.empty())
        m_startFailure = FrameSizeProblem(m_frameSizeText);
    m_workFolder.clear();
    // The work lies beside the movie: the finished file is then moved into
    // place in one step on one file system, and the movie being written goes
    // to the disk the user chose for it. What a killed production left there
    // goes now.
    SweepAbandonedWork(FolderOf(m_finalPath));
    if (m_startFailure.empty())
        m_targetLock.Acquire(m_finalPath, &m_startFailure);
    std::error_code existsEc;
    if (m_startFailure.empty() && !m_replaceExisting && fs::exists(fs::symlink_status(m_finalPath, existsEc)))
        m_startFailure = m_finalPath + " exists already";
    if (m_startFailure.empty() && m_work.Create(FolderOf(target), &m_startFailure))
        m_workFolder = m_work.Path();
    m_workFinalPath = m_workFolder + "/movie." + TemporaryNames::OutputExtension(fileTypeCode);
    m_progress = 0;
    m_cancel = 0;
    m_steps->BeginProduction(m_workFolder);
    {
        std::lock_guard lock(m_resultMutex);
        m_result = ProductionResult{ProductionState::Running, {}, {}};
    }
    m_running = true;
    m_worker = std::thread([this] { ProductionThread(); });
    return 1;
}

void CMediaMaker::CancelProduction()
{
    if (!m_running.load())
        return;
    m_cancel = 1;
}

void CMediaMaker::WaitForProduction()
{
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

ProductionResult CMediaMaker::GetProductionResult() const
{
    std::lock_guard lock(m_resultMutex);
    return m_result;
}

int64_t CMediaMaker::ItemLengthMs(const CMediaPart& item)
{
    const RECT& r = item.Rect();
    return PixelsToMs(int64_t(r.right) - r.left, item.ZoomScale());
}

void CMediaMaker::MakeMovie()
{
    if (m_tracks.video.empty()) {
        Finish(ProductionState::Failed, FailureMessage(ProductionStage::MainVideo,
                                                       "there are not resources to save movie in timeline area"));
        SetProgress(100);
        return;
    }
    OnePass::Outcome outcome;
    if (const auto size = ParseFrameSizeText(m_frameSizeText); !size) {
        outcome.failedStage = ProductionStage::MainVideo;
        outcome.why = "the frame size \"" + m_frameSizeText + "\" is not width*height";
    } else {
        OnePass::Request request;
        request.tracks = &m_tracks;
        request.fps = m_frameRate;
        request.width = size->width;
        request.height = size->height;
        request.fileTypeCode = m_fileTypeCode;
        request.output = m_workFinalPath;
        request.logPath = m_steps->ConverterLogPath();
        request.videoThreads = m_encoderThreads;
        try {
            outcome = m_steps->ProduceMovie(request, m_cancel, [this](int stage) {
                SetProgress(ProductionStage::ProgressAfter(stage));
            });
        } catch (const std::exception& e) {
            outcome = OnePass::Outcome{false, false, ProductionStage::MainVideo, std::string("unexpected error: ") + e.what()};
        } catch (...) {
            outcome = OnePass::Outcome{false, false, ProductionStage::MainVideo, "unexpected error"};
        }
    }
    if (outcome.cancelled || Cancelled()) {
        Finish(ProductionState::Cancelled, "The production was cancelled.");
        return;
    }
    // Only now does the user's folder change: the finished movie takes its
    // place, in one step, under the lock on its name. A cancel that comes
    // later changes nothing: the movie is there and complete.
    if (std::string why; outcome.done && !MoveIntoPlace(m_workFinalPath, m_finalPath, m_replaceExisting, &why)) {
        outcome.done = false;
        outcome.failedStage = ProductionStage::Container;
        outcome.why = why;
    }
    if (!outcome.done) {
        Finish(ProductionState::Failed, FailureMessage(outcome.failedStage, outcome.why));
        SetProgress(100);
        return;
    }
    Finish(ProductionState::Done, {});
    SetProgress(100);
}

void CMediaMaker::ProductionThread()
{
    // The result is settled (and the folder cleaned) before progress reaches
    // 100, so whoever sees 100 also sees the final result.
    struct RunningFlag {
        std::atomic<bool>& running;
        ~RunningFlag() { running = false; }
    } runningFlag{m_running};
    // FFmpeg's own words go into this production's log, not to the terminal.
    const std::string log = m_workFolder.empty() ? std::string() : m_steps->ConverterLogPath();
    CReelcastLogScope logScope(log.empty() ? nullptr : log.c_str());
    SetProgress(ProductionStage::ProgressAfter(0));
    if (!m_startFailure.empty()) {
        Finish(ProductionState::Failed, "The movie could not be made: " + m_startFailure + ".");
        SetProgress(100);
        return;
    }
    if (Cancelled()) {
        Finish(ProductionState::Cancelled, "The production was cancelled.");
        return;
    }
    // Before any frame is made: every source can give what the timeline
    // asks of it, or nothing is made.
    {
        SourceCheckTracks check;
        check.video = &m_tracks.video;
        check.transitions = &m_tracks.transitions;
        check.insets = &m_tracks.insets;
        check.music = &m_tracks.music;
        check.titleOverlay = &m_tracks.titleOverlay;
        const std::vector<std::string> problems = m_steps->CheckSources(check);
        if (!problems.empty()) {
            Finish(ProductionState::Failed, "The movie could not be made: " + JoinProblems(problems));
            SetProgress(100);
            return;
        }
    }
    MakeMovie();
}

std::string CMediaMaker::FailureMessage(int stage, const std::string& detail) const
{
    // The reason first (it names the file and carries the tool's own words),
    // then where it happened, then the log's tail.
    std::string message = "The movie could not be made: ";
    if (!detail.empty())
        message += detail + (detail.back() == '.' ? " " : "; ");
    message += "stage " + std::to_string(stage) + " (" + ProductionStage::Name(stage) + ") failed.";
    const std::string log = LastLines(m_steps->ConverterLogPath(), 8);
    if (!log.empty())
        message += "\nLast lines of converter.log:\n" + log;
    return message;
}

void CMediaMaker::SetProgress(int value)
{
    m_progress = value;
    if (m_progressListener)
        m_progressListener(value);
}

void CMediaMaker::Finish(ProductionState state, const std::string& message)
{
    const bool done = state == ProductionState::Done;
    m_steps->RemoveTemporaryFiles();
    if (!m_workFolder.empty()) {
        // The log stays where the user finds it; the work folder holds only
        // what this production made, and all of it goes.
        std::error_code ec;
        const std::string log = m_steps->ConverterLogPath();
        if (!log.empty() && fs::exists(log, ec)) {
            const std::string kept = ProgramFolder::WritableFile("converter.log");
            const std::string copy = kept + "." + std::to_string(::getpid()) + ".part";
            fs::copy_file(log, copy, fs::copy_options::overwrite_existing, ec);
            if (!ec)
                fs::rename(copy, kept, ec);
            if (ec)
                fs::remove(copy, ec);
        }
        m_work.Remove();
    }
    m_targetLock.Release();
    {
        std::lock_guard lock(m_resultMutex);
        m_result.state = state;
        m_result.message = message;
        m_result.moviePath = done ? m_finalPath : std::string();
    }
}
