#include "production/MediaMaker.h"

#include "model/MediaKind.h"
#include "model/TimeLineZone.h"
#include "model/TrackLayout.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace prodtest;

namespace {

void Touch(const std::string& path, const std::string& content = "x")
{
    std::ofstream(path, std::ios::binary) << content;
}

// Records every call, writes the files a real step would write, and can fail,
// throw or block at a chosen operation.
class FakeSteps : public IProductionSteps {
public:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> calls;
        std::vector<std::string> temporaries;  // made outside the movie folder
        std::string failAt;
        std::string throwAt;
        std::string blockAt;
        bool blocked = false;
        bool cancelled = false;
        bool released = false;  // lets a blocked step go on
        bool passTotals = false;  // shows the movie length handed to the inset videos
        std::string logPath;
        std::string workFolder;
        std::vector<const CMediaPart*> itemsSeen;  // every item handed to a step
        std::vector<int64_t> startsSeen;           // their starts, read on the worker
        std::vector<std::string> sourceProblems;   // what the checks before the frames find
        std::function<void()> afterFinalContainer;  // runs on the worker when the tool has ended
    };

    explicit FakeSteps(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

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

    int EncodeStillClip(const std::string& target, const std::string& size, const std::string& codec, int fps,
                        CMediaPart* item) override
    {
        Touch(target);
        return Call("EncodeStillClip " + target + " " + size + " " + codec + " " + std::to_string(fps) + " " +
                    std::to_string(item->Kind()));
    }
    int ConvertClip(const std::string& target, const std::string& source, const std::string& size,
                    const std::string& codec, int fps, int64_t lengthMs) override
    {
        Touch(target);
        return Call("ConvertClip " + target + " " + source + " " + size + " " + codec + " " + std::to_string(fps) +
                    " " + std::to_string(lengthMs));
    }
    int JoinPieces(const std::string& target, const std::vector<std::string>& pieces, int fps) override
    {
        Touch(target);
        Touch(fs::path(target).replace_extension().string() + "$.mpg");  // a temporary it leaves on failure
        std::string call = "JoinPieces " + target;
        for (const auto& piece : pieces)
            call += " " + piece;
        return Call(call + " " + std::to_string(fps));
    }
    int ApplyFramePasses(const std::string&, int, const std::vector<FramePassRequest>& passes) override
    {
        static const char* const kNames[] = {"effects", "transitions", "insetvideos", "insetpictures", "titles"};
        std::string call = "ApplyFramePasses";
        for (const auto& pass : passes)
            call += std::string(" ") + kNames[int(pass.kind)] + ":" + std::to_string(pass.items->size()) +
                    (m_shared->passTotals && pass.kind == FramePassKind::InsetVideos
                         ? "@" + std::to_string(pass.totalMs)
                         : std::string());
        const int result = Call(call);
        // Read after the step may have waited: the timeline may be edited now.
        std::lock_guard lock(m_shared->mutex);
        for (const auto& pass : passes)
            for (const CMediaPart* item : *pass.items) {
                m_shared->itemsSeen.push_back(item);
                m_shared->startsSeen.push_back(item->StartMs());
            }
        return result;
    }
    int MixMusic(const std::string&, int64_t total, const TrackItems& items) override
    {
        return Call("MixMusic " + std::to_string(total) + " " + std::to_string(items.size()));
    }
    int StageMp4(const std::string& source, const std::string& stage, int fps) override
    {
        Touch(stage);
        return Call("StageMp4 " + source + " " + stage + " " + std::to_string(fps));
    }
    int FinalContainer(const std::string& stage, const std::string& finalFile, const std::string& code) override
    {
        Touch(finalFile, "movie");
        const int result = Call("FinalContainer " + stage + " " + finalFile + " " + code);
        if (m_shared->afterFinalContainer)
            m_shared->afterFinalContainer();
        return result;
    }
    void Cancel() override
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->cancelled = true;
        m_shared->changed.notify_all();
    }
    void RemoveTemporaryFiles() override
    {
        for (const auto& t : m_shared->temporaries)
            fs::remove(t);
    }
    std::string LastFailure() const override { return "the fake was told to fail"; }
    std::string ConverterLogPath() const override { return m_shared->logPath; }

private:
    int Call(std::string call)
    {
        const std::string op = call.substr(0, call.find(' '));
        std::unique_lock lock(m_shared->mutex);
        // The work folder's name is new every time: "<work>" stands for it.
        for (std::size_t at; !m_shared->workFolder.empty() && (at = call.find(m_shared->workFolder)) != std::string::npos;)
            call.replace(at, m_shared->workFolder.size(), "<work>");
        m_shared->calls.push_back(call);
        if (op == m_shared->blockAt) {
            m_shared->blocked = true;
            m_shared->changed.notify_all();
            m_shared->changed.wait(lock, [&] { return m_shared->cancelled || m_shared->released; });
            if (m_shared->cancelled)
                return 0;  // the tool was ended
        }
        if (op == m_shared->throwAt)
            throw std::runtime_error("disk on fire");
        return op == m_shared->failAt ? 0 : 1;
    }

