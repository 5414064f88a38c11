/*
 * Tests CMediaModifier_FFMpeg, which rewrites a media file in place by passing each decoded
 * picture through a registered frame handler. Clips are made by ffmpeg from lavfi sources in
 * temporary folders, then decoded before and after with mediaprobe. The results are compared on
 * frame and stream counts, durations, start times and mean colours. Each handler receives the BGR
 * buffer, its size, the frame number counted from 1, the value given at registration and a user
 * pointer; HandlerLog records what InvertColours saw. Failure cases check the -1 result, the
 * printed message, unchanged file bytes and that no "%" twin file remains.
 */
#include "encoder/MediaModifierFFMpeg.h"
#include "tests/encoder/MediaProbe.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <vector>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// One frame at 25 fps, 0.04 s, used as the timing tolerance.
constexpr double kFrame = 1.0 / 25;

// A 2 s clip, 160 x 120 at 25 fps: red above, blue below.
const std::vector<std::string> kPicture = {"-f", "lavfi", "-i",
                                           "color=c=red:s=160x120:r=25:d=2,drawbox=y=60:h=60:c=blue:t=fill"};
// The sound lasts 2 s, as long as the picture.
const std::vector<std::string> kSound = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2"};

// Inputs come first, then codec options, then the output path, as ffmpeg reads them; each clip
// gets its own temporary folder.
std::string MakeClip(const std::string& name, const std::vector<std::string>& codecs, bool withSound = true)
{
    const std::string path = testenv::MakeTempSubdir("clip-" + name) + "/" + name;
    std::vector<std::string> args = kPicture;
    if (withSound)
        args.insert(args.end(), kSound.begin(), kSound.end());
    args.insert(args.end(), codecs.begin(), codecs.end());
    args.push_back(path);
    // A failed ffmpeg run is only an expectation, so the path is still returned and the decode
    // that follows fails instead.
    EXPECT_TRUE(mediaprobe::RunFfmpeg(args)) << path;
    return path;
}

struct HandlerLog {
    std::vector<std::int64_t> frameNumbers;
    int value = 0;
    int width = 0;
    int height = 0;
    unsigned char topLeft[3] = {};     // of the first frame, as handed over
    unsigned char bottomLeft[3] = {};
};

// Records the first frame's pixels at column 5 of rows 5 and height - 5, then inverts every byte
// in place. Rows are assumed to be 3 * width bytes with no padding, so at 160 x 120 the samples
// sit at bytes 2415 and 55215.
int InvertColours(unsigned char*& buffer, int width, int height, std::int64_t frameNumber, int value, void* data)
{
    auto* log = static_cast<HandlerLog*>(data);
    if (log->frameNumbers.empty()) {
        for (int c = 0; c < 3; ++c) {
            log->topLeft[c] = buffer[3 * width * 5 + 15 + c];  // row 5, column 5
            log->bottomLeft[c] = buffer[3 * width * (height - 5) + 15 + c];
        }
    }
    log->frameNumbers.push_back(frameNumber);
    log->value = value;
    log->width = width;
    log->height = height;
    // Covers the whole width * height * 3 buffer, all three channels.
    for (int i = 0; i < width * height * 3; ++i)
        buffer[i] = static_cast<unsigned char>(255 - buffer[i]);
    return 0;
}

// Registers a handler that changes nothing, so only the failure path is exercised.
int LeaveAlone(unsigned char*&, int, int, std::int64_t, int, void*)
{
    return 0;
}

