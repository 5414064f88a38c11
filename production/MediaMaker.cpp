#include "production/MediaMaker.h"

#include "model/MediaKind.h"
#include "model/MediaPart.h"
#include "model/TimeLineZone.h"
#include "production/ContainerTypes.h"
#include "production/MediaFileProcess.h"
#include "production/TemporaryNames.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <deque>
#include <optional>

namespace fs = std::filesystem;

namespace ProductionStage {

int ProgressAfter(int stage)
{
    static constexpr int kProgress[kCount + 1] = {5, 20, 30, 40, 60, 70, 80, 90, 100};
    return stage >= 0 && stage <= kCount ? kProgress[stage] : 0;
}

const char* Name(int stage)
{
    switch (stage) {
    case MainVideo: return "main video";
    case ClipEffects: return "clip effects";
    case Transitions: return "transitions";
    case InsetVideos: return "picture-in-picture videos";
    case InsetPictures: return "picture-in-picture pictures";
    case OverlayTitles: return "overlay titles";
    case Music: return "music";
    case Container: return "final container";
    default: return "unknown";
    }
}

}  // namespace ProductionStage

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

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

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

void CMediaMaker::LoadTracks(const CTimeLineZone& timeline)
{
    auto parts = [&timeline](std::int32_t type) {
        const CTimeLineZonePart* track = timeline.Track(type);
        return track ? track->Parts() : TrackItems{};
    };
    ProductionTracks tracks;
    tracks.video = parts(TrackType::Video);
    tracks.transitions = parts(TrackType::Transition);
    tracks.insets = parts(TrackType::VideoPip);
    tracks.audio1 = parts(TrackType::Audio1);
    tracks.audio2 = parts(TrackType::Audio2);
    tracks.music = parts(TrackType::Music);
    tracks.hiddenMusic = parts(TrackType::HiddenMusic);
    tracks.titleOverlay = parts(TrackType::TitleOverlay);
    LoadTracks(std::move(tracks));
}