    std::shared_ptr<Shared> m_shared;
};

class MediaMakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = testenv::MakeTempSubdir("maker");
        m_target = m_folder + "/name.mp4";
        m_shared = std::make_shared<FakeSteps::Shared>();
        m_shared->logPath = m_folder + "-converter.log";
        m_maker = std::make_unique<CMediaMaker>(std::make_unique<FakeSteps>(m_shared));
        m_maker->SetProgressListener([this](int p) {
            std::lock_guard lock(m_progressMutex);
            m_progress.push_back(p);
        });
    }

    void AddVideoItem(int kind, const std::string& path, int64_t start, int64_t end)
    {
        m_owned.push_back(MakeClip(kind, path, start, end));
        m_tracks.video.push_back(m_owned.back().get());
    }

    ProductionResult Produce(const std::string& code = "mp4")
    {
        m_maker->LoadTracks(m_tracks);
        EXPECT_EQ(m_maker->StartProduction(m_target, code, 25, "320*240", "4:3"), 1);
        m_maker->WaitForProduction();
        return m_maker->GetProductionResult();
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

TEST_F(MediaMakerTest, ProgressFollowsTheStagesAlsoWhenPassesAreSkipped)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 5000);
    const ProductionResult result = Produce();
    EXPECT_EQ(result.state, ProductionState::Done) << result.message;
    EXPECT_EQ(Progress(), (std::vector<int>{5, 20, 30, 40, 60, 70, 80, 90, 100}));
    EXPECT_EQ(m_maker->GetProductionProgress(), 100);
    // Transitions, insets and overlay titles have no items: not called.
    // Every intermediate file lies in the production's own folder.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "EncodeStillClip <work>/piece1.mp4 320*240 mpeg4 25 1",
                           "JoinPieces <work>/movie.mp4 <work>/piece1.mp4 25",
                           "ApplyFramePasses effects:1",
                           "MixMusic 5000 0",
                           "StageMp4 <work>/movie.mp4 <work>/movie$%.mp4 25",
                           "FinalContainer <work>/movie$%.mp4 <work>/movie.mp4 mp4",
                       }));
    EXPECT_EQ(fs::path(m_shared->workFolder).parent_path().string(), m_folder);
    EXPECT_FALSE(fs::exists(m_shared->workFolder));
    EXPECT_EQ(result.moviePath, m_target);
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"name.mp4"}));
}

TEST_F(MediaMakerTest, MainVideoMakesAPieceOfEveryItemAndJoinsThemOnce)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    AddVideoItem(MediaKind::Audio, "/p/sound.wav", 1000, 2000);  // not a clip: skipped
    AddVideoItem(MediaKind::Video, "/v/b.avi", 1000, 2000);
    AddVideoItem(MediaKind::Title, "", 2000, 3000);
    ASSERT_EQ(Produce().state, ProductionState::Done);
    const auto calls = Calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "EncodeStillClip <work>/piece1.mp4 320*240 mpeg4 25 1");
    // A video contributes as long as its item lasts on the timeline.
    EXPECT_EQ(calls[1], "ConvertClip <work>/piece2.mp4 /v/b.avi 320*240 mpeg4 25 1000");
    EXPECT_EQ(calls[2], "EncodeStillClip <work>/piece3.mp4 320*240 mpeg4 25 6");
    EXPECT_EQ(calls[3], "JoinPieces <work>/movie.mp4 <work>/piece1.mp4 <work>/piece2.mp4 <work>/piece3.mp4 25");
    // The length is the sum of the items on the Video track, the audio included.
    EXPECT_EQ(calls[5], "MixMusic 4000 0");
}

TEST_F(MediaMakerTest, PassesWithItemsAreCalledWithTheirTracksAndTheMovieLength)
{
    AddVideoItem(MediaKind::Video, "/v/a.avi", 0, 2000);
    AddVideoItem(MediaKind::Video, "/v/b.avi", 2000, 4000);
    m_owned.push_back(MakeTransition(1500, 8, m_tracks.video[0], m_tracks.video[1]));
    m_tracks.transitions.push_back(m_owned.back().get());
    m_owned.push_back(MakeClip(MediaKind::Picture, "/p/inset.png", 0, 1000));
    m_tracks.insets.push_back(m_owned.back().get());
    m_owned.push_back(MakeClip(MediaKind::Title, "", 0, 1000));
    m_tracks.titleOverlay.push_back(m_owned.back().get());
    m_owned.push_back(MakeClip(MediaKind::Audio, "/m/music.mp3", 0, 3000));
    m_tracks.music.push_back(m_owned.back().get());
    ASSERT_EQ(Produce("avi").state, ProductionState::Done);
    const auto calls = Calls();
    // The frame passes share one decode and encode, in their order.
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "ApplyFramePasses effects:2 transitions:1 insetvideos:1 insetpictures:1 titles:1"),
              calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "MixMusic 4000 1"), calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("ApplyFrame", 0) == 0; }), 1);
    EXPECT_EQ(Progress(), (std::vector<int>{5, 20, 30, 40, 60, 70, 80, 90, 100}));
}

