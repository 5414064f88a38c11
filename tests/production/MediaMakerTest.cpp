/*
 * Drives CMediaMaker through whole productions with a scripted IProductionSteps, checking progress
 * reports, result messages and which files remain. FakeSteps shares one Shared block with the
 * fixture: the test sets where the fake fails, throws, blocks or skips writing the movie, and
 * reads back the calls and items the worker handed it. A run goes LoadTracks, StartProduction,
 * WaitForProduction, then GetProductionResult. The fake writes its partial and final files at the
 * requested output inside the production's work folder, and the tests check that only the finished
 * movie, or nothing, is left beside the user's own files.
 */
#include "production/MediaMaker.h"

#include "model/MediaKind.h"
#include "model/TimeLineZone.h"
#include "model/TrackLayout.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace prodtest;

namespace {

// Replaces any file at path; the stream is a temporary, so it is flushed and closed at the end of
// the statement.
void Touch(const std::string& path, const std::string& content = "x")
{
    std::ofstream(path, std::ios::binary) << content;
}

// Records what it is handed, passes the stages as the frames would, writes
// the movie a real run would write, and can fail, throw or wait at a chosen
// stage.
class FakeSteps : public IProductionSteps {
public:
    // State shared by the test thread and the production worker; calls, itemsSeen and the block
    // flags are touched under mutex, and changed wakes the test when the fake blocks and the fake
    // when the test releases it.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> calls;
        std::vector<std::string> temporaries;  // made outside the movie folder
        // Stage numbers compared with the loop counter in ProduceMovie; 0 matches no stage because
        // the loop starts at 1.
        int failAt = 0;                        // the stage the movie fails at (0: none)
        int throwAt = 0;
        // When set, the fake throws an int instead of a std::exception; the driver then reports
        // "unexpected error" with no reason.
        bool throwNonStandard = false;
        int blockAt = 0;  // waits there until cancelled or released
        // Set by the fake once it waits, so StartAndWaitUntilBlocked knows the worker is parked at
        // blockAt.
        bool blocked = false;
        // Set by the test to let a blocked run go on without cancelling it.
        bool released = false;
        // When false no movie file appears although the fake reports success, so the driver has to
        // notice the missing output itself.
        bool writeMovie = true;
        // Returned as the converter log path; it lies beside the test folder, not in it, so
        // FolderContents never lists it.
        std::string logPath;
        // Written by BeginProduction; Record masks it in every recorded call.
        std::string workFolder;
        std::vector<const CMediaPart*> itemsSeen;  // every item of the tracks handed over
        std::vector<int64_t> startsSeen;           // their starts, read on the worker
        std::vector<std::string> sourceProblems;   // what the checks before the frames find
        std::function<void()> afterMovie;          // runs on the worker once the movie is written
    };

    explicit FakeSteps(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    // Written under the lock because Record reads the folder on the worker.
    void BeginProduction(const std::string& workFolder) override
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->workFolder = workFolder;
    }

    // The items name files that do not exist: the checks say what the test
    // tells them.
    std::vector<std::string> CheckSources(const SourceCheckTracks&) const override
    {
        std::lock_guard lock(m_shared->mutex);
        return m_shared->sourceProblems;
    }

