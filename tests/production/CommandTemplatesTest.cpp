/*
 * Checks how templates become runnable commands. FillTemplate swaps placeholders for values.
 * CommandFromTemplate keeps the filled text for the log but splits only the template into
 * arguments, so no value is ever broken apart. Each ToolOperations builder must give a log line
 * and an argument vector that agree.
 */
#include "production/CommandTemplates.h"
#include "production/ToolOperations.h"

#include <gtest/gtest.h>

namespace {

const std::string kTool = "/opt/oxv/ffmpeg";

// One builder's expected result: name labels failures, text is the log line and args the vector
// that is run.
struct CommandCase {
    const char* name;
    ToolCommand command;
    const char* text;
    std::vector<std::string> args;
};

TEST(CommandTemplates, PlaceholdersAreReplacedEverywhereAndValuesAreNotSearchedAgain)
{
    EXPECT_EQ(FillTemplate("<a> and <a> or <b>", {{"<a>", "1"}, {"<b>", "2"}}), "1 and 1 or 2");
    // Replacement happens in a single pass: <a> becomes the text <b>, and that text is not
    // replaced again by x.
    EXPECT_EQ(FillTemplate("<a> <b>", {{"<a>", "<b>"}, {"<b>", "x"}}), "<b> x");
    // A placeholder with no value is left as written.
    EXPECT_EQ(FillTemplate("<unknown> stays", {{"<a>", "1"}}), "<unknown> stays");
    EXPECT_EQ(FillTemplate("", {{"<a>", "1"}}), "");
}

TEST(CommandTemplates, ACommandSplitsTheTemplateNeverTheValues)
{
    // The log keeps the template's text; the arguments keep every value
    // whole, and the template's own quotes go.
    const std::string source = "/m/my \"best\" clip, it's: ü.avi";
    // The source holds quotes, a comma, an apostrophe, a colon and a non-ASCII letter, and the
    // target holds a space and a $. Each still stays one argument, and the tool path with its
    // space stays one too.
    const ToolCommand command =
        CommandFromTemplate("<tool> -i \"<source>\" -f mpeg -q:v 2 -y -r 29 <target>",
                            {{"<tool>", "/opt/oxv plus/ffmpeg"}, {"<source>", source}, {"<target>", "/w/a b$.mpg"}});
    EXPECT_EQ(command.text, "/opt/oxv plus/ffmpeg -i \"" + source + "\" -f mpeg -q:v 2 -y -r 29 /w/a b$.mpg");
    EXPECT_EQ(command.args, (std::vector<std::string>{"/opt/oxv plus/ffmpeg", "-i", source, "-f", "mpeg", "-q:v", "2",
                                                      "-y", "-r", "29", "/w/a b$.mpg"}));
}

TEST(ToolOperations, EveryOperationRunsWhatItsLogLineSays)
{
    // The commands the operations run, for a tool path: the log's line, and
    // the arguments, each path one argument whatever it holds.
    const std::string t = kTool;
    // ConvertToMpeg2's log line has two spaces after -y, yet its arguments hold no empty entry
    // between -y and -i.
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
    };
    // Both the text and the arguments are checked, so a builder whose log line drifts from what it
    // runs fails.
    for (const auto& c : cases) {
        EXPECT_EQ(c.command.text, c.text) << c.name;
        EXPECT_EQ(c.command.args, c.args) << c.name;
    }
}

}  // namespace
