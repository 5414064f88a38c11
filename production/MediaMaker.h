#pragma once
// Produces the movie file of a whole timeline on a worker thread: every frame
// composed in the program and encoded once (OnePassProduction.h) into the
// production's own folder, then moved into place. Reports a progress value (0
// to 100, through the stages of ProductionStages.h) and, unlike the progress,
// a result that tells success from failure and cancellation, with a message
// for a person.
#include "production/ProductionLock.h"
#include "production/ProductionResult.h"
#include "production/ProductionStages.h"
#include "production/ProductionSteps.h"
#include "production/ProductionTracks.h"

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

class CMediaMaker {
public:
    // Production with the real steps.
    CMediaMaker();
    // Production with the given steps (tests hand in a fake).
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

    // Stores the choices and starts the worker. `target` names the movie as
    // folder/name.mp4; the file type gives the finished movie its extension.
    // Returns 1, or 0 while a production still runs.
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

    // Threads of the one-pass video encoder (0: its own choice); benchmarks
    // set it to match another program's.
    void SetEncoderThreads(int threads) { m_encoderThreads = threads; }

    // Asks the worker to stop: the encoder is ended at the next frame and
    // nothing of the production is left. Any thread, also the worker's own
    // progress listener; a movie already in place stays.
    void CancelProduction();
    // Blocks until the worker has ended (returns at once when none runs).
    void WaitForProduction();
    ProductionResult GetProductionResult() const;
    // The frame the movie is made in (width*height), from the size and
    // aspect chosen (MovieFrameSize); set by StartProduction.
    const std::string& ProductionFrameSize() const { return m_frameSizeText; }

    // The length of an item on the timeline, in milliseconds.
    static int64_t ItemLengthMs(const CMediaPart& item);

    // Runs the whole production on the calling thread (the worker's procedure).
    void ProductionThread();

private:
    // The movie made by the steps, then put in place.
    void MakeMovie();
    bool Cancelled() const { return m_cancel.load() != 0; }
    void Finish(ProductionState state, const std::string& message);
    std::string FailureMessage(int stage, const std::string& detail) const;
    void SetProgress(int value);

    std::unique_ptr<IProductionSteps> m_steps;
    int m_encoderThreads = 0;
    std::unique_ptr<CTimeLineZone> m_timelineCopy;  // what m_tracks point into
    std::string m_loadFailure;
    ProductionTracks m_tracks;

    // Choices of one production; written before the worker starts.
    std::string m_targetPath;  // as the caller named it (folder/name.mp4)
    std::string m_fileTypeCode;
    int m_frameRate = 0;
    std::string m_frameSizeText;
    std::string m_aspectText;
    std::string m_finalPath;  // the movie the user gets
    // The production's own folder beside the movie, holding the movie as it
    // is written and every file the steps make for themselves: the user's
    // folder sees only the finished movie.
    std::string m_workFolder;
    CWorkFolder m_work;        // owns m_workFolder while the production runs
    CTargetLock m_targetLock;  // the movie's name, held until Finish
    bool m_replaceExisting = true;
    std::string m_workFinalPath;  // the finished movie before it is moved out
    std::string m_startFailure;   // why the production cannot even start

    std::atomic<int> m_progress{0};
    std::atomic<int> m_cancel{0};
    std::atomic<bool> m_running{false};

    mutable std::mutex m_resultMutex;
    ProductionResult m_result;

    std::function<void(int)> m_progressListener;
    std::thread m_worker;
};
