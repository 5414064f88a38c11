#include "production/CommandTemplates.h"
#include "production/ToolOperations.h"

#include <gtest/gtest.h>

namespace {

const std::string kTool = "/opt/oxv/ffmpeg";

struct FilledCase {
    const char* name;
    std::string filled;
    const char* expected;
};

TEST(CommandTemplates, EveryTemplateIsFilledExactly)
{
    const ContainerType& mp4 = *FindContainerType("mp4");
    const ContainerType& gp3 = *FindContainerType("3gp");
    const ContainerType& dat = *FindContainerType("dat");
    const ContainerType& mkv = *FindContainerType("mkv");
    const FilledCase cases[] = {
        {"CmdToMpegPs29", FillCmdToMpegPs29(kTool, "/w/a b.avi", "/w/a b$.mpg"),
         "/opt/oxv/ffmpeg -i /w/a b.avi -f mpeg -q:v 2 -y -r 29 /w/a b$.mpg"},
        {"CmdToMpegPs", FillCmdToMpegPs(kTool, "/w/in.mp4", "/w/in$.mpg"),
         "/opt/oxv/ffmpeg -i /w/in.mp4 -f mpeg -q:v 2 -y /w/in$.mpg"},
        {"CmdJoinTwo", FillCmdJoinTwo("/w/one.mpg", "/w/two 2.mpg", "/w/joined.mpg"),
         "Cmd.exe /C copy /b \"/w/one.mpg\"+\"/w/two 2.mpg\" \"/w/joined.mpg\" /y"},
        {"CmdJoinList", FillCmdJoinList({"/w/a.mpg", "/w/b.mpg", "/w/c.mpg"}, "/w/all.mpg"),
         "Cmd.exe /C copy /b \"/w/a.mpg\"+\"/w/b.mpg\"+\"/w/c.mpg\" \"/w/all.mpg\" /y"},
        {"CmdJoinList of one part", FillCmdJoinList({"/w/a.mpg"}, "/w/all.mpg"),
         "Cmd.exe /C copy /b \"/w/a.mpg\" \"/w/all.mpg\" /y"},
        {"CmdMpeg4Keyframes", FillCmdMpeg4Keyframes(kTool, "/w/s.mpg", "/w/s_video.mp4", 29),
         "/opt/oxv/ffmpeg -i \"/w/s.mpg\" -q:v 2 -acodec ac3 -vcodec mpeg4 -g 1 -keyint_min 2 -r 29 -y "
         "\"/w/s_video.mp4\""},
        {"CmdMpeg4Sized", FillCmdMpeg4Sized(kTool, "/w/s.mpg", "/w/t.mp4", 15, 320, 240),
         "/opt/oxv/ffmpeg -i \"/w/s.mpg\" -acodec ac3 -vcodec mpeg4 -q:v 2 -r 15 -s 320*240 -y \"/w/t.mp4\""},
        {"CmdAc3Mp4", FillCmdAc3Mp4(kTool, "/w/s.mpg", "/w/t.mp4"),
         "/opt/oxv/ffmpeg -i \"/w/s.mpg\" -acodec ac3 -f mp4 -y \"/w/t.mp4\""},
        {"CmdStageMp4 copies the streams", FillCmdStageMp4(kTool, "/w/s.mpg", "/w/t.mp4", 25),
         "/opt/oxv/ffmpeg -y -i /w/s.mpg -c copy -f mp4 /w/t.mp4"},
        {"CmdFinalContainer mp4", FillCmdFinalContainer(kTool, "/w/s.mp4", "/m/movie.mp4", mp4),
         "/opt/oxv/ffmpeg -y -i /w/s.mp4 -f mp4 /m/movie.mp4"},
        {"CmdFinalContainer 3gp", FillCmdFinalContainer(kTool, "/w/s.mp4", "/m/movie.3gp", gp3),
         "/opt/oxv/ffmpeg -y -i /w/s.mp4 -f 3gp -vcodec mpeg4 -acodec aac /m/movie.3gp"},
        {"CmdFinalContainer dat", FillCmdFinalContainer(kTool, "/w/s.mp4", "/m/movie.dat", dat),
         "/opt/oxv/ffmpeg -y -i /w/s.mp4 -f vcd -r 25 /m/movie.dat"},
        {"CmdFinalContainer mkv", FillCmdFinalContainer(kTool, "/w/s.mp4", "/m/movie.mkv", mkv),
         "/opt/oxv/ffmpeg -y -i /w/s.mp4 -f matroska /m/movie.mkv"},
        {"CmdDelete", FillCmdDelete("/w/part one.mpg"), "del /w/part one.mpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filled, c.expected) << c.name;
}

TEST(CommandTemplates, PlaceholdersAreReplacedEverywhereAndValuesAreNotSearchedAgain)
{
    EXPECT_EQ(FillTemplate("<a> and <a> or <b>", {{"<a>", "1"}, {"<b>", "2"}}), "1 and 1 or 2");
    EXPECT_EQ(FillTemplate("<a> <b>", {{"<a>", "<b>"}, {"<b>", "x"}}), "<b> x");
    EXPECT_EQ(FillTemplate("<unknown> stays", {{"<a>", "1"}}), "<unknown> stays");
    EXPECT_EQ(FillTemplate("", {{"<a>", "1"}}), "");
    EXPECT_EQ(JoinSourceList({}), "");
}

TEST(CommandTemplates, ACommandSplitsTheTemplateNeverTheValues)
{
    // The log keeps the template's text; the arguments keep every value whole.
    const std::string source = "/m/my \"best\" clip, it's: ü.avi";
    const ToolCommand command = CommandToMpegPs29("/opt/oxv plus/ffmpeg", source, "/w/a b$.mpg");
    EXPECT_EQ(command.text, "/opt/oxv plus/ffmpeg -i " + source + " -f mpeg -q:v 2 -y -r 29 /w/a b$.mpg");
    EXPECT_EQ(command.args, (std::vector<std::string>{"/opt/oxv plus/ffmpeg", "-i", source, "-f", "mpeg", "-q:v", "2",
                                                      "-y", "-r", "29", "/w/a b$.mpg"}));
    const ToolCommand final3gp = CommandFinalContainer("/t/ffmpeg", "/w/s t.mp4", "/m/a \"b\".3gp",
                                                       *FindContainerType("3gp"));
    EXPECT_EQ(final3gp.args, (std::vector<std::string>{"/t/ffmpeg", "-y", "-i", "/w/s t.mp4", "-f", "3gp", "-vcodec",
                                                       "mpeg4", "-acodec", "aac", "/m/a \"b\".3gp"}));
}

TEST(ToolOperations, EveryCommandLineIsBuiltExactly)
{
    const FilledCase cases[] = {
        {"MakeThumbnail", MakeThumbnailCommand(kTool, "/w/clip.avi", "/t/videothumb/clip.jpg"),
         "/opt/oxv/ffmpeg -i \"/w/clip.avi\" -y -f mjpeg -ss 3 -vframes 1 -s 320x240 \"/t/videothumb/clip.jpg\""},
        {"ConvertToWav", ConvertToWavCommand(kTool, "/w/clip.avi", "/w/clip.wav"),
         "/opt/oxv/ffmpeg -i \"/w/clip.avi\" -y -ar 44100 -ac 2 -ab 192 -f wav \"/w/clip.wav\""},
        {"ConvertToMpeg2", ConvertToMpeg2Command(kTool, "/w/clip.mov", "/t/tempmedia/clip.mpg"),
         "/opt/oxv/ffmpeg -y  -i \"/w/clip.mov\" -q:v 2 -vcodec mpeg2video -r 29 \"/t/tempmedia/clip.mpg\""},
        {"ReencodeVideo", ReencodeVideoCommand(kTool, "/w/out.mp4", "/w/in.avi", "640*480", "mpeg4", "25"),
         "/opt/oxv/ffmpeg -y  -i \"/w/in.avi\" -r 25 -s 640*480 -vcodec mpeg4 -q:v 2 -acodec ac3 \"/w/out.mp4\""},
        {"CutClip", CutClipCommand(kTool, "/w/in.mpg", "/w/in[1000-6250].mpg", 1000, 6250),
         "/opt/oxv/ffmpeg -y -ss 0:0:1.000 -t 0:0:5.250 -i \"/w/in.mpg\" -vcodec copy -acodec copy "
         "\"/w/in[1000-6250].mpg\""},
        {"CutClip of no length", CutClipCommand(kTool, "/w/in.mpg", "/w/out.mpg", 3725007, 3725007),
         "/opt/oxv/ffmpeg -y -ss 1:2:5.007 -t 0:0:0.000 -i \"/w/in.mpg\" -vcodec copy -acodec copy \"/w/out.mpg\""},
        {"MuxAc3Audio", MuxAc3AudioCommand(kTool, "/w/out.mp4", "/w/v.mp4", "/w/a.wav"),
         "/opt/oxv/ffmpeg -y  -i \"/w/v.mp4\" -i \"/w/a.wav\" -vcodec copy -acodec ac3 -map 0:0 -map 1:0 "
         "\"/w/out.mp4\""},
        {"MuxCopyAudio", MuxCopyAudioCommand(kTool, "/w/out.mp4", "/w/v.mp4", "/w/a.m4a"),
         "/opt/oxv/ffmpeg -y  -i \"/w/v.mp4\" -i \"/w/a.m4a\" -vcodec copy -acodec copy -map 0:0 -map 1:0 "
         "\"/w/out.mp4\""},
        {"ExtractStream video", ExtractStreamCommand(kTool, "/w/in.mp4", "/w/in_video.mp4", 1),
         "/opt/oxv/ffmpeg -i \"/w/in.mp4\" -vcodec copy -an -y \"/w/in_video.mp4\""},
        {"ExtractStream 0 keeps audio", ExtractStreamCommand(kTool, "/w/in.mp4", "/w/in_audio.mp4", 0),
         "/opt/oxv/ffmpeg -i \"/w/in.mp4\" -vn -acodec copy -y \"/w/in_audio.mp4\""},
        {"ExtractStream 2 keeps audio", ExtractStreamCommand(kTool, "/w/in.mp4", "/w/in_audio.mp4", 2),
         "/opt/oxv/ffmpeg -i \"/w/in.mp4\" -vn -acodec copy -y \"/w/in_audio.mp4\""},
        {"OverlayPicture", OverlayPictureCommand(kTool, "clip.mpg", "inset.mpg", "clip%.mpg"),
         "/opt/oxv/ffmpeg -y  -i clip.mpg -vf \"movie=inset.mpg[mv];[in][mv] "
         "overlay=(main_w-overlay_w)/2:(main_h-overlay_h)/2[out]\" -q:v 2 clip%.mpg"},
        {"MixAudio conversion", MixConvertCommand(kTool, "/w/music.wav", "/w/musictemp.mp4"),
         "/opt/oxv/ffmpeg -y  -i \"/w/music.wav\" -acodec ac3 -f mp4 \"/w/musictemp.mp4\""},
        {"MixAudio mix", MixAudioCommand("/opt/oxv/ffmpe", "/w/clip.mp4", "/w/musictemp.mp4", "/w/clip_temp.mp4"),
         "/opt/oxv/ffmpe -i \"/w/clip.mp4\" -i \"/w/musictemp.mp4\" -filter_complex "
         "amix=inputs=2:duration=first:dropout_transition=2  -acodec ac3 -y \"/w/clip_temp.mp4\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filled, c.expected) << c.name;
}

TEST(ToolOperations, PercentNameGoesBeforeTheExtension)
{
    EXPECT_EQ(PercentName("/a/clip.mpg"), "/a/clip%.mpg");
    EXPECT_EQ(PercentName("/a/clip.x.mpg"), "/a/clip.x%.mpg");
    EXPECT_EQ(PercentName("/a.b/clip"), "/a.b/clip%");
    EXPECT_EQ(PercentName("clip.mpg"), "clip%.mpg");
}

}  // namespace
