// The save-movie wizard's ProduceMovie: production runs on its own copy of the
// timeline, so the surface can go on editing while it runs.
#include "tests/editing/TimelineTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <mutex>

using namespace timelinetest;

namespace {

// Checks that ProduceMovie reads its own copy of the timeline. RecordingSteps answers every
// production call with success, writes a one-byte output file through Touch, and stores the Video
// items and their paths in a Seen object it shares with the test. The test drops a video and a
// picture, starts production, clears the timeline at once, waits, and expects both paths in order.
void Touch(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

// Every run succeeds and writes the movie a real one would; the Video items
// production was handed are remembered.
class RecordingSteps : public IProductionSteps {
public:
    // This is shared by pointer because the maker owns the steps object while the test reads the
    // results; the mutex keeps the production run's writes apart from the test's read.
    struct Seen {
        std::mutex mutex;
        std::vector<CMediaPart*> video;
        std::vector<std::string> videoPaths;
    };
    explicit RecordingSteps(std::shared_ptr<Seen> seen) : m_seen(std::move(seen)) {}

    void BeginProduction(const std::string&) override {}
    std::vector<std::string> CheckSources(const SourceCheckTracks&) const override { return {}; }
    OnePass::Outcome ProduceMovie(const OnePass::Request& request, const std::atomic<int>&,
                                  const std::function<void(int)>&) override
    {
        {
            std::lock_guard lock(m_seen->mutex);
            // Paths are copied as strings, so the final check does not depend on the item
            // pointers.
            m_seen->video = request.tracks->video;
            for (CMediaPart* item : request.tracks->video)
                m_seen->videoPaths.push_back(item->MediaPath());
        }
        Touch(request.output);
        return OnePass::Outcome{true, false, 0, {}};
    }
    void RemoveTemporaryFiles() override {}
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
    // The picture, dropped second at the same x of 5, is expected before the video.
    EXPECT_EQ(seen->videoPaths, (std::vector<std::string>{"/media/still.jpg", "/media/clip.mp4"}));
}

}  // namespace
