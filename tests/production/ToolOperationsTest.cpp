// The conversions against the installed ffmpeg, on media made for each test.
#include "platform/ProgramFolder.h"
#include "production/ToolOperations.h"
#include "tests/production/ToolMedia.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string ReadLog()
{
    std::ifstream in(ProgramFolder::WritableFile("converter.log"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> FolderContents(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(ToolOperations, ThumbnailWavAndMpeg2Conversions)
{
    const std::string dir = testenv::MakeTempSubdir("ops-import");
    const std::string clip = dir + "/my clip.mp4";
    ASSERT_TRUE(toolmedia::MakeClip(clip, 4, "mpeg4", "aac"));

    ASSERT_EQ(MakeThumbnail(clip, dir + "/thumb.jpg"), 1);
    EXPECT_EQ(toolmedia::Streams(dir + "/thumb.jpg"), "mjpeg,video\n");
    EXPECT_EQ(toolmedia::VideoSize(dir + "/thumb.jpg"), "320x240");
    EXPECT_TRUE(toolmedia::DecodesCleanly(dir + "/thumb.jpg"));

    ASSERT_EQ(ConvertToWav(clip, dir + "/sound.wav"), 1);
    EXPECT_EQ(toolmedia::Streams(dir + "/sound.wav"), "pcm_s16le,audio\n");
    EXPECT_NEAR(toolmedia::DurationSeconds(dir + "/sound.wav"), 4.0, 0.1);
    EXPECT_TRUE(toolmedia::DecodesCleanly(dir + "/sound.wav"));

    ASSERT_EQ(ConvertToMpeg2(clip, dir + "/clip.mpg"), 1);
    EXPECT_EQ(toolmedia::Streams(dir + "/clip.mpg"), "mpeg2video,video\nmp2,audio\n");
    EXPECT_TRUE(toolmedia::DecodesCleanly(dir + "/clip.mpg"));
}

TEST(ToolOperations, ReencodeTakesPcmSoundIntoMp4)
{
    const std::string dir = testenv::MakeTempSubdir("ops-reencode");
    const std::string source = dir + "/source.avi";
    ASSERT_TRUE(toolmedia::MakeClip(source, 1, "mpeg4", "pcm_s16le"));
    ASSERT_EQ(ReencodeVideo(dir + "/out.mp4", source, "320*240", "mpeg4", "25"), 1);
    EXPECT_EQ(toolmedia::Streams(dir + "/out.mp4"), "mpeg4,video\nac3,audio\n");
    EXPECT_EQ(toolmedia::VideoSize(dir + "/out.mp4"), "320x240");
    EXPECT_TRUE(toolmedia::DecodesCleanly(dir + "/out.mp4"));
}

TEST(ToolOperations, CutMuxAndExtract)
{
    const std::string dir = testenv::MakeTempSubdir("ops-cut");
    // Cutting by stream copy lands on packets exactly in MP4 (a program
    // stream would start the cut inside an audio frame).
    const std::string clip = dir + "/clip.mp4";
    ASSERT_TRUE(toolmedia::MakeClip(clip, 3, "mpeg4", "aac"));

    std::vector<unsigned> messages;
    ToolRunOptions options;
    options.recipient = [&](unsigned message, const char*, std::size_t) { messages.push_back(message); };
    ASSERT_EQ(CutClip(clip, dir + "/cut[1000-2500].mp4", 1000, 2500, options), 1);
    EXPECT_EQ(messages.front(), ToolMessage::kStarted);
    EXPECT_EQ(messages.back(), ToolMessage::kEnded);
    EXPECT_NEAR(toolmedia::DurationSeconds(dir + "/cut[1000-2500].mp4"), 1.5, 0.3);
    EXPECT_TRUE(toolmedia::DecodesCleanly(dir + "/cut[1000-2500].mp4"));

    const std::string video = dir + "/video.mp4";
    ASSERT_TRUE(toolmedia::MakeClip(video, 1, "mpeg4", ""));
    const std::string wav = dir + "/tone.wav", m4a = dir + "/tone.m4a";
    ASSERT_TRUE(toolmedia::MakeTone(wav, 1, 44100, "pcm_s16le"));
    ASSERT_TRUE(toolmedia::MakeTone(m4a, 1, 44100, "aac"));

    ASSERT_EQ(MuxAc3Audio(dir + "/ac3.mp4", video, wav), 1);
    EXPECT_EQ(toolmedia::Streams(dir + "/ac3.mp4"), "mpeg4,video\nac3,audio\n");
    EXPECT_TRUE(toolmedia::DecodesCleanly(dir + "/ac3.mp4"));
    ASSERT_EQ(MuxCopyAudio(dir + "/copy.mp4", video, m4a), 1);
    EXPECT_EQ(toolmedia::Streams(dir + "/copy.mp4"), "mpeg4,video\naac,audio\n");
    EXPECT_TRUE(toolmedia::DecodesCleanly(dir + "/copy.mp4"));

    ASSERT_EQ(ExtractStream(dir + "/ac3.mp4", dir + "/only_video.mp4", 1), 1);
    EXPECT_EQ(toolmedia::Streams(dir + "/only_video.mp4"), "mpeg4,video\n");
    for (int which : {0, 2}) {
        const std::string target = dir + "/only_audio" + std::to_string(which) + ".mp4";
        ASSERT_EQ(ExtractStream(dir + "/ac3.mp4", target, which), 1);
        EXPECT_EQ(toolmedia::Streams(target), "ac3,audio\n") << which;
        EXPECT_TRUE(toolmedia::DecodesCleanly(target));
    }
}

// The overlay works on copies in the folder the program writes to, which is
// the program folder in an ordinary installation: the test points both at a
// folder of its own with the tool links in it.
class OverlayPictureTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_oldProgram = ProgramFolder::Path();
        m_oldWritable = ProgramFolder::WritablePath();
        m_program = testenv::MakeTempSubdir("overlay-program");
        fs::create_symlink(m_oldProgram + "/ffmpeg", m_program + "/ffmpeg");
        fs::create_symlink(m_oldProgram + "/ffmpe", m_program + "/ffmpe");
        ProgramFolder::OverrideForTesting(m_program, m_program);
        m_before = FolderContents(m_program);
    }
    void TearDown() override
    {
        ProgramFolder::OverrideForTesting(m_oldProgram, m_oldWritable);
    }
    std::set<std::string> LeftInProgramFolder()
    {
        std::set<std::string> now = FolderContents(m_program);
        now.erase("converter.log");
        for (const auto& name : m_before)
            now.erase(name);
        return now;
    }

    std::string m_oldProgram, m_oldWritable, m_program;
    std::set<std::string> m_before;
};

TEST_F(OverlayPictureTest, CentresTheInsetAndReplacesTheMainFile)
{
    const std::string dir = testenv::MakeTempSubdir("overlay-media");
    const std::string main = dir + "/clip.mp4", inset = dir + "/inset.mp4";
    ASSERT_TRUE(toolmedia::MakeClip(main, 1, "mpeg4", "aac"));
    ASSERT_TRUE(toolmedia::Ffmpeg("-f lavfi -i color=c=green:s=40x30:r=25:d=1 -c:v mpeg4 '" + inset + "'"));
    const std::string cwd = fs::current_path().string();

    ASSERT_EQ(OverlayPicture(main, inset), 1);
    EXPECT_EQ(fs::current_path().string(), cwd);
    EXPECT_TRUE(fs::exists(main));
    EXPECT_FALSE(fs::exists(dir + "/clip%.mp4"));
    EXPECT_TRUE(fs::exists(inset));
    EXPECT_TRUE(toolmedia::DecodesCleanly(main));
    EXPECT_EQ(toolmedia::VideoSize(main), "160x120");
    // The centre is green now: one frame as raw RGB.
    const std::string pixel = dir + "/centre.rgb";
    ASSERT_TRUE(toolmedia::Ffmpeg("-i '" + main + "' -vf crop=2:2:79:59 -frames:v 1 -f rawvideo -pix_fmt rgb24 '"
                                  + pixel + "'"));
    std::ifstream in(pixel, std::ios::binary);
    const std::string rgb{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(rgb.size(), 12u);
    EXPECT_LT(static_cast<unsigned char>(rgb[0]), 60);
    EXPECT_GT(static_cast<unsigned char>(rgb[1]), 90);
    EXPECT_TRUE(LeftInProgramFolder().empty());
}

TEST_F(OverlayPictureTest, AResultThatCannotBeMadeLeavesTheMainFileAlone)
{
    const std::string dir = testenv::MakeTempSubdir("overlay-fail");
    const std::string main = dir + "/clip.mp4";
    ASSERT_TRUE(toolmedia::MakeClip(main, 1, "mpeg4", ""));
    const auto size = fs::file_size(main);
    std::string why;
    EXPECT_EQ(OverlayPicture(main, dir + "/missing.png", {}, &why), 0);
    EXPECT_NE(why.find("status"), std::string::npos) << why;
    EXPECT_EQ(fs::file_size(main), size);
    EXPECT_FALSE(fs::exists(dir + "/clip%.mp4"));
    EXPECT_TRUE(LeftInProgramFolder().empty());
}

class OverlayPictureNames : public OverlayPictureTest, public testing::WithParamInterface<const char*> {};

TEST_P(OverlayPictureNames, AnyFileNameReachesTheFilterAsItIs)
{
    // The folder and the inset carry the characters the filter graph and its
    // option values treat as their own.
    const std::string dir = testenv::MakeTempSubdir("overlay names ' , : [x]; é");
    const std::string main = dir + "/main clip's.mp4", inset = dir + "/" + GetParam();
    ASSERT_TRUE(toolmedia::MakeClip(main, 1, "mpeg4", "aac"));
    ASSERT_TRUE(toolmedia::RunFfmpegArgs({"-f", "lavfi", "-i", "color=c=green:s=40x30:r=25:d=1", "-c:v", "mpeg4", inset}));
    std::string why;
    ASSERT_EQ(OverlayPicture(main, inset, {}, &why), 1) << why;
    const std::string pixel = dir + "/centre.rgb";
    ASSERT_TRUE(toolmedia::RunFfmpegArgs(
        {"-i", main, "-vf", "crop=2:2:79:59", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", pixel}));
    std::ifstream in(pixel, std::ios::binary);
    const std::string rgb{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(rgb.size(), 12u);
    EXPECT_GT(static_cast<unsigned char>(rgb[1]), 90) << "no inset in the middle";
}

INSTANTIATE_TEST_SUITE_P(Names, OverlayPictureNames,
                         testing::Values("inset one.mp4", "it's.mp4", "a,b;c.mp4", "a:b.mp4", "say \"hi\".mp4",
                                         "[mv]x.mp4", "back\\slash.mp4", "größe.mp4", "=equal%.mp4"));

TEST(ToolOperations, MixAudioReplacesTheMainFileWithTheMix)
{
    const std::string dir = testenv::MakeTempSubdir("ops-mix");
    const std::string main = dir + "/clip.mp4", music = dir + "/music.wav";
    ASSERT_TRUE(toolmedia::MakeClip(main, 2, "mpeg4", "aac"));
    ASSERT_TRUE(toolmedia::MakeTone(music, 3, 44100, "pcm_s16le"));
    ASSERT_EQ(MixAudio(main, music), 1);
    EXPECT_FALSE(fs::exists(dir + "/clip_temp.mp4"));
    EXPECT_FALSE(fs::exists(dir + "/musictemp.mp4"));
    EXPECT_TRUE(fs::exists(music));
    const std::string streams = toolmedia::Streams(main);
    EXPECT_NE(streams.find("ac3,audio"), std::string::npos) << streams;
    EXPECT_NE(streams.find(",video"), std::string::npos) << streams;
    EXPECT_NEAR(toolmedia::DurationSeconds(main), 2.0, 0.2);  // as long as the main sound
    EXPECT_TRUE(toolmedia::DecodesCleanly(main));
}

TEST(ToolOperations, MixAudioFallsBackToTheUnconvertedSource)
{
    const std::string dir = testenv::MakeTempSubdir("ops-mix-fallback");
    const std::string main = dir + "/clip.mp4", music = dir + "/music.wav";
    ASSERT_TRUE(toolmedia::MakeClip(main, 1, "mpeg4", "aac"));
    ASSERT_TRUE(toolmedia::MakeTone(music, 1, 44100, "pcm_s16le"));
    // A folder where the converted sound would go makes the conversion fail.
    fs::create_directories(dir + "/musictemp.mp4/in the way");
    ASSERT_EQ(MixAudio(main, music), 1);
    const std::string log = ReadLog();  // of the mix, the last command
    EXPECT_NE(log.find("music.wav"), std::string::npos) << log;
    EXPECT_EQ(log.find("musictemp.mp4"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_directory(dir + "/musictemp.mp4/in the way"));
    EXPECT_NE(toolmedia::Streams(main).find("ac3,audio"), std::string::npos);
    EXPECT_TRUE(toolmedia::DecodesCleanly(main));
}

TEST(ToolOperations, MixAudioNeedsAnExtensionAndAMix)
{
    const std::string dir = testenv::MakeTempSubdir("ops-mix-none");
    std::ofstream(dir + "/noext") << "x";
    EXPECT_EQ(MixAudio(dir + "/noext", dir + "/music.wav"), 0);
    EXPECT_TRUE(fs::exists(dir + "/noext"));

    // The tool runs but no mix comes out: the main file stays.
    const std::string main = dir + "/clip.mp4";
    ASSERT_TRUE(toolmedia::MakeClip(main, 1, "mpeg4", ""));
    const auto size = fs::file_size(main);
    EXPECT_EQ(MixAudio(main, dir + "/missing.wav"), 0);
    EXPECT_EQ(fs::file_size(main), size);
    EXPECT_FALSE(fs::exists(dir + "/clip_temp.mp4"));
}

}  // namespace