    // Mimics one production pass: logs the request, leaves a ".part" file beside the output, walks
    // stages 1 to Music checking block, cancel, throw and failure in that order, reports each
    // finished stage, then records the items and writes the movie.
    OnePass::Outcome ProduceMovie(const OnePass::Request& request, const std::atomic<int>& cancel,
                                  const std::function<void(int stage)>& stageDone) override
    {
        const ProductionTracks& t = *request.tracks;
        Record("ProduceMovie " + request.output + " " + request.fileTypeCode + " " + std::to_string(request.fps) +
               " " + std::to_string(request.width) + "x" + std::to_string(request.height) +
               " video:" + std::to_string(t.video.size()) + " transitions:" + std::to_string(t.transitions.size()) +
               " insets:" + std::to_string(t.insets.size()) + " music:" + std::to_string(t.music.size()) +
               " titles:" + std::to_string(t.titleOverlay.size()) + " log:" + request.logPath);
        // Something of its own in the work folder, as a real run leaves.
        Touch(request.output + ".part");
        for (int stage = 1; stage <= ProductionStage::Music; ++stage) {
            // The wait polls every millisecond instead of relying on a notification, since cancel
            // is an atomic the driver sets without touching this mutex.
            if (stage == m_shared->blockAt) {
                std::unique_lock lock(m_shared->mutex);
                m_shared->blocked = true;
                m_shared->changed.notify_all();
                // The cancel flag is all a real run watches: it is polled.
                while (!m_shared->released && !cancel.load())
                    m_shared->changed.wait_for(lock, std::chrono::milliseconds(1));
            }
            // Checked after the wait so a cancel that ended it stops the run at this stage instead
            // of reporting the stage done.
            if (cancel.load())
                return Cancelled();
            if (stage == m_shared->throwAt) {
                if (m_shared->throwNonStandard)
                    throw 42;
                throw std::runtime_error("disk on fire");
            }
            // The stage goes into the outcome; the driver turns it into "stage N (name) failed",
            // stage 7 (music) when failAt is Music.
            if (stage == m_shared->failAt)
                return OnePass::Outcome{false, false, stage, "the fake was told to fail"};
            stageDone(stage);
        }
        {
            // Read after the run may have waited: the timeline may be edited now.
            std::lock_guard lock(m_shared->mutex);
            // Read only after every stage, so a test that edits the timeline while the run is
            // blocked can tell whether the worker holds the original items or its own copy.
            for (const TrackItems* list : {&t.video, &t.transitions, &t.insets, &t.music, &t.titleOverlay})
                for (const CMediaPart* item : *list) {
                    m_shared->itemsSeen.push_back(item);
                    m_shared->startsSeen.push_back(item->StartMs());
                }
        }
        // Only a successful pass removes its ".part" file; after a failure or cancel it stays, so
        // an empty folder afterwards shows that the driver removed the work folder.
        fs::remove(request.output + ".part");
        if (m_shared->writeMovie)
            Touch(request.output, "movie");
        // Runs after the movie exists but before the outcome is returned, the moment a cancel can
        // arrive before the driver moves the movie into place.
        if (m_shared->afterMovie)
            m_shared->afterMovie();
        return OnePass::Outcome{true, false, 0, {}};
    }

    // Not locked: temporaries is filled before the run starts.
    void RemoveTemporaryFiles() override
    {
        for (const auto& t : m_shared->temporaries)
            fs::remove(t);
    }
    std::string ConverterLogPath() const override { return m_shared->logPath; }

private:
    // The second field marks the outcome as cancelled instead of failed; the driver reports it as
    // ProductionState::Cancelled.
    static OnePass::Outcome Cancelled() { return OnePass::Outcome{false, true, 0, {}}; }

    void Record(std::string call)
    {
        std::lock_guard lock(m_shared->mutex);
        // The work folder's name is new every time: "<work>" stands for it.
        for (std::size_t at; !m_shared->workFolder.empty() && (at = call.find(m_shared->workFolder)) != std::string::npos;)
            call.replace(at, m_shared->workFolder.size(), "<work>");
        m_shared->calls.push_back(call);
    }

    std::shared_ptr<Shared> m_shared;
};

