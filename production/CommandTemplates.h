#pragma once
// Command templates of the production steps. A placeholder in angle brackets
// is replaced wherever it occurs; a value is quoted only where the template
// has double quotes about its placeholder. The tool placeholder ("<ffmpeg.exe>"
// or "<ffmpeg>") takes the tool path (ToolPath()).
#include "production/ContainerTypes.h"
#include "production/FFmpegRunner.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where a template was changed for this FFmpeg, the original text is given
// beside it: "-sameq" no longer exists, "-q:v 2" keeps the quality it asked for.

// The original template read: <ffmpeg.exe> -i <source> -f mpeg -sameq -y -r 29 <target>
inline constexpr const char* CmdToMpegPs29 = "<ffmpeg.exe> -i <source> -f mpeg -q:v 2 -y -r 29 <target>";
// The original template read: <ffmpeg.exe> -i <source> -f mpeg -sameq -y <target>
inline constexpr const char* CmdToMpegPs = "<ffmpeg.exe> -i <source> -f mpeg -q:v 2 -y <target>";
// The original template read:
// <ffmpeg> -i "<source>" -sameq -acodec ac3 -vcodec mpeg4 -g 1 -keyint_min 2 -r <fps> -y "<target>"
inline constexpr const char* CmdMpeg4Keyframes =
    "<ffmpeg> -i \"<source>\" -q:v 2 -acodec ac3 -vcodec mpeg4 -g 1 -keyint_min 2 -r <fps> -y \"<target>\"";
inline constexpr const char* CmdAc3Mp4 = "<ffmpeg> -i \"<source>\" -acodec ac3 -f mp4 -y \"<target>\"";
// The original template read: <ffmpeg> -y -i <source> -f mp4 -r 29 <target>
// (the movie is at the production's frame rate already: its streams are
// copied, and only the final container encodes).
inline constexpr const char* CmdStageMp4 = "<ffmpeg> -y -i <source> -c copy -f mp4 <target>";
// The original template read: <ffmpeg> -y -i <source> -f <containertype> <target>
// (<extraoptions> is empty or a space and the container type's extra options).
inline constexpr const char* CmdFinalContainer = "<ffmpeg> -y -i <source> -f <containertype><extraoptions> <target>";

using TemplateValues = std::vector<std::pair<std::string_view, std::string>>;

// Replaces every occurrence of each placeholder with its value.
std::string FillTemplate(std::string_view commandTemplate, const TemplateValues& values);

// The command a template gives: its tokens (the template split by the rules
// of CommandLineSplitter.h, so its own quotes go) with the placeholders
// replaced inside each token, so a value is always one argument, whatever it
// holds; and the filled text for the log.
ToolCommand CommandFromTemplate(std::string_view commandTemplate, const TemplateValues& values);

// A command built argument by argument (for lines no template can hold);
// its text for the log quotes the arguments that hold a space.
ToolCommand CommandFromArgs(std::vector<std::string> args);

// The commands of the templates above, for a tool path.
ToolCommand CommandToMpegPs29(const std::string& tool, const std::string& source, const std::string& target);
ToolCommand CommandToMpegPs(const std::string& tool, const std::string& source, const std::string& target);
ToolCommand CommandMpeg4Keyframes(const std::string& tool, const std::string& source, const std::string& target,
                                  int fps);
ToolCommand CommandAc3Mp4(const std::string& tool, const std::string& source, const std::string& target);
ToolCommand CommandStageMp4(const std::string& tool, const std::string& source, const std::string& target, int fps);
ToolCommand CommandFinalContainer(const std::string& tool, const std::string& source, const std::string& target,
                                  const ContainerType& type);
