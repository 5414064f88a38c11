// Cancelling a production that runs the real tool: the tool this production
// started ends, nothing else does, and the folder holds nothing new.
#include "platform/ProgramFolder.h"
#include "production/MediaMaker.h"
#include "tests/production/MovieProbe.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/production/TestMedia.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;
using namespace prodtest;

namespace {

TEST(ProductionCancel, EndsTheRunningToolAndLeavesNothing)
{
    const std::string media = testenv::MakeTempSubdir("cancel-media");
    const std::string longVideo = media + "/long.mp4";
    ASSERT_TRUE(movieprobe::MakeLongClip(longVideo, 120));
    // Someone else's ffmpeg, which cancelling must leave alone. Read in real
    // time (-re): at full speed its minute of silence is done in a tenth of a
    // second, long before the cancel.
    testproc::Child other;
    ASSERT_TRUE(other.Start("ffmpeg",
                            {"-v", "error", "-re", "-f", "lavfi", "-i", "anullsrc", "-t", "60", "-f", "null", "-"}));

    const std::string folder = testenv::MakeTempSubdir("cancel-movie");
    auto video = MakeClip(MediaKind::Video, longVideo, 0, 120000);
    ProductionTracks tracks;
    tracks.video = {video.get()};
    CMediaMaker maker;
    maker.LoadTracks(tracks);
    ASSERT_EQ(maker.StartProduction(folder + "/long.mp4", "avi", 25, "640*480", "4:3"), 1);
    // Wait for the encoder (next to the other ffmpeg): its movie appears in
    // the production's own folder.
    auto converting = [&folder] {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (fs::exists(entry.path() / "movie.avi", ec))
                return true;
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!converting() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(converting()) << "the conversion did not start";
    maker.CancelProduction();
    maker.WaitForProduction();

    const ProductionResult result = maker.GetProductionResult();
    EXPECT_EQ(result.state, ProductionState::Cancelled) << result.message;
    EXPECT_EQ(maker.GetProductionProgress(), 5);
    // The tool was ended, not waited for: it never wrote its closing summary.
    std::ifstream log(ProgramFolder::WritableFile("converter.log"));
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("muxing overhead"), std::string::npos) << text.substr(text.size() > 500 ? text.size() - 500 : 0);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(other.Running());
    EXPECT_TRUE(testenv::HasChildNamed("ffmpeg"));  // the other one
    other.Kill();
}

// A cancel at each progress value the wizard can show: before the checks, as
// the frames pass each stage, and once the movie is in place (too late: the
// movie stays and the production is done).
struct CancelCase {
    const char* name;
    int at;
    ProductionState state;
    bool movieStays;
};

class ProductionCancelAt : public ::testing::TestWithParam<CancelCase> {};

TEST_P(ProductionCancelAt, StopsWhereItWasAndLeavesNothingButAFinishedMovie)
{
    const std::string folder = testenv::MakeTempSubdir(std::string("cancel-at-") + GetParam().name);
    auto video = MakeClip(MediaKind::Video, Media().videoA, 0, 2000);
    auto picture = MakeClip(MediaKind::Picture, Media().blue, 2000, 4000);
    auto tune = MakeClip(MediaKind::Audio, Media().music, 0, 4000);
    ProductionTracks tracks;
    tracks.video = {video.get(), picture.get()};
    tracks.music = {tune.get()};
    CMediaMaker maker;
    std::vector<int> seen;  // written on the worker, read after it ended
    maker.SetProgressListener([&](int value) {
        seen.push_back(value);
        if (value == GetParam().at)
            maker.CancelProduction();  // from the worker, as the wizard's button may come at any time
    });
    maker.LoadTracks(tracks);
    ASSERT_EQ(maker.StartProduction(folder + "/movie.mp4", "mp4", 25, "160*120", "4:3"), 1);
    maker.WaitForProduction();
    const ProductionResult result = maker.GetProductionResult();
    EXPECT_EQ(result.state, GetParam().state) << result.message;
    EXPECT_EQ(maker.GetProductionProgress(), GetParam().at);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), GetParam().at);
    if (GetParam().movieStays) {
        EXPECT_EQ(result.moviePath, folder + "/movie.mp4");
        EXPECT_TRUE(movieprobe::Probe(result.moviePath).readable);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    } else {
        EXPECT_EQ(result.message, "The production was cancelled.");
        EXPECT_TRUE(result.moviePath.empty());
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

INSTANTIATE_TEST_SUITE_P(Progress, ProductionCancelAt,
                         ::testing::Values(CancelCase{"start", 5, ProductionState::Cancelled, false},
                                           CancelCase{"mainVideo", 20, ProductionState::Cancelled, false},
                                           CancelCase{"insets", 60, ProductionState::Cancelled, false},
                                           CancelCase{"music", 90, ProductionState::Cancelled, false},
                                           CancelCase{"inPlace", 100, ProductionState::Done, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
