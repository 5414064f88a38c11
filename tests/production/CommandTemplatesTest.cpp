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

TEST(CommandTemplates, PlaceholdersAreReplacedEverywhereAndValuesAreNotSearchedAgain)
{
    EXPECT_EQ(FillTemplate("<a> and <a> or <b>", {{"<a>", "1"}, {"<b>", "2"}}), "1 and 1 or 2");
    EXPECT_EQ(FillTemplate("<a> <b>", {{"<a>", "<b>"}, {"<b>", "x"}}), "<b> x");
    EXPECT_EQ(FillTemplate("<unknown> stays", {{"<a>", "1"}}), "<unknown> stays");
    EXPECT_EQ(FillTemplate("", {{"<a>", "1"}}), "");
}

TEST(CommandTemplates, ACommandSplitsTheTemplateNeverTheValues)
{
    // The log keeps the template's text; the arguments keep every value
    // whole, and the template's own quotes go.
    const std::string source = "/m/my \"best\" clip, it's: ü.avi";
    const ToolCommand command =
        CommandFromTemplate("<tool> -i \"<source>\" -f mpeg -q:v 2 -y -r 29 <target>",
                            {{"<tool>", "/opt/oxv plus/ffmpeg"}, {"<source>", source}, {"<target>", "/w/a b$.mpg"}});
    EXPECT_EQ(command.text, "/opt/oxv plus/ffmpeg -i \"" + source + "\" -f mpeg -q:v 2 -y -r 29 /w/a b$.mpg");
    EXPECT_EQ(command.args, (std::vector<std::string>{"/opt/oxv plus/ffmpeg", "-i", source, "-f", "mpeg", "-q:v", "2",
                                                      "-y", "-r", "29", "/w/a b$.mpg"}));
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
        {"MixAudio conversion", MixConvertCommand(kTool, "/w/music.wav", "/w/musictemp.mp4"),
         "/opt/oxv/ffmpeg -y  -i \"/w/music.wav\" -acodec ac3 -f mp4 \"/w/musictemp.mp4\""},
        {"MixAudio mix", MixAudioCommand("/opt/oxv/ffmpe", "/w/clip.mp4", "/w/musictemp.mp4", "/w/clip_temp.mp4"),
         "/opt/oxv/ffmpe -i \"/w/clip.mp4\" -i \"/w/musictemp.mp4\" -filter_complex "
         "amix=inputs=2:duration=first:dropout_transition=2  -acodec ac3 -y \"/w/clip_temp.mp4\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filled, c.expected) << c.name;
}

}  // namespace
