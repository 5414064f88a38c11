// Whole one-pass productions with the real encoder tool: every source frame
// of a clip is shown once, sound and picture keep step at every frame rate
// the wizard offers, and the sound is stereo as soon as any source is.
#include "production/FrameTiming.h"
#include "production/MediaMaker.h"
#include "tests/production/MovieProbe.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/production/TestMedia.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

using namespace prodtest;

namespace {

constexpr int kW = 160;
constexpr int kH = 120;

bool MakeMedia(const std::vector<std::string>& args)
{
    std::vector<std::string> all{"-v", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    return movieprobe::RunProgram("ffmpeg", all) == 0;
}

ProductionResult Produce(const ProductionTracks& tracks, const std::string& target, int fps)
{
    CMediaMaker maker;
    maker.LoadTracks(tracks);
    EXPECT_EQ(maker.StartProduction(target, "mp4", fps, "160*120", "4:3"), 1);
    maker.WaitForProduction();
    return maker.GetProductionResult();
}

// Every picture of the movie as gray bytes, kW x kH each.
std::vector<std::string> GrayFrames(const std::string& movie)
{
    std::string bytes;
    movieprobe::RunProgram("ffmpeg", {"-v", "error", "-i", movie, "-f", "rawvideo", "-pix_fmt", "gray", "-"}, &bytes);
    std::vector<std::string> frames;
    const size_t size = size_t(kW) * kH;
    for (size_t at = 0; at + size <= bytes.size(); at += size)
        frames.push_back(bytes.substr(at, size));
    return frames;
}

// The counter drawn into a frame: bit i is column band i (20 pixels wide),
// light for 1.
int CounterOf(const std::string& frame)
{
    int value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        int sum = 0;
        for (int y = 40; y < 80; ++y)
            sum += uint8_t(frame[size_t(y) * kW + size_t(bit) * 20 + 10]);
        if (sum / 40 > 128)
            value |= 1 << bit;
    }
    return value;
}

TEST(OnePassProduction, ShowsEverySourceFrameOfAClipOnceAndInOrder)
{
    const std::string folder = testenv::MakeTempSubdir("one-pass-counter");
    const std::string counter = folder + "/counter.mp4";
    // 50 frames, each showing its own number in binary.
    ASSERT_TRUE(MakeMedia({"-f", "lavfi", "-i",
                           "color=c=black:size=160x120:rate=25:duration=2,format=gray,"
                           "geq=lum='255*mod(floor(N/pow(2\\,floor(X/20)))\\,2)'",
                           "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-shortest", "-pix_fmt", "yuv420p",
                           counter}));
    auto before = MakeClip(MediaKind::Picture, Media().blue, 0, 1000);
    auto clip = MakeClip(MediaKind::Video, counter, 1000, 3000);
    auto after = MakeClip(MediaKind::Picture, Media().blue, 3000, 4000);
    // A transition into the next picture takes the clip's last frame as its
    // picture A and must not cost the clip a frame.
    auto fade = MakeTransition(3000, 59, clip.get(), after.get());
    ProductionTracks tracks;
    tracks.video = {before.get(), clip.get(), after.get()};
    tracks.transitions = {fade.get()};
    const ProductionResult result = Produce(tracks, folder + "/movie.mp4", 25);
    ASSERT_EQ(result.state, ProductionState::Done) << result.message;
    const std::vector<std::string> frames = GrayFrames(result.moviePath);
    ASSERT_EQ(frames.size(), 100u);
    for (int k = 25; k < 75; ++k)
        EXPECT_EQ(CounterOf(frames[size_t(k)]), k - 25) << "movie frame " << k;
}

TEST(OnePassProduction, ProgressPassesTheStagesTheWizardShowsInOrder)
{
    // The frames stand for the stages: each is reached once, in order, and
    // 100 only when the movie is in place.
    const std::string folder = testenv::MakeTempSubdir("one-pass-progress");
    auto picture = MakeClip(MediaKind::Picture, Media().blue, 0, 2000);
    ProductionTracks tracks;
    tracks.video = {picture.get()};
    CMediaMaker maker;
    std::mutex mutex;
    std::vector<int> progress;
    bool movieAtHundred = false;
    maker.SetProgressListener([&](int value) {
        std::lock_guard lock(mutex);
        progress.push_back(value);
        if (value == 100)
            movieAtHundred = std::filesystem::exists(folder + "/movie.mp4");
    });
    maker.LoadTracks(tracks);
    ASSERT_EQ(maker.StartProduction(folder + "/movie.mp4", "mp4", 25, "160*120", "4:3"), 1);
    maker.WaitForProduction();
    ASSERT_EQ(maker.GetProductionResult().state, ProductionState::Done) << maker.GetProductionResult().message;
    EXPECT_EQ(progress, (std::vector<int>{5, 20, 30, 40, 60, 70, 80, 90, 100}));
    EXPECT_TRUE(movieAtHundred);
    EXPECT_EQ(maker.GetProductionProgress(), 100);
}

class OnePassSync : public ::testing::TestWithParam<int> {};

TEST_P(OnePassSync, AFlashAndItsBeepStayWithin40MsAndAFrameAndTheMovieIsAsLongAsTheTimeline)
{
    const int fps = GetParam();
    const std::string folder = testenv::MakeTempSubdir("one-pass-sync-" + std::to_string(fps));
    const std::string flash = folder + "/flash.mp4";
    // White and a 1 kHz tone together, from 1.0 to 1.2 s of the clip.
    ASSERT_TRUE(MakeMedia({"-f", "lavfi", "-i",
                           "color=c=black:size=160x120:rate=25:duration=2,"
                           "drawbox=enable='between(t,1,1.2)':x=0:y=0:w=160:h=120:color=white:t=fill",
                           "-f", "lavfi", "-i",
                           "sine=frequency=1000:duration=2,volume=enable='not(between(t,1,1.2))':volume=0",
                           "-shortest", "-pix_fmt", "yuv420p", flash}));
    // A picture of a length that is no whole number of frames at most rates.
    auto picture = MakeClip(MediaKind::Picture, Media().blue, 0, 1250);
    auto clip = MakeClip(MediaKind::Video, flash, 1250, 3250);
    ProductionTracks tracks;
    tracks.video = {picture.get(), clip.get()};
    const ProductionResult result = Produce(tracks, folder + "/sync.mp4", fps);
    ASSERT_EQ(result.state, ProductionState::Done) << result.message;

    const std::vector<std::string> frames = GrayFrames(result.moviePath);
    EXPECT_NEAR(double(frames.size()), double(FrameTiming::FrameAtMs(3250, FrameTiming::RateOf(fps))), 1.0);
    double seen = -1;
    for (size_t k = 0; k < frames.size() && seen < 0; ++k) {
        long sum = 0;
        for (char c : frames[k])
            sum += uint8_t(c);
        if (sum / long(frames[k].size()) > 200)
            seen = double(k) / fps;
    }
    std::string pcm;
    movieprobe::RunProgram("ffmpeg", {"-v", "error", "-i", result.moviePath, "-f", "s16le", "-ac", "1", "-ar",
                                      "48000", "-"},
                           &pcm);
    double heard = -1;
    for (size_t i = 0; i + 1 < pcm.size() && heard < 0; i += 2) {
        int16_t v;
        std::memcpy(&v, &pcm[i], 2);
        if (std::abs(int(v)) > 3000)
            heard = double(i / 2) / 48000;
    }
    ASSERT_GE(seen, 0) << "no flash";
    ASSERT_GE(heard, 0) << "no beep";
    EXPECT_NEAR(seen, 2.25, 1.0 / fps + 0.001);  // 1.25 s into the movie, 1 s into the clip
    EXPECT_LE(std::fabs(seen - heard), 0.040 + 1.0 / fps) << "flash at " << seen << " s, beep at " << heard << " s";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, OnePassSync, ::testing::Values(12, 15, 24, 25, 29, 30));

TEST(OnePassProduction, TheSoundIsStereoAt48kHzWhenAStereoMusicMeetsAMonoClipOfAnotherRate)
{
    const std::string folder = testenv::MakeTempSubdir("one-pass-stereo");
    const std::string music = folder + "/music48.wav";
    ASSERT_TRUE(MakeMedia({"-f", "lavfi", "-i", "sine=frequency=330:duration=4:sample_rate=48000", "-ac", "2", music}));
    auto clip = MakeClip(MediaKind::Video, Media().videoA, 0, 2000);  // mono, 44.1 kHz
    auto picture = MakeClip(MediaKind::Picture, Media().blue, 2000, 3000);
    auto tune = MakeClip(MediaKind::Audio, music, 1000, 3000);
    ProductionTracks tracks;
    tracks.video = {clip.get(), picture.get()};
    tracks.music = {tune.get()};
    const ProductionResult result = Produce(tracks, folder + "/stereo.mp4", 25);
    ASSERT_EQ(result.state, ProductionState::Done) << result.message;
    std::string sound;
    movieprobe::RunProgram("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                       "stream=channels,sample_rate", "-of", "csv=p=0", result.moviePath},
                           &sound);
    EXPECT_EQ(sound.substr(0, sound.find_first_of("\r\n")), "48000,2");
    // The clip's tone and then the music: sound over the whole movie.
    const auto levels = movieprobe::SoundLevels(result.moviePath, 0.5);
    ASSERT_GE(levels.size(), 5u);
    for (size_t i = 0; i + 1 < levels.size(); ++i)
        EXPECT_GT(levels[i], 300.0) << "window " << i;
}

}  // namespace