// Each test gets its own temporary folder, a target name.mp4 in it, a fresh Shared and a maker
// owning a FakeSteps that shares it.
class MediaMakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = testenv::MakeTempSubdir("maker");
        m_target = m_folder + "/name.mp4";
        m_shared = std::make_shared<FakeSteps::Shared>();
        m_shared->logPath = m_folder + "-converter.log";
        fs::remove(m_shared->logPath);  // another test's
        m_maker = std::make_unique<CMediaMaker>(std::make_unique<FakeSteps>(m_shared));
        // The listener may be called on the worker while Progress copies on the test thread, hence
        // m_progressMutex.
        m_maker->SetProgressListener([this](int p) {
            std::lock_guard lock(m_progressMutex);
            m_progress.push_back(p);
        });
    }

    // m_owned keeps the items alive; m_tracks holds only raw pointers to them.
    void AddVideoItem(int kind, const std::string& path, int64_t start, int64_t end)
    {
        m_owned.push_back(MakeClip(kind, path, start, end));
        m_tracks.video.push_back(m_owned.back().get());
    }

    // Always 25 fps, "320*240" and "4:3"; StartProduction returns 1 when a run was started.
    ProductionResult Produce(const std::string& code = "mp4")
    {
        m_maker->LoadTracks(m_tracks);
        EXPECT_EQ(m_maker->StartProduction(m_target, code, 25, "320*240", "4:3"), 1);
        m_maker->WaitForProduction();
        return m_maker->GetProductionResult();
    }

    // ASSERT inside a helper only returns from it, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void StartAndWaitUntilBlocked(const std::string& code = "mp4")
    {
        m_maker->LoadTracks(m_tracks);
        ASSERT_EQ(m_maker->StartProduction(m_target, code, 25, "320*240", "4:3"), 1);
        std::unique_lock lock(m_shared->mutex);
        m_shared->changed.wait(lock, [&] { return m_shared->blocked; });
    }

    std::vector<int> Progress()
    {
        std::lock_guard lock(m_progressMutex);
        return m_progress;
    }

    std::vector<std::string> Calls()
    {
        std::lock_guard lock(m_shared->mutex);
        return m_shared->calls;
    }

    // Sorted so comparisons do not depend on directory order.
    std::vector<std::string> FolderContents()
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_folder;
    std::string m_target;
    std::shared_ptr<FakeSteps::Shared> m_shared;
    std::unique_ptr<CMediaMaker> m_maker;
    std::vector<std::unique_ptr<CMediaPart>> m_owned;
    ProductionTracks m_tracks;
    std::mutex m_progressMutex;
    std::vector<int> m_progress;
};

TEST_F(MediaMakerTest, ProgressFollowsTheStagesAndOnlyTheMovieIsLeft)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 5000);
    const ProductionResult result = Produce();
    EXPECT_EQ(result.state, ProductionState::Done) << result.message;
    // 5 before any stage, 20 to 90 as stages 1 to 7 finish, and 100 once the movie is in place.
    EXPECT_EQ(Progress(), (std::vector<int>{5, 20, 30, 40, 60, 70, 80, 90, 100}));
    EXPECT_EQ(m_maker->GetProductionProgress(), 100);
    // The movie is written in the production's own folder beside the user's,
    // with the steps' own log, and moved into place.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ProduceMovie <work>/movie.mp4 mp4 25 320x240 video:1 transitions:0 "
                                                 "insets:0 music:0 titles:0 log:" + m_shared->logPath}));
    // The work folder is a subfolder of the user's folder and is gone when the run ends.
    EXPECT_EQ(fs::path(m_shared->workFolder).parent_path().string(), m_folder);
    EXPECT_FALSE(fs::exists(m_shared->workFolder));
    EXPECT_EQ(result.moviePath, m_target);
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"name.mp4"}));
}

TEST_F(MediaMakerTest, TheStepsGetEveryTrackProductionReadsAndTheFrameOfTheChosenShape)
{
    AddVideoItem(MediaKind::Video, "/v/a.avi", 0, 2000);
    AddVideoItem(MediaKind::Video, "/v/b.avi", 2000, 4000);
    m_owned.push_back(MakeTransition(1500, 8, m_tracks.video[0], m_tracks.video[1]));
    m_tracks.transitions.push_back(m_owned.back().get());
    m_owned.push_back(MakeClip(MediaKind::Picture, "/p/inset.png", 0, 1000));
    m_tracks.insets.push_back(m_owned.back().get());
    m_owned.push_back(MakeClip(MediaKind::Video, "/v/inset.avi", 1000, 2000));
    m_tracks.insets.push_back(m_owned.back().get());
    m_owned.push_back(MakeClip(MediaKind::Title, "", 0, 1000));
    m_tracks.titleOverlay.push_back(m_owned.back().get());
    m_owned.push_back(MakeClip(MediaKind::Audio, "/m/music.mp3", 0, 3000));
    m_tracks.music.push_back(m_owned.back().get());
    m_maker->LoadTracks(m_tracks);
    // A 4:3 size chosen with the 16:9 shape is made in a 16:9 frame inside it.
    ASSERT_EQ(m_maker->StartProduction(m_target, "avi", 15, "320*240", "16:9"), 1);
    m_maker->WaitForProduction();
    ASSERT_EQ(m_maker->GetProductionResult().state, ProductionState::Done);
    EXPECT_EQ(m_maker->ProductionFrameSize(), "320*180");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ProduceMovie <work>/movie.avi avi 15 320x180 video:2 transitions:1 "
                                                 "insets:2 music:1 titles:1 log:" + m_shared->logPath}));
}

