/*
 * Tests CReelcast_FFMpeg, which encodes the contents of a caller's RGB buffer into video files
 * addressed by file name, by decoding what it wrote with mediaprobe. FramePainter owns the buffer
 * handed to InitializeStream, so each Paint before EncodeFrame sets the next picture. The tests
 * cover timing, upright orientation and colours, the container chosen by extension, parameter
 * checks and return codes, several streams in one encoder, writes that fail, and library messages
 * going to the log file set by CReelcastLogScope.
 */
#include "encoder/ReelcastFFMpeg.h"
#include "tests/encoder/MediaProbe.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The caller's buffer holds rows bottom-up: the first rows of the buffer are
// the bottom of the picture. Frame i paints the upper half in one colour and
// the lower half in another, both changing with i.
struct FramePainter {
    // Holds one kWidth by kHeight picture at 3 bytes per pixel; Paint writes it in place and never
    // resizes it, so the pointer given to InitializeStream stays valid.
    std::vector<unsigned char> buffer = std::vector<unsigned char>(kWidth * kHeight * 3);

    // Frame 0 gives red 40 and blue 230, frame 24 gives red 232 and blue 86, so every value used
    // fits in a byte.
    static unsigned char TopRed(int i) { return static_cast<unsigned char>(40 + 8 * i); }
    static unsigned char BottomBlue(int i) { return static_cast<unsigned char>(230 - 6 * i); }

    void Paint(int i)
    {
        for (int row = 0; row < kHeight; ++row) {
            // Buffer rows 0 to 119 are the bottom of the image, so an upright decoded picture
            // shows red in rows 0 to 119 and blue in rows 120 to 239.
            const bool bottomHalf = row < kHeight / 2;  // bottom-up storage
            for (int x = 0; x < kWidth; ++x) {
                unsigned char* p = &buffer[(static_cast<std::size_t>(row) * kWidth + x) * 3];
                p[0] = bottomHalf ? 20 : TopRed(i);
                p[1] = 60;
                p[2] = bottomHalf ? BottomBlue(i) : 20;
            }
        }
    }
};

// Runs the call order the encoder expects: InitializeFFmpeg, InitializeStream, 25 rounds of Paint
// then EncodeFrame, ShutdownStream, UninitializeFFmpeg. GetStatus must read 0 while the stream is
// open and 1 after shutdown. Returns the path for decoding.
std::string Encode25Frames(const std::string& name)
{
    const std::string path = testenv::MakeTempSubdir("encode-" + name) + "/" + name;
    FramePainter painter;
    CReelcast_FFMpeg encoder;
    EXPECT_EQ(encoder.InitializeFFmpeg(), 1);
    EXPECT_EQ(encoder.IsInitialized(), 1);
    EXPECT_EQ(encoder.InitializeStream(path.c_str(), 25, kWidth, kHeight, painter.buffer.data()), 0);
    for (int i = 0; i < 25; ++i) {
        painter.Paint(i);
        EXPECT_EQ(encoder.EncodeFrame(path.c_str()), 0);
        EXPECT_EQ(encoder.GetStatus(path.c_str()), 0);
    }
    EXPECT_EQ(encoder.ShutdownStream(path.c_str()), 0);
    EXPECT_EQ(encoder.GetStatus(path.c_str()), 1);
    EXPECT_EQ(encoder.UninitializeFFmpeg(), 1);
    EXPECT_EQ(encoder.IsInitialized(), 0);
    return path;
}