TEST_F(MediaMakerTest, InsetVideosArePaintedInTheSamePassWithTheMoviesLength)
{
    AddVideoItem(MediaKind::Video, "/v/a.avi", 0, 2000);
    AddVideoItem(MediaKind::Video, "/v/b.avi", 2000, 4000);
    m_owned.push_back(MakeClip(MediaKind::Picture, "/p/inset.png", 0, 1000));
    m_tracks.insets.push_back(m_owned.back().get());
    m_owned.push_back(MakeClip(MediaKind::Video, "/v/inset.avi", 1000, 2000));
    m_tracks.insets.push_back(m_owned.back().get());
    m_shared->passTotals = true;
    ASSERT_EQ(Produce().state, ProductionState::Done);
    std::vector<std::string> passes;
    for (const auto& call : Calls())
        if (call.rfind("ApplyFramePasses", 0) == 0)
            passes.push_back(call);
    EXPECT_EQ(passes, (std::vector<std::string>{"ApplyFramePasses effects:2 insetvideos:2@4000 insetpictures:2"}));
    EXPECT_EQ(Progress(), (std::vector<int>{5, 20, 30, 40, 60, 70, 80, 90, 100}));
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
    const std::string workFinal = "<work>/movie." + fs::path(finalPath).extension().string().substr(1);
    EXPECT_EQ(Calls().back(), "FinalContainer <work>/movie$%.mp4 " + workFinal + " " + GetParam().code);
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{GetParam().finalName}));
}

INSTANTIATE_TEST_SUITE_P(Types, MediaMakerContainerTest,
                         ::testing::Values(ContainerCase{"avi", "name.avi"},
                                           ContainerCase{"mp4", "name.mp4"},
                                           ContainerCase{"ipodmp4", "name.mp4"},
                                           ContainerCase{"mkv", "name.mkv"},
                                           ContainerCase{"wmv", "name.wmv"}));