struct ContainerCase {
    const char* code;
    const char* finalName;
};

class MediaMakerContainerTest : public MediaMakerTest, public ::testing::WithParamInterface<ContainerCase> {};

TEST_P(MediaMakerContainerTest, FinalFileHasTheTypesExtensionAndOnlyItRemains)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 5000);
    const ProductionResult result = Produce(GetParam().code);
    ASSERT_EQ(result.state, ProductionState::Done) << result.message;
    const std::string finalPath = m_folder + "/" + GetParam().finalName;
    EXPECT_EQ(result.moviePath, finalPath);
    const std::string workFinal = "<work>/movie" + fs::path(finalPath).extension().string();
    ASSERT_EQ(Calls().size(), 1u);
    // rfind(prefix, 0) == 0 is a prefix test; the rest of the recorded call is not checked here.
    EXPECT_EQ(Calls()[0].rfind("ProduceMovie " + workFinal + " " + GetParam().code + " ", 0), 0u) << Calls()[0];
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{GetParam().finalName}));
}

INSTANTIATE_TEST_SUITE_P(Types, MediaMakerContainerTest,
                         ::testing::Values(ContainerCase{"avi", "name.avi"},
                                           ContainerCase{"mp4", "name.mp4"},
                                           ContainerCase{"ipodmp4", "name.mp4"},
                                           ContainerCase{"mkv", "name.mkv"},
                                           ContainerCase{"wmv", "name.wmv"}));

// With no items the driver fails before calling the steps, yet still reports progress 100.
TEST_F(MediaMakerTest, EmptyVideoTrackFailsAtOnceWithTheWizardsMessage)
{
    const ProductionResult result = Produce();
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_EQ(result.message, "The movie could not be made: there are not resources to save movie in timeline area; "
                              "stage 1 (main video) failed.");
    EXPECT_EQ(m_maker->GetProductionProgress(), 100);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(FolderContents().empty());
}

// Problems from CheckSources fail the run after the first report (5) and before ProduceMovie; the
// message starts with the first problem and holds the second.
TEST_F(MediaMakerTest, SourcesTheChecksRefuseFailBeforeAnyFrameWithEveryProblem)
{
    AddVideoItem(MediaKind::Video, "/v/a.avi", 0, 2000);
    m_shared->sourceProblems = {"/v/a.avi does not exist", "/m/b.wav holds no sound that can be read"};
    const ProductionResult result = Produce();
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_EQ(result.message.rfind("The movie could not be made: /v/a.avi does not exist", 0), 0u) << result.message;
    EXPECT_NE(result.message.find("/m/b.wav holds no sound that can be read"), std::string::npos) << result.message;
    EXPECT_EQ(Progress(), (std::vector<int>{5, 100}));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(MediaMakerTest, AFailureIsReportedWithItsStageAndTheLogsLastWordsAndLeavesNothing)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    AddVideoItem(MediaKind::Picture, "/p/b.png", 1000, 2000);
    std::ofstream(m_shared->logPath) << "line 1\nframe=1\rframe=2\rframe=3\n/p/b.png: No such file or directory\n";
    m_shared->failAt = ProductionStage::Music;
    const ProductionResult result = Produce();
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_EQ(m_maker->GetProductionProgress(), 100);
    EXPECT_EQ(result.message, "The movie could not be made: the fake was told to fail; stage 7 (music) failed.\n"
                              "Last lines of converter.log:\nline 1\nframe=3\n/p/b.png: No such file or directory\n");
    EXPECT_TRUE(result.moviePath.empty());
    // The work folder and what the steps left in it are gone.
    EXPECT_TRUE(FolderContents().empty());
    // Stages 1 to 6 report 20 to 80; stage 7 fails and progress goes to 100 without 90.
    EXPECT_EQ(Progress(), (std::vector<int>{5, 20, 30, 40, 60, 70, 80, 100}));
}