TEST(MediaModifier, InvertsAClipWithSoundInPlaceAndKeepsItsTiming)
{
    struct Case { const char* name; std::vector<std::string> codecs; } cases[] = {
        {"clip.mp4", {"-c:v", "mpeg4", "-q:v", "2", "-c:a", "aac"}},
        {"clip.mpg", {"-c:v", "mpeg2video", "-q:v", "2", "-c:a", "mp2"}},
        {"clip.avi", {"-c:v", "mpeg4", "-q:v", "2", "-c:a", "ac3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeClip(c.name, c.codecs);
        const mediaprobe::Media before = mediaprobe::Decode(path);
        // 2 s at 25 fps gives 50 frames.
        ASSERT_EQ(before.frames.size(), 50u);
        ASSERT_EQ(before.audioStreams, 1);

        HandlerLog log;
        CMediaModifier_FFMpeg modifier;
        modifier.SetProcessFrameHandler(InvertColours, 77, &log);
        ASSERT_EQ(modifier.ModifyMedia(path.c_str()), 1);
        // The twin is the path with "%" before the extension, e.g. clip.mp4 becomes clip%.mp4, and
        // must be gone after success.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).replace_extension().string() + "%"
                                             + std::filesystem::path(path).extension().string()));

        // The handler sees BGR rows top-down, numbered from 1.
        ASSERT_EQ(log.frameNumbers.size(), 50u);
        for (std::size_t i = 0; i < log.frameNumbers.size(); ++i)
            EXPECT_EQ(log.frameNumbers[i], static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(log.value, 77);
        EXPECT_EQ(log.width, 160);
        EXPECT_EQ(log.height, 120);
        // Byte 0 is blue and byte 2 is red. Red at row 5 and blue at row 115 show the rows are
        // handed top-down.
        EXPECT_LT(log.topLeft[0], 30);   // B of red
        EXPECT_GT(log.topLeft[2], 225);  // R of red
        EXPECT_GT(log.bottomLeft[0], 225);
        EXPECT_LT(log.bottomLeft[2], 30);

        const mediaprobe::Media after = mediaprobe::Decode(path);
        EXPECT_FALSE(after.decodeErrors);
        EXPECT_EQ(after.videoStreams, 1);
        EXPECT_EQ(after.audioStreams, 1);
        ASSERT_EQ(after.frames.size(), 50u);
        // Samples frames 0, 7, ..., 49: eight frames.
        for (std::size_t i = 0; i < after.frames.size(); i += 7) {
            const mediaprobe::Picture& picture = after.frames[i];
            EXPECT_NEAR(picture.Mean(0, 10, 50), 255 - before.frames[i].Mean(0, 10, 50), 8) << i;
            EXPECT_NEAR(picture.Mean(1, 10, 50), 255 - before.frames[i].Mean(1, 10, 50), 8) << i;
            EXPECT_NEAR(picture.Mean(2, 70, 110), 255 - before.frames[i].Mean(2, 70, 110), 8) << i;
        }
        // The rewrite keeps both durations within one frame.
        EXPECT_NEAR(after.videoSeconds, before.videoSeconds, kFrame);
        EXPECT_NEAR(after.audioSeconds, before.audioSeconds, kFrame);

        // Further passes neither lengthen the clip nor move sound against picture.
        for (int pass = 2; pass <= 3; ++pass)
            ASSERT_EQ(modifier.ModifyMedia(path.c_str()), 1) << "pass " << pass;
        const mediaprobe::Media third = mediaprobe::Decode(path);
        ASSERT_EQ(third.frames.size(), 50u);
        EXPECT_NEAR(third.videoSeconds, before.videoSeconds, kFrame);
        EXPECT_NEAR(third.audioSeconds, before.audioSeconds, kFrame);
        // The offset of sound against picture must stay within a frame.
        EXPECT_NEAR(third.audioStart - third.videoStart, before.audioStart - before.videoStart, kFrame);
        EXPECT_NEAR(third.videoStart, before.videoStart, kFrame);
        // Inverted three times: inverted.
        EXPECT_NEAR(third.frames[10].Mean(0, 10, 50), 255 - before.frames[10].Mean(0, 10, 50), 12);
    }
}

TEST(MediaModifier, AVideoWithoutSoundKeepsOneStream)
{
    const std::string path = MakeClip("silent.avi", {"-c:v", "mpeg4", "-q:v", "2"}, false);
    HandlerLog log;
    CMediaModifier_FFMpeg modifier;
    modifier.SetProcessFrameHandler(InvertColours, 0, &log);
    ASSERT_EQ(modifier.ModifyMedia(path.c_str()), 1);
    const mediaprobe::Media after = mediaprobe::Decode(path);
    EXPECT_EQ(after.videoStreams, 1);
    // With no sound in the input, no audio stream is added.
    EXPECT_EQ(after.audioStreams, 0);
    EXPECT_EQ(after.frames.size(), 50u);
}

TEST(MediaModifier, TwoVideoStreamsAreRewrittenFromTheLast)
{
    const std::string folder = testenv::MakeTempSubdir("two-videos");
    const std::string path = folder + "/two.mkv";
    // A white 64 x 48 stream and a black 96 x 64 stream, each 1 s, both mapped into one file.
    ASSERT_TRUE(mediaprobe::RunFfmpeg({"-f", "lavfi", "-i", "color=c=white:s=64x48:r=25:d=1", "-f", "lavfi", "-i",
                                       "color=c=black:s=96x64:r=25:d=1", "-map", "0", "-map", "1", "-c:v", "mpeg4",
                                       "-q:v", "2", path}));
    HandlerLog log;
    CMediaModifier_FFMpeg modifier;
    modifier.SetProcessFrameHandler(InvertColours, 0, &log);
    ASSERT_EQ(modifier.ModifyMedia(path.c_str()), 1);
    // The handler last saw the 96-pixel width of the second stream.
    EXPECT_EQ(log.width, 96);
    const mediaprobe::Media after = mediaprobe::Decode(path);
    EXPECT_EQ(after.videoStreams, 1);
    ASSERT_FALSE(after.frames.empty());
    // A mean above 230 shows the black stream was the one inverted.
    EXPECT_GT(after.frames[0].Mean(1, 0, 64), 230);  // black inverted
}

TEST(MediaModifier, FailuresLeaveTheFileAsItWas)
{
    const std::string clip = MakeClip("keep.avi", {"-c:v", "mpeg4", "-q:v", "2", "-c:a", "ac3"});
    const std::string folder = testenv::MakeTempSubdir("failures");
    const std::string sound = folder + "/sound.wav";
    std::vector<std::string> soundArgs = kSound;
    soundArgs.push_back(sound);
    ASSERT_TRUE(mediaprobe::RunFfmpeg(soundArgs));
    const std::string noExtension = folder + "/noext";
    // The same clip with no extension, so no output format can be deduced from the name.
    std::filesystem::copy_file(clip, noExtension);

    // The cases are: no handler, a missing file, a sound file without video, and a path with no
    // extension. A null message means the open-failure text naming the path is expected.
    struct Case { std::string path; bool handler; const char* message; } cases[] = {
        {clip, false, ""},
        {folder + "/missing.avi", true, nullptr},
        {sound, true, "can't find video stream\n"},
        {noExtension, true, "could not deduce output format from outfile extension\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto bytes = mediaprobe::ReadBytes(c.path);
        CMediaModifier_FFMpeg modifier;
        if (c.handler)
            modifier.SetProcessFrameHandler(LeaveAlone, 0, nullptr);
        // Output is captured so the printed reason can be searched.
        CaptureStdout();
        EXPECT_EQ(modifier.ModifyMedia(c.path.c_str()), -1);
        const std::string printed = GetCapturedStdout();
        if (c.message)
            EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        else
            EXPECT_NE(printed.find("can't open the file " + c.path + "\n"), std::string::npos) << printed;
        EXPECT_EQ(mediaprobe::ReadBytes(c.path), bytes);
    }
    // No twin named "noext%" is left behind.
    EXPECT_FALSE(std::filesystem::exists(folder + "/noext%"));
}

// Raises the stop flag from inside the pass, as a cancel from another thread
// would while frame 3 is being drawn.
int StopAtFrameThree(unsigned char*&, int, int, std::int64_t frameNumber, int, void* data)
{
    // The pointer is the same atomic given to SetStopFlag.
    auto* stop = static_cast<std::atomic<bool>*>(data);
    if (frameNumber == 3)
        stop->store(true);
    return 0;
}

TEST(MediaModifier, AStopFlagAbandonsThePassAndLeavesTheFileAsItWas)
{
    const std::string clip = MakeClip("stopped.avi", {"-c:v", "mpeg4", "-q:v", "2", "-c:a", "ac3"});
    const auto bytes = mediaprobe::ReadBytes(clip);
    std::atomic<bool> stop{false};
    CMediaModifier_FFMpeg modifier;
    modifier.SetProcessFrameHandler(StopAtFrameThree, 0, &stop);
    modifier.SetStopFlag(&stop);
    // Stopping mid-pass returns -1 and keeps the file as it was.
    EXPECT_EQ(modifier.ModifyMedia(clip.c_str()), -1);
    EXPECT_EQ(mediaprobe::ReadBytes(clip), bytes);
    // Here the twin is "stopped%.avi".
    const std::string half = clip.substr(0, clip.rfind('.')) + "%" + clip.substr(clip.rfind('.'));
    EXPECT_FALSE(std::filesystem::exists(half)) << half;

    // The flag is read again on each pass, so clearing it lets the modifier run. The new handler
    // sees all 50 frames.
    stop = false;  // lowered again, the same modifier rewrites the file
    HandlerLog log;
    modifier.SetProcessFrameHandler(InvertColours, 0, &log);
    EXPECT_EQ(modifier.ModifyMedia(clip.c_str()), 1);
    EXPECT_EQ(log.frameNumbers.size(), 50u);
}

}  // namespace

namespace {

TEST(MediaModifier, AnOutputThatCannotBeWrittenFailsAndKeepsTheFile)
{
    // The rewritten twin leads to a device where every write fails.
    const std::string clip = MakeClip("full.mp4", {"-c:v", "mpeg4", "-c:a", "aac"});
    const auto before = mediaprobe::ReadBytes(clip);
    // Strips ".mp4" and appends "%.mp4", the twin name the modifier writes to.
    const std::string twin = clip.substr(0, clip.size() - 4) + "%.mp4";
    // Created before the pass, so the modifier's output goes to a device where writes fail.
    std::filesystem::create_symlink("/dev/full", twin);
    CMediaModifier_FFMpeg modifier;
    HandlerLog log;
    modifier.SetProcessFrameHandler(&InvertColours, 25, &log);
    CaptureStdout();
    EXPECT_EQ(modifier.ModifyMedia(clip.c_str()), -1);
    // The captured text is discarded; capturing only keeps the failure output out of the test log.
    GetCapturedStdout();
    // The write failure must also be reported through LastError.
    EXPECT_FALSE(modifier.LastError().empty());
    EXPECT_EQ(mediaprobe::ReadBytes(clip), before);
}

}  // namespace