TEST_F(MediaMakerTest, EmptyVideoTrackFailsAtOnceWithTheWizardsMessage)
{
    const ProductionResult result = Produce();
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_NE(result.message.find("there are not resources to save movie in timeline area"), std::string::npos);
    EXPECT_EQ(m_maker->GetProductionProgress(), 100);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(MediaMakerTest, FailedStageIsReportedWithTheToolsLastWordsAndLeavesNothing)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    AddVideoItem(MediaKind::Picture, "/p/b.png", 1000, 2000);
    std::ofstream(m_shared->logPath) << "line 1\nframe=1\rframe=2\rframe=3\n/p/b.png: No such file or directory\n";
    m_shared->failAt = "JoinPieces";
    const ProductionResult result = Produce();
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_EQ(m_maker->GetProductionProgress(), 100);
    EXPECT_NE(result.message.find("stage 1 (main video)"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("No such file or directory"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("frame=3"), std::string::npos) << result.message;
    EXPECT_EQ(result.message.find("frame=1"), std::string::npos) << result.message;
    EXPECT_TRUE(result.moviePath.empty());
    // The intermediate movie, the piece and the join's copy are gone.
    EXPECT_TRUE(FolderContents().empty());
    EXPECT_EQ(Progress().back(), 100);
}

TEST_F(MediaMakerTest, UnknownFileTypeFailsAtTheContainerAndRemovesTheIntermediateMovie)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    const ProductionResult result = Produce("ogg");
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_NE(result.message.find("stage 8"), std::string::npos) << result.message;
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(MediaMakerTest, ExceptionInAStageIsAFailure)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->throwAt = "MixMusic";
    const ProductionResult result = Produce();
    EXPECT_EQ(result.state, ProductionState::Failed);
    EXPECT_NE(result.message.find("disk on fire"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("stage 7 (music)"), std::string::npos) << result.message;
}

TEST_F(MediaMakerTest, AFailedProductionLeavesEveryFileOfTheUserAsItWas)
{
    // Also those that begin with the movie's name, and also when written
    // during the production.
    Touch(m_folder + "/name.avi", "older movie");
    Touch(m_folder + "/name-old.mp4", "kept");
    Touch(m_folder + "/holiday.avi", "someone else's");
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->failAt = "MixMusic";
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

INSTANTIATE_TEST_SUITE_P(Sizes, MediaMakerSizeTest,
                         ::testing::Values(SizeCase{"8194*480", "at most 8192"}, SizeCase{"640*65536", "at most 8192"},
                                           SizeCase{"2147483647*2", "at most 8192"},
                                           SizeCase{"641*480", "even"}, SizeCase{"640*481", "even"},
                                           SizeCase{"640x480", "width*height"}));

TEST_F(MediaMakerTest, TheWorkerReadsACopyOfTheTimelineWhileTheUserEditsIt)
{
    CTimeLineZone timeline;
    LayOutTracks(timeline, 800, 495);
    timeline.SetZoomScale(8);
    CMediaPart* original = timeline.AddMedia("/p/a.png", "/p/a.png", MediaKind::Picture, {0, 60}, 2000);
    ASSERT_NE(original, nullptr);
    original->AddEffect("Grayscale", 7);
    const int64_t start = original->StartMs();
    m_shared->blockAt = "ApplyFramePasses";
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
    const std::string elsewhere = testenv::MakeTempSubdir("maker-media") + "/inset%.mp4";
    Touch(elsewhere);
    m_shared->temporaries.push_back(elsewhere);
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->failAt = "ApplyFramePasses";
    ASSERT_EQ(Produce().state, ProductionState::Failed);
    EXPECT_FALSE(fs::exists(elsewhere));
}

TEST_F(MediaMakerTest, CancelEndsTheRunningStepStopsBeforeTheNextAndCleansUp)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->blockAt = "ApplyFramePasses";
    m_maker->LoadTracks(m_tracks);
    ASSERT_EQ(m_maker->StartProduction(m_target, "avi", 25, "320*240", "4:3"), 1);
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->changed.wait(lock, [&] { return m_shared->blocked; });
    }
    EXPECT_EQ(m_maker->GetProductionResult().state, ProductionState::Running);
    // A second production cannot start while this one runs.
    EXPECT_EQ(m_maker->StartProduction(m_target, "avi", 25, "320*240", "4:3"), 0);
    m_maker->CancelProduction();
    m_maker->WaitForProduction();
    const ProductionResult result = m_maker->GetProductionResult();
    EXPECT_EQ(result.state, ProductionState::Cancelled);
    EXPECT_EQ(m_maker->GetProductionProgress(), 20);  // where it was
    EXPECT_EQ(Calls().back(), "ApplyFramePasses effects:1");  // nothing after the cancelled step
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(MediaMakerTest, ACancelThatComesWhenTheMovieIsFinishedReportsTheMovie)
{
    // The user cancels as the last tool ends: the movie is complete and is
    // moved into place, so the production is done, not cancelled.
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->afterFinalContainer = [this] { m_maker->CancelProduction(); };
    const ProductionResult result = Produce();
    EXPECT_EQ(result.state, ProductionState::Done) << result.message;
    EXPECT_EQ(result.moviePath, m_target);
    EXPECT_EQ(m_maker->GetProductionProgress(), 100);
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"name.mp4"}));
}

TEST_F(MediaMakerTest, DestroyingTheDriverEndsARunningProduction)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->blockAt = "MixMusic";
    m_maker->LoadTracks(m_tracks);
    ASSERT_EQ(m_maker->StartProduction(m_target, "avi", 25, "320*240", "4:3"), 1);
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->changed.wait(lock, [&] { return m_shared->blocked; });
    }
    m_maker.reset();  // cancels and joins
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(MediaMakerTest, ProductionCanRunAgainAfterItEnded)
{
    AddVideoItem(MediaKind::Picture, "/p/a.png", 0, 1000);
    m_shared->failAt = "MixMusic";
    ASSERT_EQ(Produce().state, ProductionState::Failed);
    m_shared->failAt.clear();
    m_progress.clear();
    EXPECT_EQ(Produce().state, ProductionState::Done);
    EXPECT_EQ(Progress(), (std::vector<int>{5, 20, 30, 40, 60, 70, 80, 90, 100}));
}

TEST(MediaMakerLength, IsTheSumOfTheVideoTrackItems)
{
    std::vector<std::unique_ptr<CMediaPart>> owned;
    TrackItems items;
    for (auto [s, e] : {std::pair{0, 1000}, std::pair{1000, 3500}, std::pair{3500, 3625}}) {
        owned.push_back(MakeClip(MediaKind::Picture, "/p/a.png", s, e));
        items.push_back(owned.back().get());
    }
    EXPECT_EQ(CMediaMaker::VideoTrackLength(items), 3625);
    EXPECT_EQ(CMediaMaker::VideoTrackLength({}), 0);
}

}  // namespace
