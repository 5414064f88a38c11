// The conversions against the installed ffmpeg, on media made for each test.
#include "platform/ProgramFolder.h"
#include "production/ToolOperations.h"
#include "tests/production/ToolMedia.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string ReadLog()
{
    // The converter log in the writable folder, read as raw bytes; empty when it does not exist.
    std::ifstream in(ProgramFolder::WritableFile("converter.log"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ToolOperations, ThumbnailWavAndMpeg2Conversions)
{
    const std::string dir = testenv::MakeTempSubdir("ops-import");
    const std::string clip = dir + "/my clip.mp4";
    // A 4 s clip at 160 × 120 with AAC sound, saved under a name containing a space.
    ASSERT_TRUE(toolmedia::MakeClip(clip, 4, "mpeg4", "aac"));

    ASSERT_EQ(MakeThumbnail(clip, dir + "/thumb.jpg"), 1);
    EXPECT_EQ(toolmedia::Streams(dir + "/thumb.jpg"), "mjpeg,video\n");
    // The thumbnail is larger than its 160 × 120 source.
    EXPECT_EQ(toolmedia::VideoSize(dir + "/thumb.jpg"), "320x240");
    EXPECT_TRUE(toolmedia::DecodesCleanly(dir + "/thumb.jpg"));

    ASSERT_EQ(ConvertToWav(clip, dir + "/sound.wav"), 1);
    EXPECT_EQ(toolmedia::Streams(dir + "/sound.wav"), "pcm_s16le,audio\n");
    // The WAV keeps the clip's length to within 0.1 s.
    EXPECT_NEAR(toolmedia::DurationSeconds(dir + "/sound.wav"), 4.0, 0.1);
    EXPECT_TRUE(toolmedia::DecodesCleanly(dir + "/sound.wav"));

    ASSERT_EQ(ConvertToMpeg2(clip, dir + "/clip.mpg"), 1);
    // The MPEG file holds exactly one video stream and one audio stream, in that order.
    EXPECT_EQ(toolmedia::Streams(dir + "/clip.mpg"), "mpeg2video,video\nmp2,audio\n");
    EXPECT_TRUE(toolmedia::DecodesCleanly(dir + "/clip.mpg"));
    // The log starts with the line of the command that ran.
    const std::string log = ReadLog();
    // The first log line must match the command text that ConvertToMpeg2Command builds for the
    // same paths.
    EXPECT_EQ(log.substr(0, log.find('\n')), ConvertToMpeg2Command(ToolPath(), clip, dir + "/clip.mpg").text);
}

}  // namespace
