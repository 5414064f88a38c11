#pragma once
// Produces the movie file of a whole timeline on a worker thread, as a fixed
// sequence of eight stages on one intermediate MP4 file. Reports a progress
// value (0 to 100) and, unlike the progress, a result that tells success from
// failure and cancellation, with a message for a person.
#include "production/ProductionLock.h"
#include "production/ProductionResult.h"
#include "production/ProductionSteps.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CTimeLineZone;

// Item lists of the tracks production loads (the track table's `produced`).
// Loaded from a timeline they point into the maker's own copy of it, so the
// user may go on editing.
struct ProductionTracks {
    TrackItems video;         // Video
    TrackItems transitions;   // Transition
    TrackItems insets;        // Video(Picture-in-picture)
    TrackItems audio1;        // loaded, not used
    TrackItems audio2;        // mixed in by the one-pass production
    TrackItems music;         // Music/Audio
    TrackItems hiddenMusic;   // mixed in by the one-pass production
    TrackItems titleOverlay;  // Title Overlay

    // The list of a track type; null for a track production does not load.
    TrackItems* Of(std::int32_t trackType);
};

// Stage numbers, with the one table of their names and of the progress each
// one reaches when it succeeds (ProductionStages.cpp).
namespace ProductionStage {
constexpr int MainVideo = 1;
constexpr int ClipEffects = 2;
constexpr int Transitions = 3;
constexpr int InsetVideos = 4;
constexpr int InsetPictures = 5;
constexpr int OverlayTitles = 6;
constexpr int Music = 7;
constexpr int Container = 8;
constexpr int kCount = 8;
struct Row {
    int stage;
    const char* name;
    int progressAfter;
};
// Stages 1 to 8 in order; progress 5 before the first.
const Row* Table();
constexpr int kProgressAtStart = 5;
int ProgressAfter(int stage);  // 0 gives the progress at the start
const char* Name(int stage);
}  // namespace ProductionStage

// How the movie is made: in one pass (every frame composed in the program
// and encoded once, OnePassProduction.h), or by the eight stages one after
// another on an intermediate file.
enum class ProductionRoute { OnePass, Stages };

class CMediaMaker {
public:
    // Production with the real operations.
    CMediaMaker();
    // Production with the given operations (tests hand in a fake).
    explicit CMediaMaker(std::unique_ptr<IProductionSteps> steps);
    // Cancels a running production and waits for its worker.
    virtual ~CMediaMaker();
    CMediaMaker(const CMediaMaker&) = delete;
    CMediaMaker& operator=(const CMediaMaker&) = delete;

    // Progress 0; takes a copy of the timeline and the item lists of its
    // tracks (the worker never reads the timeline the user edits).
    void LoadTracks(CTimeLineZone& timeline);
    // The given lists (the caller keeps their items alive and unchanged
    // until the production has ended).
    void LoadTracks(ProductionTracks tracks);

    // Stores the choices and starts the worker. `target` is the intermediate
    // movie (folder/name.mp4). Returns 1, or 0 while a production still runs.
    int StartProduction(const std::string& target, const std::string& fileTypeCode, int fps,
                        const std::string& sizeText, const std::string& aspectText);
    int GetProductionProgress() const { return m_progress.load(); }
    // Whether the finished movie may replace a file of its name (the wizard
    // asks the user first; the command line needs --overwrite). Set before
    // StartProduction; without it an existing file fails the production.
    void SetReplaceExisting(bool replace) { m_replaceExisting = replace; }
    // Called on the worker thread with every new progress value (set before
    // StartProduction; the command line prints the values as they change).
    void SetProgressListener(std::function<void(int)> listener) { m_progressListener = std::move(listener); }

    // The real operations make the movie in one pass; operations handed in
    // (tests' fakes) run as stages. Set between productions.
    void SetRoute(ProductionRoute route) { m_route = route; }
    ProductionRoute Route() const { return m_route; }
    // Threads of the one-pass video encoder (0: its own choice); benchmarks
    // set it to match another program's.
    void SetEncoderThreads(int threads) { m_encoderThreads = threads; }

    // Ends the running tool and asks the worker to stop before its next step.
    void CancelProduction();
    // Blocks until the worker has ended (returns at once when none runs).
    void WaitForProduction();
    ProductionResult GetProductionResult() const;
    // The frame the movie is made in (width*height), from the size and
    // aspect chosen (MovieFrameSize); set by StartProduction.
    const std::string& ProductionFrameSize() const { return m_frameSizeText; }

    // Sum of the lengths of the Video track items, in milliseconds.
    static int64_t VideoTrackLength(const TrackItems& videoItems);
    static int64_t ItemLengthMs(const CMediaPart& item);

    // Runs the whole sequence on the calling thread (the worker's procedure).
    void ProductionThread();

private:
    enum class StageOutcome { Success, Failure, Cancelled };

    // The whole movie in one pass; the stage table stays the progress.
    void RunOnePass();
    bool MoveMovieOut();
    bool BuildMainVideo();
    bool FinalizeContainer();
    StageOutcome RunStage(int stage);
    bool Cancelled() const { return m_cancel.load() != 0; }
    void Finish(ProductionState state, const std::string& message);
    std::string FailureMessage(int stage, const std::string& detail) const;
    void SetProgress(int value);

    std::unique_ptr<IProductionSteps> m_steps;
    ProductionRoute m_route = ProductionRoute::Stages;
    int m_encoderThreads = 0;
    std::unique_ptr<CTimeLineZone> m_timelineCopy;  // what m_tracks point into
    std::string m_loadFailure;
    ProductionTracks m_tracks;

    // Choices of one production; written before the worker starts.
    std::string m_targetPath;  // as the caller named it (folder/name.mp4)
    std::string m_videoCodec;
    std::string m_fileTypeCode;
    int m_frameRate = 0;
    std::string m_frameSizeText;
    std::string m_aspectText;
    std::string m_finalPath;  // the movie the user gets
    // The production's own folder beside the movie, holding every
    // intermediate file: the user's folder sees only the finished movie.
    std::string m_workFolder;
    CWorkFolder m_work;        // owns m_workFolder while the production runs
    CTargetLock m_targetLock;  // the movie's name, held until Finish
    bool m_replaceExisting = true;
    std::string m_moviePath;      // the intermediate movie in the work folder
    std::string m_workFinalPath;  // the finished movie before it is moved out
    std::string m_startFailure;   // why the production cannot even start

    std::atomic<int> m_progress{0};
    std::atomic<int> m_cancel{0};
    std::atomic<bool> m_running{false};

    mutable std::mutex m_resultMutex;
    ProductionResult m_result;
    std::string m_stageFailure;  // the worker's reason for the failed stage

    std::function<void(int)> m_progressListener;
    std::thread m_worker;
};
