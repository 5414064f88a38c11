#include "production/CommandTemplates.h"
#include "production/ToolOperations.h"

#include <gtest/gtest.h>

namespace {

const std::string kTool = "/opt/oxv/ffmpeg";

struct CommandCase {
    const char* name;
    ToolCommand command;
    const char* text;
    std::vector<std::string> args;
};

TEST(CommandTemplates, EveryStepsCommandRunsWhatItsLogLineSays)
{
    const ContainerType& mp4 = *FindContainerType("mp4");
    const ContainerType& gp3 = *FindContainerType("3gp");
    const ContainerType& dat = *FindContainerType("dat");
    const std::string t = kTool;
    const CommandCase cases[] = {
        {"CmdToMpegPs29", CommandToMpegPs29(kTool, "/w/a b.avi", "/w/a b$.mpg"),
         "/opt/oxv/ffmpeg -i /w/a b.avi -f mpeg -q:v 2 -y -r 29 /w/a b$.mpg",
         {t, "-i", "/w/a b.avi", "-f", "mpeg", "-q:v", "2", "-y", "-r", "29", "/w/a b$.mpg"}},
        {"CmdToMpegPs", CommandToMpegPs(kTool, "/w/in.mp4", "/w/in$.mpg"),
         "/opt/oxv/ffmpeg -i /w/in.mp4 -f mpeg -q:v 2 -y /w/in$.mpg",
         {t, "-i", "/w/in.mp4", "-f", "mpeg", "-q:v", "2", "-y", "/w/in$.mpg"}},
        {"CmdMpeg4Keyframes", CommandMpeg4Keyframes(kTool, "/w/s.mpg", "/w/s_video.mp4", 29),
         "/opt/oxv/ffmpeg -i \"/w/s.mpg\" -q:v 2 -acodec ac3 -vcodec mpeg4 -g 1 -keyint_min 2 -r 29 -y "
         "\"/w/s_video.mp4\"",
         {t, "-i", "/w/s.mpg", "-q:v", "2", "-acodec", "ac3", "-vcodec", "mpeg4", "-g", "1", "-keyint_min", "2", "-r",
          "29", "-y", "/w/s_video.mp4"}},
        {"CmdAc3Mp4", CommandAc3Mp4(kTool, "/w/s.mpg", "/w/t.mp4"),
         "/opt/oxv/ffmpeg -i \"/w/s.mpg\" -acodec ac3 -f mp4 -y \"/w/t.mp4\"",
         {t, "-i", "/w/s.mpg", "-acodec", "ac3", "-f", "mp4", "-y", "/w/t.mp4"}},
        {"CmdStageMp4 copies the streams", CommandStageMp4(kTool, "/w/s.mpg", "/w/t.mp4", 25),
         "/opt/oxv/ffmpeg -y -i /w/s.mpg -c copy -f mp4 /w/t.mp4",
         {t, "-y", "-i", "/w/s.mpg", "-c", "copy", "-f", "mp4", "/w/t.mp4"}},
        {"CmdFinalContainer mp4", CommandFinalContainer(kTool, "/w/s.mp4", "/m/movie.mp4", mp4),
         "/opt/oxv/ffmpeg -y -i /w/s.mp4 -f mp4 /m/movie.mp4", {t, "-y", "-i", "/w/s.mp4", "-f", "mp4", "/m/movie.mp4"}},
        {"CmdFinalContainer 3gp", CommandFinalContainer(kTool, "/w/s.mp4", "/m/movie.3gp", gp3),
         "/opt/oxv/ffmpeg -y -i /w/s.mp4 -f 3gp -vcodec mpeg4 -acodec aac /m/movie.3gp",
         {t, "-y", "-i", "/w/s.mp4", "-f", "3gp", "-vcodec", "mpeg4", "-acodec", "aac", "/m/movie.3gp"}},
        {"CmdFinalContainer dat", CommandFinalContainer(kTool, "/w/s.mp4", "/m/movie.dat", dat),
         "/opt/oxv/ffmpeg -y -i /w/s.mp4 -f vcd -r 25 /m/movie.dat",
         {t, "-y", "-i", "/w/s.mp4", "-f", "vcd", "-r", "25", "/m/movie.dat"}},
        {"a command built argument by argument", CommandFromArgs({t, "-i", "/w/a b.avi", "-vf", "pad=1:2", "/w/o.mp4"}),
         "/opt/oxv/ffmpeg -i \"/w/a b.avi\" -vf pad=1:2 /w/o.mp4", {t, "-i", "/w/a b.avi", "-vf", "pad=1:2", "/w/o.mp4"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.command.text, c.text) << c.name;
        EXPECT_EQ(c.command.args, c.args) << c.name;
    }
}

TEST(CommandTemplates, PlaceholdersAreReplacedEverywhereAndValuesAreNotSearchedAgain)
{
    EXPECT_EQ(FillTemplate("<a> and <a> or <b>", {{"<a>", "1"}, {"<b>", "2"}}), "1 and 1 or 2");
    EXPECT_EQ(FillTemplate("<a> <b>", {{"<a>", "<b>"}, {"<b>", "x"}}), "<b> x");
    EXPECT_EQ(FillTemplate("<unknown> stays", {{"<a>", "1"}}), "<unknown> stays");
    EXPECT_EQ(FillTemplate("", {{"<a>", "1"}}), "");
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

TEST(ToolOperations, EveryOperationRunsWhatItsLogLineSays)
{
    // The commands the operations run, for a tool path: the log's line, and
    // the arguments, each path one argument whatever it holds.
    const std::string t = kTool;
    const CommandCase cases[] = {
        {"MakeThumbnail", MakeThumbnailCommand(kTool, "/w/my clip.avi", "/t/videothumb/my clip.jpg"),
         "/opt/oxv/ffmpeg -i \"/w/my clip.avi\" -y -f mjpeg -ss 3 -vframes 1 -s 320x240 \"/t/videothumb/my clip.jpg\"",
         {t, "-i", "/w/my clip.avi", "-y", "-f", "mjpeg", "-ss", "3", "-vframes", "1", "-s", "320x240",
          "/t/videothumb/my clip.jpg"}},
        {"ConvertToWav", ConvertToWavCommand(kTool, "/w/clip.avi", "/w/clip.wav"),
         "/opt/oxv/ffmpeg -i \"/w/clip.avi\" -y -ar 44100 -ac 2 -ab 192 -f wav \"/w/clip.wav\"",
         {t, "-i", "/w/clip.avi", "-y", "-ar", "44100", "-ac", "2", "-ab", "192", "-f", "wav", "/w/clip.wav"}},
        {"ConvertToMpeg2", ConvertToMpeg2Command(kTool, "/w/clip.mov", "/t/tempmedia/clip.mpg"),
         "/opt/oxv/ffmpeg -y  -i \"/w/clip.mov\" -q:v 2 -vcodec mpeg2video -r 29 \"/t/tempmedia/clip.mpg\"",
         {t, "-y", "-i", "/w/clip.mov", "-q:v", "2", "-vcodec", "mpeg2video", "-r", "29", "/t/tempmedia/clip.mpg"}},
        {"CutClip", CutClipCommand(kTool, "/w/in.mpg", "/w/in[1000-6250].mpg", 1000, 6250),
         "/opt/oxv/ffmpeg -y -ss 0:0:1.000 -t 0:0:5.250 -i \"/w/in.mpg\" -vcodec copy -acodec copy "
         "\"/w/in[1000-6250].mpg\"",
         {t, "-y", "-ss", "0:0:1.000", "-t", "0:0:5.250", "-i", "/w/in.mpg", "-vcodec", "copy", "-acodec", "copy",
          "/w/in[1000-6250].mpg"}},
        {"CutClip of no length", CutClipCommand(kTool, "/w/in.mpg", "/w/out.mpg", 3725007, 3725007),
         "/opt/oxv/ffmpeg -y -ss 1:2:5.007 -t 0:0:0.000 -i \"/w/in.mpg\" -vcodec copy -acodec copy \"/w/out.mpg\"",
         {t, "-y", "-ss", "1:2:5.007", "-t", "0:0:0.000", "-i", "/w/in.mpg", "-vcodec", "copy", "-acodec", "copy",
          "/w/out.mpg"}},
        {"MuxAc3Audio", MuxAc3AudioCommand(kTool, "/w/out.mp4", "/w/v.mp4", "/w/a.wav"),
         "/opt/oxv/ffmpeg -y  -i \"/w/v.mp4\" -i \"/w/a.wav\" -vcodec copy -acodec ac3 -map 0:0 -map 1:0 "
         "\"/w/out.mp4\"",
         {t, "-y", "-i", "/w/v.mp4", "-i", "/w/a.wav", "-vcodec", "copy", "-acodec", "ac3", "-map", "0:0", "-map",
          "1:0", "/w/out.mp4"}},
        {"MuxCopyAudio", MuxCopyAudioCommand(kTool, "/w/out.mp4", "/w/v.mp4", "/w/a.m4a"),
         "/opt/oxv/ffmpeg -y  -i \"/w/v.mp4\" -i \"/w/a.m4a\" -vcodec copy -acodec copy -map 0:0 -map 1:0 "
         "\"/w/out.mp4\"",
         {t, "-y", "-i", "/w/v.mp4", "-i", "/w/a.m4a", "-vcodec", "copy", "-acodec", "copy", "-map", "0:0", "-map",
          "1:0", "/w/out.mp4"}},
        {"ExtractStream video", ExtractStreamCommand(kTool, "/w/in.mp4", "/w/in_video.mp4", 1),
         "/opt/oxv/ffmpeg -i \"/w/in.mp4\" -vcodec copy -an -y \"/w/in_video.mp4\"",
         {t, "-i", "/w/in.mp4", "-vcodec", "copy", "-an", "-y", "/w/in_video.mp4"}},
        {"ExtractStream 0 keeps audio", ExtractStreamCommand(kTool, "/w/in.mp4", "/w/in_audio.mp4", 0),
         "/opt/oxv/ffmpeg -i \"/w/in.mp4\" -vn -acodec copy -y \"/w/in_audio.mp4\"",
         {t, "-i", "/w/in.mp4", "-vn", "-acodec", "copy", "-y", "/w/in_audio.mp4"}},
        {"ExtractStream 2 keeps audio", ExtractStreamCommand(kTool, "/w/in.mp4", "/w/in_audio.mp4", 2),
         "/opt/oxv/ffmpeg -i \"/w/in.mp4\" -vn -acodec copy -y \"/w/in_audio.mp4\"",
         {t, "-i", "/w/in.mp4", "-vn", "-acodec", "copy", "-y", "/w/in_audio.mp4"}},
        {"MixAudio conversion", MixConvertCommand(kTool, "/w/music.wav", "/w/musictemp.mp4"),
         "/opt/oxv/ffmpeg -y  -i \"/w/music.wav\" -acodec ac3 -f mp4 \"/w/musictemp.mp4\"",
         {t, "-y", "-i", "/w/music.wav", "-acodec", "ac3", "-f", "mp4", "/w/musictemp.mp4"}},
        {"MixAudio mix", MixAudioCommand("/opt/oxv/ffmpe", "/w/clip.mp4", "/w/musictemp.mp4", "/w/clip_temp.mp4"),
         "/opt/oxv/ffmpe -i \"/w/clip.mp4\" -i \"/w/musictemp.mp4\" -filter_complex "
         "amix=inputs=2:duration=first:dropout_transition=2  -acodec ac3 -y \"/w/clip_temp.mp4\"",
         {"/opt/oxv/ffmpe", "-i", "/w/clip.mp4", "-i", "/w/musictemp.mp4", "-filter_complex",
          "amix=inputs=2:duration=first:dropout_transition=2", "-acodec", "ac3", "-y", "/w/clip_temp.mp4"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.command.text, c.text) << c.name;
        EXPECT_EQ(c.command.args, c.args) << c.name;
    }
}

}  // namespace