// The fake reports success without writing the file, and the driver blames stage 8.
TEST_F(MediaMakerTest, AMovieTheStepsDidNotWriteIsAFailureOfTheContainer)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->writeMovie = false;
    const ProductionResult result = Produce();
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_NE(result.message.find("stage 8 (final container) failed."), std::string::npos) << result.message;
    EXPECT_TRUE(result.moviePath.empty());
    EXPECT_TRUE(FolderContents().empty());
}

// The expected messages name stage 1 for an exception thrown at the Music stage; the non-standard
// case has no reason after "unexpected error".
TEST_F(MediaMakerTest, AnExceptionInTheStepsIsAFailureWithItsReason)
{
    const struct {
        bool nonStandard;
        const char* message;
    } cases[] = {
        {false, "The movie could not be made: unexpected error: disk on fire; stage 1 (main video) failed."},
        {true, "The movie could not be made: unexpected error; stage 1 (main video) failed."},
    };
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->throwAt = ProductionStage::Music;
    // The same maker runs both cases in turn, so the second also shows a fresh run after a failed
    // one.
    for (const auto& c : cases) {
        m_shared->throwNonStandard = c.nonStandard;
        const ProductionResult result = Produce();
        EXPECT_EQ(result.state, ProductionState::Failed);
        EXPECT_EQ(result.message, c.message);
        EXPECT_TRUE(FolderContents().empty());
    }
}

TEST_F(MediaMakerTest, AFailedProductionLeavesEveryFileOfTheUserAsItWas)
{
    // Also those that begin with the movie's name, and also when written
    // during the production.
    Touch(m_folder + "/name.avi", "older movie");
    Touch(m_folder + "/name-old.mp4", "kept");
    Touch(m_folder + "/holiday.avi", "someone else's");
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->failAt = ProductionStage::Music;
    // avi makes the final name name.avi, the same as the user's existing file, which must keep its
    // content.
    ASSERT_EQ(Produce("avi").state, ProductionState::Failed);
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"holiday.avi", "name-old.mp4", "name.avi"}));
    std::ifstream in(m_folder + "/name.avi");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "older movie");
}

struct SizeCase {
    const char* size;
    const char* reason;
};

class MediaMakerSizeTest : public MediaMakerTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(MediaMakerSizeTest, SizesThatCannotBeProducedFailBeforeAnyStep)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_maker->LoadTracks(m_tracks);
    ASSERT_EQ(m_maker->StartProduction(m_target, "mp4", 25, GetParam().size, "4:3"), 1);
    m_maker->WaitForProduction();
    const ProductionResult result = m_maker->GetProductionResult();
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_NE(result.message.find(GetParam().reason), std::string::npos) << result.message;
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(FolderContents().empty());
}

// 8194 and 65536 pass 8192 in one dimension; a width at the int limit, whose product with the
// height overflows 32 bits, must still hit the limit; 641 and 481 are odd; "640x480" has the wrong
// separator.
INSTANTIATE_TEST_SUITE_P(Sizes, MediaMakerSizeTest,
                         ::testing::Values(SizeCase{"8194*480", "at most 8192"}, SizeCase{"640*65536", "at most 8192"},
                                           SizeCase{"2147483647*2", "at most 8192"},
                                           SizeCase{"641*480", "even"}, SizeCase{"640*481", "even"},
                                           SizeCase{"640x480", "width*height"}));