TEST(ReelcastEncoder, TwentyFiveFramesAtTwentyFiveFpsLastOneSecondAndDecodeToThosePictures)
{
    // The format strings are the names the FFmpeg demuxers report for each container.
    struct Case { const char* name; const char* format; } cases[] = {
        {"movie.mp4", "mov,mp4,m4a,3gp,3g2,mj2"},
        {"movie.avi", "avi"},
        {"movie.mpg", "mpeg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const mediaprobe::Media media = mediaprobe::Decode(Encode25Frames(c.name));
        ASSERT_TRUE(media.opened);
        EXPECT_FALSE(media.decodeErrors);
        EXPECT_EQ(media.formatName, c.format);
        EXPECT_EQ(media.videoStreams, 1);
        // 25 frames at 25 fps must span one second from the first picture's start to the last
        // one's end, within a millisecond.
        EXPECT_NEAR(media.videoSeconds, 1.0, 0.001);
        ASSERT_EQ(media.frames.size(), 25u);
        EXPECT_EQ(media.keyPackets, media.videoPackets);  // every frame a key frame
        // Rows 10 to 99 and 140 to 229 leave out the rows around the boundary at row 120, where
        // lossy coding blends the two colours.
        for (int i = 0; i < 25; ++i) {
            const mediaprobe::Picture& picture = media.frames[i];
            ASSERT_EQ(picture.width, kWidth);
            ASSERT_EQ(picture.height, kHeight);
            // Upright: red above, blue below, each in the frame's own shade.
            // Lossy coding leaves a few levels of difference.
            EXPECT_NEAR(picture.Mean(0, 10, 100), FramePainter::TopRed(i), 6) << "frame " << i;
            EXPECT_NEAR(picture.Mean(2, 10, 100), 20, 6) << "frame " << i;
            EXPECT_NEAR(picture.Mean(2, 140, 230), FramePainter::BottomBlue(i), 6) << "frame " << i;
            EXPECT_NEAR(picture.Mean(0, 140, 230), 20, 6) << "frame " << i;
        }
    }
}

TEST(ReelcastEncoder, SizesNotDivisibleBy160AreWarnedAboutAndStillWork)
{
    // 240 rows is not a multiple of 160, which is why the warning is expected.
    const std::string path = testenv::MakeTempSubdir("warn") + "/small.avi";
    std::vector<unsigned char> buffer(kWidth * kHeight * 3, 128);
    CReelcast_FFMpeg encoder;
    encoder.InitializeFFmpeg();
    CaptureStdout();
    const int result = encoder.InitializeStream(path.c_str(), 25, kWidth, kHeight, buffer.data());
    const std::string printed = GetCapturedStdout();
    ASSERT_EQ(result, 0);
    EXPECT_NE(printed.find("ffmpegHelper::configure: window dimensions are not divisible by 160, some codecs may "
                           "not like this!\n"),
              std::string::npos);
    for (int i = 0; i < 3; ++i)
        encoder.EncodeFrame(path.c_str());
    encoder.ShutdownStream(path.c_str());
    // Despite the warning, three encoded frames must decode back to exactly three pictures.
    EXPECT_EQ(mediaprobe::Decode(path).frames.size(), 3u);
}

TEST(ReelcastEncoder, UnknownExtensionIsWrittenAsMpegProgramStream)
{
    // No output format claims this extension, so the encoder must fall back to an MPEG program
    // stream, which the demuxer reports as mpeg.
    const std::string path = testenv::MakeTempSubdir("unknown") + "/movie.xyzzy";
    std::vector<unsigned char> buffer(kWidth * kHeight * 3, 90);
    CReelcast_FFMpeg encoder;
    encoder.InitializeFFmpeg();
    CaptureStdout();
    ASSERT_EQ(encoder.InitializeStream(path.c_str(), 25, kWidth, kHeight, buffer.data()), 0);
    EXPECT_NE(GetCapturedStdout().find("Could not deduce output format from file extension. Defaulting to MPEG.\n"),
              std::string::npos);
    for (int i = 0; i < 5; ++i)
        encoder.EncodeFrame(path.c_str());
    encoder.ShutdownStream(path.c_str());
    const mediaprobe::Media media = mediaprobe::Decode(path);
    EXPECT_EQ(media.formatName, "mpeg");
    EXPECT_EQ(media.frames.size(), 5u);
}

TEST(ReelcastEncoder, InvalidParametersAreRefused)
{
    const std::string path = testenv::MakeTempSubdir("invalid") + "/movie.avi";
    std::vector<unsigned char> buffer(16 * 16 * 3);
    // Each case breaks exactly one input: zero width, zero height, zero fps, null buffer, empty
    // name, null name.
    struct Case { const char* name; int fps, width, height; void* buffer; } cases[] = {
        {path.c_str(), 25, 0, 240, buffer.data()},
        {path.c_str(), 25, 320, 0, buffer.data()},
        {path.c_str(), 0, 320, 240, buffer.data()},
        {path.c_str(), 25, 320, 240, nullptr},
        {"", 25, 320, 240, buffer.data()},
        {nullptr, 25, 320, 240, buffer.data()},
    };
    CReelcast_FFMpeg encoder;
    encoder.InitializeFFmpeg();
    for (const auto& c : cases) {
        CaptureStdout();
        EXPECT_EQ(encoder.InitializeStream(c.name, c.fps, c.width, c.height, c.buffer), 1);
        EXPECT_EQ(GetCapturedStdout(), "initializeStream : invalid parameter provided\n");
    }
    // No refused call may create the file or leave a stream under that name.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(encoder.GetStatus(path.c_str()), 1);
}

TEST(ReelcastEncoder, NamesNeverOpenedAnswerOne)
{
    // This encoder is never initialised, and every call on a name without a stream, null included,
    // must answer 1.
    CReelcast_FFMpeg encoder;
    EXPECT_EQ(encoder.EncodeFrame("never.avi"), 1);
    EXPECT_EQ(encoder.GetStatus("never.avi"), 1);
    EXPECT_EQ(encoder.ShutdownStream("never.avi"), 1);
    EXPECT_EQ(encoder.EncodeFrame(nullptr), 1);
}

TEST(ReelcastEncoder, FailingStreamsAreNotRegistered)
{
    const std::string folder = testenv::MakeTempSubdir("failing");
    std::vector<unsigned char> buffer(kWidth * kHeight * 3);
    // The expected codes tell failures apart: 10 when the file cannot be opened, 12 for
    // raw-picture formats, 4 when the muxer refuses the header.
    struct Case { std::string path; int status; std::string message; } cases[] = {
        {folder + "/no/such/folder/movie.avi", 10,
         "ffmpegHelper::configure: Unable to open output file <" + folder + "/no/such/folder/movie.avi>.\n"},
        // Raw-picture formats would receive coded bytes they cannot hold.
        {folder + "/movie.yuv", 12, "ffmpegHelper::configure: Output formats that take raw pictures are not supported.\n"},
        {folder + "/movie.y4m", 12, "ffmpegHelper::configure: Output formats that take raw pictures are not supported.\n"},
        // A sound-only format has no video stream: the muxer refuses a file
        // without streams.
        {folder + "/movie.wav", 4, "ffmpegHelper::configure: Invalid output parameters.\n"},
    };
    CReelcast_FFMpeg encoder;
    encoder.InitializeFFmpeg();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CaptureStdout();
        EXPECT_EQ(encoder.InitializeStream(c.path.c_str(), 25, kWidth, kHeight, buffer.data()), c.status);
        EXPECT_NE(GetCapturedStdout().find(c.message), std::string::npos);
        // A failed InitializeStream must leave no stream registered, so later calls on that name
        // answer 1.
        EXPECT_EQ(encoder.GetStatus(c.path.c_str()), 1);
        EXPECT_EQ(encoder.EncodeFrame(c.path.c_str()), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/movie.yuv"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/movie.wav"));
}

