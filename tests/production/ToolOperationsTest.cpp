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
    std::ifstream in(ProgramFolder::WritableFile("converter.log"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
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
    // The log starts with the line of the command that ran.
    const std::string log = ReadLog();
    EXPECT_EQ(log.substr(0, log.find('\n')), ConvertToMpeg2Command(ToolPath(), clip, dir + "/clip.mpg").text);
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