// The fake blocks at ClipEffects while the test moves the original clip 640 pixels right; the
// worker must report an item other than the original, with the start from before the move.
TEST_F(MediaMakerTest, TheWorkerReadsACopyOfTheTimelineWhileTheUserEditsIt)
{
    CTimeLineZone timeline;
    LayOutTracks(timeline, 800, 495);
    timeline.SetZoomScale(8);
    CMediaPart* original = timeline.AddMedia("/p/a.png", "/p/a.png", MediaKind::Picture, {0, 60}, 2000);
    ASSERT_NE(original, nullptr);
    original->AddEffect("Grayscale", 7);
    const int64_t start = original->StartMs();
    m_shared->blockAt = ProductionStage::ClipEffects;
    m_maker->LoadTracks(timeline);
    ASSERT_EQ(m_maker->StartProduction(m_target, "mp4", 25, "320*240", "4:3"), 1);
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->changed.wait(lock, [&] { return m_shared->blocked; });
    }
    // The user moves the clip while the movie is being made.
    RECT moved = original->Rect();
    moved.left += 640;
    moved.right += 640;
    original->SetRect(moved, 0, original->ZoomScale());
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->released = true;
        m_shared->changed.notify_all();
    }
    m_maker->WaitForProduction();
    EXPECT_EQ(m_maker->GetProductionResult().state, ProductionState::Done) << m_maker->GetProductionResult().message;
    std::lock_guard lock(m_shared->mutex);
    ASSERT_EQ(m_shared->itemsSeen.size(), 1u);
    EXPECT_NE(m_shared->itemsSeen[0], original);
    EXPECT_EQ(m_shared->startsSeen[0], start);
}

TEST_F(MediaMakerTest, TemporariesOutsideTheFolderAreRemovedOnFailure)
{
    // A file the steps made in another folder; only RemoveTemporaryFiles can remove it.
    const std::string elsewhere = testenv::MakeTempSubdir("maker-media") + "/inset%.mp4";
    Touch(elsewhere);
    m_shared->temporaries.push_back(elsewhere);
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->failAt = ProductionStage::ClipEffects;
    ASSERT_EQ(Produce().state, ProductionState::Failed);
    EXPECT_FALSE(fs::exists(elsewhere));
}

// Progress stays at 20: stage 1 was reported, then the run blocked in the next stage and was
// cancelled there.
TEST_F(MediaMakerTest, CancelStopsTheRunWhereItIsAndCleansUp)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->blockAt = ProductionStage::ClipEffects;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitUntilBlocked("avi"));
    EXPECT_EQ(m_maker->GetProductionResult().state, ProductionState::Running);
    // A second production cannot start while this one runs.
    EXPECT_EQ(m_maker->StartProduction(m_target, "avi", 25, "320*240", "4:3"), 0);
    m_maker->CancelProduction();
    m_maker->WaitForProduction();
    const ProductionResult result = m_maker->GetProductionResult();
    EXPECT_EQ(result.state, ProductionState::Cancelled);
    EXPECT_EQ(result.message, "The production was cancelled.");
    EXPECT_EQ(m_maker->GetProductionProgress(), 20);  // where it was
    EXPECT_EQ(Progress(), (std::vector<int>{5, 20}));
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(MediaMakerTest, ACancelThatComesBeforeTheMovieIsInPlaceLeavesNothing)
{
    // The user cancels as the encoder ends: the movie is written but not yet
    // the user's, so it goes with the rest.
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    // Runs on the worker once the movie is written, before the driver moves it into place.
    m_shared->afterMovie = [this] { m_maker->CancelProduction(); };
    const ProductionResult result = Produce();
    EXPECT_EQ(result.state, ProductionState::Cancelled) << result.message;
    EXPECT_TRUE(result.moviePath.empty());
    // 90: every stage reported, but the movie never moved into place.
    EXPECT_EQ(m_maker->GetProductionProgress(), 90);
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(MediaMakerTest, DestroyingTheDriverEndsARunningProduction)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->blockAt = ProductionStage::Music;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitUntilBlocked("avi"));
    m_maker.reset();  // cancels and joins
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(MediaMakerTest, ProductionCanRunAgainAfterItEnded)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->failAt = ProductionStage::Music;
    ASSERT_EQ(Produce().state, ProductionState::Failed);
    m_shared->failAt = 0;
    // Cleared without the lock because the first run has ended.
    m_progress.clear();
    EXPECT_EQ(Produce().state, ProductionState::Done);
    EXPECT_EQ(Progress(), (std::vector<int>{5, 20, 30, 40, 60, 70, 80, 90, 100}));
}

}  // namespace