TEST(ReelcastEncoder, SeveralStreamsAtOnceAndASecondOpenKeepsTheFirst)
{
    const std::string folder = testenv::MakeTempSubdir("several");
    const std::string a = folder + "/a.avi", b = folder + "/b.mp4";
    std::vector<unsigned char> bufferA(kWidth * kHeight * 3, 30), bufferB(kWidth * kHeight * 3, 200);
    std::vector<unsigned char> other(160 * 160 * 3, 0);
    {
        CReelcast_FFMpeg encoder;
        encoder.InitializeFFmpeg();
        ASSERT_EQ(encoder.InitializeStream(a.c_str(), 25, kWidth, kHeight, bufferA.data()), 0);
        ASSERT_EQ(encoder.InitializeStream(b.c_str(), 10, kWidth, kHeight, bufferB.data()), 0);
        // Reopening a.avi with another rate and size still returns 0 but must keep the first
        // stream: its pictures stay 320 wide at 25 fps, so 10 frames last 0.4 s, while b's 10
        // frames at 10 fps last 1 s.
        EXPECT_EQ(encoder.InitializeStream(a.c_str(), 5, 160, 160, other.data()), 0);
        for (int i = 0; i < 10; ++i) {
            encoder.EncodeFrame(a.c_str());
            encoder.EncodeFrame(b.c_str());
        }
        // The destructor closes both files properly.
    }
    const mediaprobe::Media mediaA = mediaprobe::Decode(a), mediaB = mediaprobe::Decode(b);
    ASSERT_EQ(mediaA.frames.size(), 10u);
    EXPECT_EQ(mediaA.frames[0].width, kWidth);
    EXPECT_NEAR(mediaA.videoSeconds, 0.4, 0.001);
    // Every byte of each buffer is 30 or 200, so green on the last picture shows which buffer each
    // stream read.
    EXPECT_NEAR(mediaA.frames[9].Mean(1, 0, kHeight), 30, 4);
    ASSERT_EQ(mediaB.frames.size(), 10u);
    EXPECT_NEAR(mediaB.videoSeconds, 1.0, 0.001);
    EXPECT_NEAR(mediaB.frames[9].Mean(1, 0, kHeight), 200, 4);
}

}  // namespace

