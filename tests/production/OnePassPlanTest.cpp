// The plan of a one-pass production: frames of the Video track, which frames
// are painted, the sound mix and the encoder's arguments.
#include "production/MediaFileProcessInternal.h"
#include "production/OnePassPlan.h"
#include "tests/production/ProductionTestItems.h"
#include "tests/production/TestMedia.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace prodtest;
using namespace OnePass;

namespace {

// The Audio item is not a clip kind, so only four spans are laid. Each span must begin where the
// previous one ended.
TEST(OnePassFrames, ItemsFollowEachOtherOnTheFrameGridWithoutGapsOrOverlaps)
{
    // 1000 ms, 30 ms (shorter than a frame), 1010 ms, 2000 ms at 25 fps.
    auto a = MakeClip(MediaKind::Picture, "a.png", 0, 1000);
    auto b = MakeClip(MediaKind::Picture, "b.png", 1000, 1031);  // 31.25 ms: 1.98 px rounds to 1 px at zoom 8
    auto c = MakeClip(MediaKind::Video, "c.mp4", 1031, 2047);
    auto music = MakeClip(MediaKind::Audio, "m.wav", 0, 1000);  // not a clip kind: skipped
    auto d = MakeClip(MediaKind::Title, "", 2047, 4047);
    const FrameTimeline t = PlanFrames({a.get(), b.get(), c.get(), music.get(), d.get()}, 25);
    ASSERT_EQ(t.spans.size(), 4u);
    int64_t next = 0;
    for (const VideoSpan& span : t.spans) {
        EXPECT_EQ(span.firstFrame, next);
        next = span.firstFrame + span.frameCount;
    }
    EXPECT_EQ(next, t.frameCount);
    // 1000 ms at 25 fps is 25 frames, one every 40 ms.
    EXPECT_EQ(t.spans[0].frameCount, 25);
    // The items' own lengths add up to the timeline length, with b and c measured by
    // mediafileprocess::LengthMs.
    EXPECT_EQ(t.lengthMs, 1000 + mediafileprocess::LengthMs(*b) + mediafileprocess::LengthMs(*c) + 2000);
    // Integer division: the frame count is the whole number of 40 ms frames in the length.
    EXPECT_EQ(t.frameCount, t.lengthMs * 25 / 1000);
    // SpanAt maps a frame index to the span that holds it. The first and last frames of span 0
    // both map to it, and indexes outside 0 to frameCount - 1 give nullptr.
    EXPECT_EQ(t.SpanAt(0), &t.spans[0]);
    EXPECT_EQ(t.SpanAt(24), &t.spans[0]);
    EXPECT_EQ(t.SpanAt(t.spans[2].firstFrame)->item, c.get());
    EXPECT_EQ(t.SpanAt(t.frameCount - 1)->item, d.get());
    EXPECT_EQ(t.SpanAt(t.frameCount), nullptr);
    EXPECT_EQ(t.SpanAt(-1), nullptr);
}

TEST(OnePassFrames, OnlyFramesThatSomethingDrawsOnArePainted)
{
    auto clip = MakeClip(MediaKind::Video, "c.mp4", 0, 4000);       // frames 0..100
    auto picture = MakeClip(MediaKind::Picture, "p.png", 4000, 8000);
    clip->AddEffect("Fade In,From Black", 3);                       // the first second
    auto transition = MakeTransition(4000, 59, clip.get(), picture.get());
    auto inset = MakeClip(MediaKind::Picture, "red.png", 6000, 6500);
    TitleAttributes look;
    auto title = MakeTitle(7000, 7500, look);
    ProductionTracks tracks;
    tracks.video = {clip.get(), picture.get()};
    tracks.transitions = {transition.get()};
    tracks.insets = {inset.get()};
    tracks.titleOverlay = {title.get()};
    // Frames are read at 25 fps over an 8000 ms movie.
    const PaintedFrames painted{&tracks, 25, 8000};
    // At 40 ms per frame, 4000 ms is frame 100 and the inset's 6000 to 6500 ms covers frames 150
    // to 162.5. The title's 7000 to 7500 ms covers frames 175 to 187.5.
    const std::map<int64_t, bool> expected = {
        {1, true},     // the fade in
        {24, true},    // its last step
        {25, false},   // the clip as it is
        {99, false},   // the clip's last frame but one
        {100, true},   // its last frame: picture A of the transition
        {101, true},   // the transition
        {125, true},
        {126, false},  // the picture as it is
        {149, false},
        {150, true},   // the inset picture
        {163, true},   // inset pictures are drawn up to their last frame
        {170, false},
        {175, false},  // a title is drawn from the frame after its first
        {176, true},
        {187, true},
        {188, false},
    };
    // Only the listed frames are checked. Frames between them are left untested.
    for (const auto& [n, paints] : expected)
        EXPECT_EQ(painted.Painted(n), paints) << "frame " << n;
}

// The answer comes from the file name alone, and no file is opened. The signature matches the
// probe argument of PlanAudio.
SoundInfo FakeProbe(const std::string& path)
{
    // name: <channels>ch<rate>.ext; "silent" has no sound; "gone" cannot be
    // read any more.
    if (path.find("silent") != std::string::npos)
        return {};
    if (path.find("gone") != std::string::npos)
        return {.unreadable = "could not open the sound " + path + ": No such file or directory"};
    // A name without "2ch" is mono. A name without "48k" or "22k" is 44100 Hz.
    const int channels = path.find("2ch") != std::string::npos ? 2 : 1;
    const int rate = path.find("48k") != std::string::npos ? 48000 : path.find("22k") != std::string::npos ? 22050
                                                                                                              : 44100;
    return {1, channels, rate, {}};
}

// One case gives video clip file names, music file names, the target file type, and the channels
// and rate the plan must pick.
struct SoundCase {
    const char* name;
    std::vector<std::string> videos;
    std::vector<std::string> music;
    const char* fileType;
    int channels;
    int rate;
};

class OnePassSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(OnePassSound, IsStereoWhenAnySourceIsAndTakesOneRateOr48kHz)
{
    const SoundCase& c = GetParam();
    // `parts` owns the items while the tracks hold raw pointers, so `parts` must live until the
    // plan is made.
    std::vector<std::unique_ptr<CMediaPart>> parts;
    ProductionTracks tracks;
    int64_t at = 0;
    // Video clips are laid one after another, 2000 ms each. Music items all start at 0.
    for (const std::string& v : c.videos) {
        parts.push_back(MakeClip(MediaKind::Video, v, at, at + 2000));
        tracks.video.push_back(parts.back().get());
        at += 2000;
    }
    for (const std::string& m : c.music) {
        parts.push_back(MakeClip(MediaKind::Audio, m, 0, 1000));
        tracks.music.push_back(parts.back().get());
    }
    // The audio plan is built from the video track's frame timeline, the rate, the file type and
    // the probe function.
    const AudioPlan plan = PlanAudio(PlanFrames(tracks.video, 25), tracks, 25, c.fileType, &FakeProbe);
    EXPECT_EQ(plan.format.channels, c.channels);
    EXPECT_EQ(plan.format.sampleRate, c.rate);
}

// The cases work as follows. Any stereo source makes the mix stereo. Differing rates, or a lone
// 22050 Hz source, give 48000. "flv" stays at 44100 even with 48 kHz music. With no sound at all,
// the mix is mono 44100.
INSTANTIATE_TEST_SUITE_P(
    Sources, OnePassSound,
    ::testing::Values(SoundCase{"allMono", {"1ch44k.mp4", "1ch44k.mp4"}, {}, "mp4", 1, 44100},
                      SoundCase{"stereoMusic", {"1ch44k.mp4"}, {"2ch44k.wav"}, "mp4", 2, 44100},
                      SoundCase{"ratesDiffer", {"1ch44k.mp4"}, {"2ch48k.wav"}, "mp4", 2, 48000},
                      SoundCase{"oneOddRate", {"1ch22k.mp4"}, {}, "mp4", 1, 48000},
                      SoundCase{"allAt48k", {"2ch48k.mp4"}, {}, "avi", 2, 48000},
                      SoundCase{"flvTakes44k", {"1ch44k.mp4"}, {"2ch48k.wav"}, "flv", 2, 44100},
                      SoundCase{"noSoundAtAll", {"silent.mp4"}, {}, "mp4", 1, 44100}),
    [](const auto& info) { return std::string(info.param.name); });

// The picture covers 0 to 2 s and the clip 2 to 5 s. The tune is laid at 3 s but is cut at 5 s.
// While it plays, the clip's level drops to 0.5, and the music plays at 0.5 too. The silent item
// adds no input.
TEST(OnePassSound, ClipsSoundWhereTheirFramesAreAndMusicFromItsStartHalvingTheClipsUnderIt)
{
    auto first = MakeClip(MediaKind::Picture, "p.png", 0, 2000);
    auto clip = MakeClip(MediaKind::Video, "2ch48k.mp4", 2000, 5000);
    auto tune = MakeClip(MediaKind::Audio, "2ch48k.wav", 3000, 9000);  // past the movie's end
    auto early = MakeClip(MediaKind::Audio, "silent.wav", 0, 1000);    // no sound: left out
    ProductionTracks tracks;
    tracks.video = {first.get(), clip.get()};
    tracks.music = {tune.get(), early.get()};
    const AudioPlan plan = PlanAudio(PlanFrames(tracks.video, 25), tracks, 25, "mp4", &FakeProbe);
    ASSERT_EQ(plan.inputs.size(), 2u);
    // The plan length follows the video timeline, 5 s, and not the music's 9 s end.
    EXPECT_DOUBLE_EQ(plan.lengthSeconds, 5.0);
    const AudioInput& sound = plan.inputs[0];
    EXPECT_EQ(sound.path, "2ch48k.mp4");
    EXPECT_DOUBLE_EQ(sound.atSeconds, 2.0);
    EXPECT_DOUBLE_EQ(sound.durationSeconds, 3.0);
    ASSERT_EQ(sound.halved.size(), 1u);
    EXPECT_DOUBLE_EQ(sound.halved[0].from, 3.0);
    EXPECT_DOUBLE_EQ(sound.halved[0].to, 5.0);
    EXPECT_DOUBLE_EQ(sound.LevelAt(2.5), 1.0);
    EXPECT_DOUBLE_EQ(sound.LevelAt(3.5), 0.5);
    const AudioInput& music = plan.inputs[1];
    EXPECT_DOUBLE_EQ(music.atSeconds, 3.0);
    EXPECT_DOUBLE_EQ(music.durationSeconds, 2.0);  // cut at the movie's end
    EXPECT_DOUBLE_EQ(music.LevelAt(3.5), 0.5);
}

// Four 4 s clips each have a 1 s music item starting 1 s into the clip. Each clip must show only
// its own halving window.
TEST(OnePassSound, AClipKeepsOnlyTheLaidSoundsThatMeetItsOwnTime)
{
    // Many items must not make every clip carry every music item.
    ProductionTracks tracks;
    std::vector<std::unique_ptr<CMediaPart>> parts;
    for (int i = 0; i < 4; ++i) {
        parts.push_back(MakeClip(MediaKind::Video, "1ch44k.mp4", i * 4000, i * 4000 + 4000));
        tracks.video.push_back(parts.back().get());
        parts.push_back(MakeClip(MediaKind::Audio, "2ch44k.wav", i * 4000 + 1000, i * 4000 + 2000));
        tracks.music.push_back(parts.back().get());
    }
    const AudioPlan plan = PlanAudio(PlanFrames(tracks.video, 25), tracks, 25, "mp4", &FakeProbe);
    ASSERT_EQ(plan.inputs.size(), 8u);
    for (int i = 0; i < 4; ++i) {
        const AudioInput& clip = plan.inputs[size_t(i)];
        ASSERT_EQ(clip.halved.size(), 1u) << i;
        EXPECT_DOUBLE_EQ(clip.halved[0].from, i * 4.0 + 1.0);
        EXPECT_DOUBLE_EQ(clip.LevelAt(i * 4.0 + 1.5), 0.5);
        EXPECT_DOUBLE_EQ(clip.LevelAt(i * 4.0 + 2.5), 1.0);
    }
}

TEST(OnePassSound, AFileThatCanNoLongerBeReadFailsThePlanInsteadOfFallingSilent)
{
    // A file that holds no sound is left out; one that went away after the
    // checks (a disk taken out) must not make a movie without its sound.
    struct Case {
        const char* clip;
        const char* music;
    };
    // The first case has the clip gone, and the second has the music gone. Either way, the fault
    // must name the file that is gone.
    for (const Case& c : {Case{"gone 1ch44k.mp4", "2ch44k.wav"}, Case{"1ch44k.mp4", "gone 2ch44k.wav"}}) {
        auto clip = MakeClip(MediaKind::Video, c.clip, 0, 2000);
        auto tune = MakeClip(MediaKind::Audio, c.music, 0, 1000);
        ProductionTracks tracks;
        tracks.video = {clip.get()};
        tracks.music = {tune.get()};
        const AudioPlan plan = PlanAudio(PlanFrames(tracks.video, 25), tracks, 25, "mp4", &FakeProbe);
        const std::string gone = std::string(c.clip).starts_with("gone") ? c.clip : c.music;
        EXPECT_EQ(plan.fault, "could not open the sound " + gone + ": No such file or directory");
    }
}

// ProbeSound runs on real test media. A music file has a stream index of 0 or more. A picture has
// none but is still readable, and a missing path gives an "unreadable" message.
TEST(OnePassSound, TheProbeTellsAFileWithoutSoundFromOneThatCannotBeRead)
{
    const SoundInfo music = ProbeSound(Media().music);
    EXPECT_GE(music.streamIndex, 0);
    EXPECT_TRUE(music.unreadable.empty());
    const SoundInfo picture = ProbeSound(Media().blue);
    EXPECT_LT(picture.streamIndex, 0);
    EXPECT_TRUE(picture.unreadable.empty()) << picture.unreadable;
    // The missing file name contains a space, and it must appear unchanged in the message.
    const std::string missing = testenv::MakeTempSubdir("probe") + "/not here.wav";
    EXPECT_EQ(ProbeSound(missing).unreadable, "could not open the sound " + missing + ": No such file or directory");
}

// The check is whether `run` appears in `args` as a contiguous run, in order.
bool HasRun(const std::vector<std::string>& args, const std::vector<std::string>& run)
{
    return std::search(args.begin(), args.end(), run.begin(), run.end()) != args.end();
}

TEST(OnePassEncoder, ArgumentsTakeRawFramesAndKeepTheFileTypesContainerAndOptions)
{
    AudioPlan silent;
    silent.lengthSeconds = 3;
    // The settings are 320 x 240 at 12 fps, "3gp" into /w/movie.3gp, with videoThreads 0.
    EncoderSettings s{320, 240, 12, "3gp", "/w/movie.3gp", 0};
    const std::vector<std::string> args = EncoderArguments("/p/ffmpeg", s, silent);
    auto has = [&args](const std::vector<std::string>& run) { return HasRun(args, run); };
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args.front(), "/p/ffmpeg");
    EXPECT_EQ(args.back(), "/w/movie.3gp");
    // Raw yuv420p frames arrive on standard input.
    EXPECT_TRUE(has({"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", "320x240", "-framerate", "12", "-i", "pipe:0"}));
    // Even a plan with no inputs maps an audio stream: 32-bit float mono at 44100 Hz, read from
    // pipe 3.
    EXPECT_TRUE(has({"-f", "f32le", "-ar", "44100", "-ac", "1", "-i", "pipe:3", "-map", "0:v", "-map", "1:a"}));
    // The aspect is given as the frame's own width:height.
    EXPECT_TRUE(has({"-aspect", "320:240"}));
    EXPECT_TRUE(has({"-f", "3gp", "-vcodec", "mpeg4", "-acodec", "aac", "/w/movie.3gp"}));
    // Without inputs to mix there is no filter graph. With videoThreads 0, no "-threads" is
    // passed.
    EXPECT_FALSE(has({"-filter_complex"}));
    EXPECT_FALSE(has({"-threads"}));
    s.fileTypeCode = "dat";
    s.videoThreads = 2;
    const std::vector<std::string> vcd = EncoderArguments("/p/ffmpeg", s, silent);
    // "dat" writes with the vcd muxer and a rate of 25, although 12 fps was asked for.
    EXPECT_TRUE(HasRun(vcd, {"-f", "vcd", "-r", "25"}));
    EXPECT_NE(std::find(vcd.begin(), vcd.end(), "-threads"), vcd.end());
    s.fileTypeCode = "ogg";
    // An unknown code gives an empty argument list rather than a command.
    EXPECT_TRUE(EncoderArguments("/p/ffmpeg", s, silent).empty());
}

}  // namespace
