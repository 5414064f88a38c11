// The save-movie wizard's ProduceMovie: production runs on its own copy of the
// timeline, so the surface can go on editing while it runs.
#include "tests/editing/TimelineTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <mutex>

using namespace timelinetest;

namespace {

void Touch(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

// Every step succeeds and writes what a real one would; the items production
// was handed are remembered.
class RecordingSteps : public IProductionSteps {
public:
    struct Seen {
        std::mutex mutex;
        std::vector<CMediaPart*> video;
        std::vector<std::string> videoPaths;
    };
    explicit RecordingSteps(std::shared_ptr<Seen> seen) : m_seen(std::move(seen)) {}

    void BeginProduction(const std::string&) override {}
    std::vector<std::string> CheckSources(const SourceCheckTracks&) const override { return {}; }
    int EncodeStillClip(const std::string& target, const std::string&, const std::string&, int, CMediaPart*) override
    {
        Touch(target);
        return 1;
    }
    int ConvertClip(const std::string& target, const std::string&, const std::string&, const std::string&, int,
                    int64_t) override
    {
        Touch(target);
        return 1;
    }
    int JoinPieces(const std::string& target, const std::vector<std::string>&, int) override
    {
        Touch(target);
        return 1;
    }
    int ApplyFramePasses(const std::string&, int, const std::vector<FramePassRequest>& passes) override
    {
        std::lock_guard lock(m_seen->mutex);
        for (const FramePassRequest& pass : passes) {
            if (pass.kind != FramePassKind::ClipEffects)
                continue;
            m_seen->video = *pass.items;
            for (CMediaPart* item : *pass.items)
                m_seen->videoPaths.push_back(item->MediaPath());
        }
        return 1;
    }
    int MixMusic(const std::string&, int64_t, const TrackItems&) override { return 1; }
    int StageMp4(const std::string&, const std::string& stageFile, int) override
    {
        Touch(stageFile);
        return 1;
    }
    int FinalContainer(const std::string&, const std::string& finalFile, const std::string&) override
    {
        Touch(finalFile);
        return 1;
    }
    void Cancel() override {}
    void RemoveTemporaryFiles() override {}
    std::string LastFailure() const override { return {}; }
    std::string ConverterLogPath() const override { return {}; }

private:
    std::shared_ptr<Seen> m_seen;
};

TEST(TimelineSurfaceProduction, ProducesFromACopyOfTheTimeline)
{
    auto seen = std::make_shared<RecordingSteps::Seen>();
    CActiveArea area;
    CTimeLineDialog window(area, nullptr, std::make_unique<CMediaMaker>(std::make_unique<RecordingSteps>(seen)));
    window.resize(kWindowWidth, kWindowHeight);
    window.show();
    CTimeLiningEditEffectDialog& surface = window.Surface();
    const int y = window.Editor().TrackRect(TrackType::Video).top + 5;
    surface.SetSoundPath("/tempmedia/clip.wav");
    surface.DragOver(5, y, DragKind::Video);
    surface.DropMedia("/media/clip.mp4", "", MediaKind::Video, 10000);
    surface.DragOver(5, y, DragKind::Picture);
    surface.DropMedia("/media/still.jpg", "", MediaKind::Picture, 0);
    CTimeLineZonePart& video = *window.Editor().Timeline().Track(TrackType::Video);
    ASSERT_EQ(video.ItemCount(), 2u);

    const std::string folder = testenv::MakeTempSubdir("surface-production");
    ASSERT_EQ(surface.ProduceMovie(folder + "/movie.mp4", "mkv", 25, "320*240", "4:3"), 1);
    // Editing while it runs touches nothing production reads.
    surface.ClearTimeline();
    window.Editor().Maker().WaitForProduction();
    EXPECT_EQ(surface.ProductionProgress(), 100);
    EXPECT_EQ(surface.ProductionOutcome().state, ProductionState::Done) << surface.ProductionOutcome().message;
    std::lock_guard lock(seen->mutex);
    EXPECT_EQ(seen->videoPaths, (std::vector<std::string>{"/media/still.jpg", "/media/clip.mp4"}));
}

}  // namespace