namespace {

// A file name that leads to a device where every write fails (no space left):
// the failure must reach the caller, at a frame or at the end at the latest.
TEST(ReelcastFFMpeg, AWriteThatFailsIsReportedNotSwallowed)
{
    for (const char* name : {"full.mp4", "full.avi"}) {
        SCOPED_TRACE(name);
        const std::string path = testenv::MakeTempSubdir("encode-full") + "/" + name;
        // Writes to /dev/full fail with no space left on the device.
        std::filesystem::create_symlink("/dev/full", path);
        FramePainter painter;
        CReelcast_FFMpeg encoder;
        encoder.InitializeFFmpeg();
        CaptureStdout();
        const int opened = encoder.InitializeStream(path.c_str(), 25, kWidth, kHeight, painter.buffer.data());
        // The failure may surface at open, at any frame or at shutdown; any one of them is enough
        // to pass.
        int failures = opened != 0 ? 1 : 0;
        if (opened == 0) {
            for (int i = 0; i < 50; ++i) {
                painter.Paint(i % 25);
                failures += encoder.EncodeFrame(path.c_str()) != 0;
            }
            failures += encoder.ShutdownStream(path.c_str()) != 0;
        }
        // Stdout is captured only to keep the expected error messages off the terminal.
        GetCapturedStdout();
        EXPECT_GT(failures, 0);
    }
}

}  // namespace

#include "encoder/ReelcastLog.h"

#include <fstream>
#include <iterator>

namespace {

// InitializeStream runs here without InitializeFFmpeg and must still succeed inside the log scope.
TEST(ReelcastLog, TheLibrariesWordsGoToTheThreadsLogFileNotToTheTerminal)
{
    const std::string folder = testenv::MakeTempSubdir("encode-log");
    const std::string log = folder + "/converter.log";
    testing::internal::CaptureStderr();
    CaptureStdout();
    {
        CReelcastLogScope scope(log.c_str());
        FramePainter painter;
        CReelcast_FFMpeg encoder;
        const std::string path = folder + "/logged.mp4";
        ASSERT_EQ(encoder.InitializeStream(path.c_str(), 25, kWidth, kHeight, painter.buffer.data()), 0);
        for (int i = 0; i < 5; ++i)
            encoder.EncodeFrame(path.c_str());
        encoder.ShutdownStream(path.c_str());
    }
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("Output #0"), std::string::npos) << text;  // the format dump
    // 240 rows is not a multiple of 160, so the library's own warning must appear in the log and
    // not on stdout or stderr.
    EXPECT_NE(text.find("not divisible by 160"), std::string::npos) << text;  // the library's own note
}

}  // namespace
