// Each command template run against the installed ffmpeg: the movie of every
// file type, and the conversions of the production steps.
#include "production/CommandTemplates.h"
#include "production/FFmpegRunner.h"
#include "tests/production/ToolMedia.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string& StageClip()
{
    // A function-local static is initialised once, so every test shares a single two-second clip
    // made on first use.
    static const std::string path = [] {
        const std::string p = testenv::MakeTempSubdir("stage") + "/stage.mp4";
        // A 320x240 test pattern at 25 frames a second with a sine tone, encoded as MPEG-4 video
        // and AC-3 audio. EXPECT is used because the lambda returns a value.
        EXPECT_TRUE(toolmedia::RunFfmpegArgs({"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=2", "-f", "lavfi", "-i",
                                              "sine=duration=2", "-c:v", "mpeg4", "-q:v", "3", "-c:a", "ac3", p}));
        return p;
    }();
    return path;
}

void ExpectMovie(const std::string& path, const std::string& streams)
{
    // A missing file stops ExpectMovie here, so the size, decode and stream checks never run on a
    // path that is not there.
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_GT(fs::file_size(path), 0u) << path;
    EXPECT_TRUE(toolmedia::DecodesCleanly(path)) << path;
    // Streams lists one "codec,kind" line per stream in file order. That is why vob starts with a
    // data stream and flv lists audio first.
    EXPECT_EQ(toolmedia::Streams(path), streams) << path;
}

TEST(TemplatesWithFFmpeg, EveryFileTypeMakesAMovie)
{
    // Each case gives a file type code, its extension and the expected streams. The extension is
    // not always the code: psp writes .mp4 and ipodmp4 writes .m4v.
    struct Case { const char* code; const char* extension; const char* streams; } cases[] = {
        {"wmv", "wmv", "msmpeg4v3,video\nwmav2,audio\n"},
        {"avi", "avi", "mpeg4,video\nmp3,audio\n"},
        {"dat", "dat", "mpeg1video,video\nmp2,audio\n"},
        {"vob", "vob", "dvd_nav_packet,data\nmpeg2video,video\nmp2,audio\n"},
        {"mov", "mov", "h264,video\naac,audio\n"},
        {"rm", "rm", "rv20,video\nac3,audio\n"},
        {"3gp", "3gp", "mpeg4,video\naac,audio\n"},
        {"flv", "flv", "mp3,audio\nflv1,video\n"},
        {"psp", "mp4", "h264,video\naac,audio\n"},
        {"ipodmp4", "m4v", "h264,video\naac,audio\n"},
        {"mkv", "mkv", "h264,video\nvorbis,audio\n"},
        {"mp4", "mp4", "h264,video\naac,audio\n"},
    };
    const std::string dir = testenv::MakeTempSubdir("final");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string target = dir + "/movie-" + c.code + "." + c.extension;
        ASSERT_TRUE(
            RunToolCommand(CommandFinalContainer(ToolPath(), StageClip(), target, *FindContainerType(c.code))).Succeeded());
        ExpectMovie(target, c.streams);
    }
    // The dat movie keeps the 25 frames a second of the stage clip.
    EXPECT_EQ(toolmedia::FrameRate(dir + "/movie-dat.dat"), "25/1");
}

TEST(TemplatesWithFFmpeg, ConversionsOfTheProductionSteps)
{
    const std::string dir = testenv::MakeTempSubdir("steps");
    const std::string source = StageClip();
    // Each command is built with its own target path, and the same path is repeated in the case
    // for ExpectMovie to check.
    struct Case { const char* name; ToolCommand command; std::string target; const char* streams; } cases[] = {
        {"CmdToMpegPs29", CommandToMpegPs29(ToolPath(), source, dir + "/ps29.mpg"), dir + "/ps29.mpg",
         "mpeg1video,video\nmp2,audio\n"},
        {"CmdToMpegPs", CommandToMpegPs(ToolPath(), source, dir + "/ps.mpg"), dir + "/ps.mpg",
         "mpeg1video,video\nmp2,audio\n"},
        {"CmdMpeg4Keyframes", CommandMpeg4Keyframes(ToolPath(), source, dir + "/key.mp4", 29), dir + "/key.mp4",
         "mpeg4,video\nac3,audio\n"},
        {"CmdAc3Mp4", CommandAc3Mp4(ToolPath(), source, dir + "/ac3.mp4"), dir + "/ac3.mp4",
         "h264,video\nac3,audio\n"},
        {"CmdStageMp4", CommandStageMp4(ToolPath(), source, dir + "/staged.mp4", 12), dir + "/staged.mp4",
         "mpeg4,video\nac3,audio\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT stops the whole test at the first command that does not succeed.
        ASSERT_TRUE(RunToolCommand(c.command).Succeeded());
        ExpectMovie(c.target, c.streams);
    }
    // The stage copies the streams: the movie is at the production's frame
    // rate already, and nothing is encoded twice.
    EXPECT_EQ(toolmedia::FrameRate(dir + "/staged.mp4"), toolmedia::FrameRate(source));
}

}  // namespace