void CMediaMaker::LoadTracks(ProductionTracks tracks)
{
    if (m_running.load())
        return;  // the worker reads the lists; they change only between productions
    m_progress = 0;
    m_tracks = std::move(tracks);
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
    m_frameSizeText = sizeText;
    m_aspectText = aspectText;
    m_videoCodec = "mpeg4";
    m_finalPath = TemporaryNames::HasExtension(target) ? TemporaryNames::FinalName(target, fileTypeCode) : target;
    m_filesBefore = FilesIn(FolderOf(target));
    // File times come from a coarse clock that may lag a little behind.
    m_startTime = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    m_progress = 0;
    m_cancel = 0;
    m_steps->BeginProduction();
    {
        std::lock_guard lock(m_resultMutex);
        m_result = ProductionResult{ProductionState::Running, {}, {}};
        m_stageFailure.clear();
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
    m_steps->Cancel();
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

int64_t CMediaMaker::VideoTrackLength(const TrackItems& videoItems)
{
    int64_t total = 0;
    for (const CMediaPart* item : videoItems)
        if (item)
            total += ItemLengthMs(*item);
    return total;
}

bool CMediaMaker::BuildMainVideo()
{
    if (m_tracks.video.empty()) {
        m_stageFailure = "there are not resources to save movie in timeline area";
        return false;
    }
    const std::string piece = TemporaryNames::PieceName(m_targetPath);
    bool first = true;
    for (CMediaPart* item : m_tracks.video) {
        if (Cancelled())
            return false;
        if (!item)
            continue;
        const int kind = item->Kind();
        const bool still = kind == MediaKind::Picture || kind == MediaKind::Title;
        if (!still && kind != MediaKind::Video)
            continue;
        if (!first && !TemporaryNames::HasExtension(m_targetPath)) {
            m_stageFailure = "the movie's file name has no extension";
            return false;
        }
        const std::string& out = first ? m_targetPath : piece;
        const int made = still ? m_steps->EncodeStillClip(out, m_frameSizeText, m_videoCodec, m_frameRate, item)
                               : m_steps->ConvertClip(out, item->MediaPath(), m_frameSizeText, m_videoCodec,
                                                      m_frameRate);
        if (made != 1 || (!still && !fs::exists(out))) {
            m_stageFailure = (still ? "could not encode " : "could not convert ") + item->MediaPath();
            return false;
        }
        if (!first && m_steps->JoinTwoClips(m_targetPath, m_targetPath, piece, m_frameRate) != 1) {
            m_stageFailure = "could not join " + item->MediaPath() + " to the movie";
            return false;
        }
        first = false;
    }
    if (first) {
        m_stageFailure = "the Video track holds no picture, video or title";
        return false;
    }
    return true;
}

bool CMediaMaker::FinalizeContainer()
{
    if (!FindContainerType(m_fileTypeCode)) {
        m_stageFailure = "unknown file type \"" + m_fileTypeCode + "\"";
        return false;
    }
    const std::string stage = TemporaryNames::StageName(m_targetPath);
    if (m_steps->StageMp4(m_targetPath, stage, m_frameRate) != 1) {
        m_stageFailure = "the tool could not be started";
        return false;
    }
    const int finalResult = m_steps->FinalContainer(stage, m_finalPath, m_fileTypeCode);
    std::error_code ec;
    fs::remove(stage, ec);
    if (finalResult != 1) {
        m_stageFailure = "the tool could not be started";
        return false;
    }
    // The tool's exit code is not reliable; an empty or missing file is not a movie.
    if (!fs::exists(m_finalPath) || fs::file_size(m_finalPath, ec) == 0) {
        m_stageFailure = "no movie was written to " + m_finalPath;
        return false;
    }
    if (m_finalPath != m_targetPath)
        fs::remove(m_targetPath, ec);
    return true;
}

CMediaMaker::StageOutcome CMediaMaker::RunStage(int stage)
{
    using namespace ProductionStage;
    const std::string& movie = m_targetPath;
    const int fps = m_frameRate;
    int result = 0;
    try {
        switch (stage) {
        case MainVideo:
            result = BuildMainVideo() ? 1 : 0;
            break;
        case ClipEffects:
            result = m_steps->ApplyClipEffects(movie, fps, m_tracks.video);
            break;
        case Transitions:
            result = m_tracks.transitions.empty() ? 1 : m_steps->ApplyTransitions(movie, fps, m_tracks.transitions);
            break;
        case InsetVideos:
            result = m_tracks.insets.empty() ? 1
                                             : m_steps->OverlayInsetVideos(movie, VideoTrackLength(m_tracks.video),
                                                                           fps, m_tracks.insets, m_frameSizeText);
            break;
        case InsetPictures:
            result = m_tracks.insets.empty() ? 1 : m_steps->OverlayInsetPictures(movie, fps, m_tracks.insets);
            break;
        case OverlayTitles:
            result = m_tracks.titleOverlay.empty() ? 1 : m_steps->OverlayTitles(movie, fps, m_tracks.titleOverlay);
            break;
        case Music:
            result = m_steps->MixMusic(movie, VideoTrackLength(m_tracks.video), m_tracks.music);
            break;
        case Container:
            result = FinalizeContainer() ? 1 : 0;
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        m_stageFailure = std::string("unexpected error: ") + e.what();
        result = 0;
    } catch (...) {
        m_stageFailure = "unexpected error";
        result = 0;
    }
    if (Cancelled())
        return StageOutcome::Cancelled;
    if (result != 1) {
        if (m_stageFailure.empty())
            m_stageFailure = m_steps->LastFailure();
        return StageOutcome::Failure;
    }
    return StageOutcome::Success;
}

void CMediaMaker::ProductionThread()
{
    // The result is settled (and the folder cleaned) before progress reaches
    // 100, so whoever sees 100 also sees the final result.
    struct RunningFlag {
        std::atomic<bool>& running;
        ~RunningFlag() { running = false; }
    } runningFlag{m_running};
    SetProgress(ProductionStage::ProgressAfter(0));
    if (Cancelled()) {
        Finish(ProductionState::Cancelled, "The production was cancelled.");
        return;
    }
    for (int stage = 1; stage <= ProductionStage::kCount; ++stage) {
        m_stageFailure.clear();
        const StageOutcome outcome = RunStage(stage);
        if (outcome == StageOutcome::Cancelled) {
            Finish(ProductionState::Cancelled, "The production was cancelled.");
            return;
        }
        if (outcome == StageOutcome::Failure) {
            Finish(ProductionState::Failed, FailureMessage(stage, m_stageFailure));
            SetProgress(100);
            return;
        }
        if (stage == ProductionStage::kCount)
            break;
        SetProgress(ProductionStage::ProgressAfter(stage));
        if (Cancelled()) {
            Finish(ProductionState::Cancelled, "The production was cancelled.");
            return;
        }
    }
    Finish(ProductionState::Done, {});
    SetProgress(100);
}

std::string CMediaMaker::FailureMessage(int stage, const std::string& detail) const
{
    std::string message = "The movie could not be made: stage " + std::to_string(stage) + " (" +
                          ProductionStage::Name(stage) + ") failed";
    message += detail.empty() ? std::string(".") : ": " + detail + ".";
    const std::string log = LastLines(m_steps->ConverterLogPath(), 8);
    if (!log.empty())
        message += "\nLast lines of converter.log:\n" + log;
    return message;
}

void CMediaMaker::RemoveProductionFiles(bool keepFinalMovie)
{
    m_steps->RemoveTemporaryFiles();
    // Whatever this production added to the movie's folder under the movie's
    // name, except the finished movie itself. A file of that name that was
    // there before is removed only when this production wrote to it (a
    // half-written movie), never when it was left untouched.
    const std::string folder = FolderOf(m_targetPath);
    const std::string base = fs::path(TemporaryNames::Stem(m_targetPath)).filename().string();
    const std::string finalName = fs::path(m_finalPath).filename().string();
    for (const std::string& name : FilesIn(folder)) {
        if (name.rfind(base, 0) != 0)
            continue;
        if (keepFinalMovie && name == finalName)
            continue;
        const fs::path path = fs::path(folder) / name;
        std::error_code ec;
        if (std::binary_search(m_filesBefore.begin(), m_filesBefore.end(), name)) {
            const auto written = fs::last_write_time(path, ec);
            if (ec || written < m_startTime)
                continue;
        }
        fs::remove(path, ec);
    }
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
    RemoveProductionFiles(done);
    {
        std::lock_guard lock(m_resultMutex);
        m_result.state = state;
        m_result.message = message;
        m_result.moviePath = done ? m_finalPath : std::string();
    }
}
