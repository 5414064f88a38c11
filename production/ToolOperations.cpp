#include "production/ToolOperations.h"

#include "model/TimeTexts.h"
#include "production/CommandTemplates.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The operations' lines, as texts with placeholders: filled, they give the
// text for the log; split first and filled token by token, the arguments
// (CommandFromTemplate).
constexpr const char* kThumbnail = "<tool> -i \"<source>\" -y -f mjpeg -ss 3 -vframes 1 -s 320x240 \"<target>\"";
constexpr const char* kToWav = "<tool> -i \"<source>\" -y -ar 44100 -ac 2 -ab 192 -f wav \"<target>\"";
constexpr const char* kToMpeg2 = "<tool> -y  -i \"<source>\" -q:v 2 -vcodec mpeg2video -r 29 \"<target>\"";
constexpr const char* kCut =
    "<tool> -y -ss <start> -t <length> -i \"<source>\" -vcodec copy -acodec copy \"<target>\"";
constexpr const char* kMuxAc3 =
    "<tool> -y  -i \"<video>\" -i \"<audio>\" -vcodec copy -acodec ac3 -map 0:0 -map 1:0 \"<target>\"";
constexpr const char* kMuxCopy =
    "<tool> -y  -i \"<video>\" -i \"<audio>\" -vcodec copy -acodec copy -map 0:0 -map 1:0 \"<target>\"";
constexpr const char* kExtractVideo = "<tool> -i \"<source>\" -vcodec copy -an -y \"<target>\"";
constexpr const char* kExtractAudio = "<tool> -i \"<source>\" -vn -acodec copy -y \"<target>\"";
constexpr const char* kMixConvert = "<tool> -y  -i \"<source>\" -acodec ac3 -f mp4 \"<target>\"";
constexpr const char* kMix = "<tool> -i \"<main>\" -i \"<second>\" -filter_complex "
                             "amix=inputs=2:duration=first:dropout_transition=2  -acodec ac3 -y \"<target>\"";

// For the operations that run without a recipient.
ToolRunOptions WithoutRecipient(const ToolRunOptions& options)
{
    ToolRunOptions quiet = options;
    quiet.recipient = nullptr;
    return quiet;
}

// The position of the extension's "." in the file name, or npos.
std::size_t ExtensionDot(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

// The tool creates its output file before it knows whether it can fill it:
// an empty result is no result.
bool HasContent(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

void RemoveFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

int Report(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
    return 0;
}

// Runs a command and judges it by its exit status and the file it must leave.
int RunFor(const ToolCommand& command, const std::string& output, const ToolRunOptions& options, std::string* why)
{
    const ToolOutcome outcome = RunToolCommand(command, options);
    if (!outcome.Succeeded())
        return Report(why, outcome.Reason());
    if (!HasContent(output))
        return Report(why, "the tool wrote nothing to " + output);
    return 1;
}

// The import's conversions: 1 when the tool was started and ended, whatever
// it left (the import judges the files), 0 when it could not be started.
int RunStarted(const ToolCommand& command, const ToolRunOptions& options)
{
    const ToolOutcome outcome = RunToolCommand(command, options);
    return outcome.started && !outcome.cancelled ? 1 : 0;
}

// Replaces `target` with `replacement` (a file beside it).
int Replace(const std::string& replacement, const std::string& target, std::string* why)
{
    std::error_code ec;
    fs::rename(replacement, target, ec);
    if (ec) {
        RemoveFile(replacement);
        return Report(why, "could not replace " + target + ": " + ec.message());
    }
    return 1;
}

ToolCommand Build(const char* pattern, TemplateValues values)
{
    return CommandFromTemplate(pattern, values);
}

}  // namespace

ToolCommand MakeThumbnailCommand(const std::string& tool, const std::string& source, const std::string& target)
{
    return Build(kThumbnail, {{"<tool>", tool}, {"<source>", source}, {"<target>", target}});
}

int MakeThumbnail(std::string source, std::string target, const ToolRunOptions& options)
{
    return RunStarted(MakeThumbnailCommand(ToolPath(), source, target), WithoutRecipient(options));
}

ToolCommand ConvertToWavCommand(const std::string& tool, const std::string& source, const std::string& target)
{
    return Build(kToWav, {{"<tool>", tool}, {"<source>", source}, {"<target>", target}});
}

int ConvertToWav(std::string source, std::string target, const ToolRunOptions& options)
{
    return RunStarted(ConvertToWavCommand(ToolPath(), source, target), WithoutRecipient(options));
}

ToolCommand ConvertToMpeg2Command(const std::string& tool, const std::string& source, const std::string& target)
{
    return Build(kToMpeg2, {{"<tool>", tool}, {"<source>", source}, {"<target>", target}});
}

int ConvertToMpeg2(std::string source, std::string target, const ToolRunOptions& options)
{
    return RunStarted(ConvertToMpeg2Command(ToolPath(), source, target), WithoutRecipient(options));
}

ToolCommand CutClipCommand(const std::string& tool, const std::string& source, const std::string& target,
                           std::int64_t startMs, std::int64_t endMs)
{
    return Build(kCut, {{"<tool>", tool},
                        {"<source>", source},
                        {"<target>", target},
                        {"<start>", FormatCutTime(startMs)},
                        {"<length>", FormatCutTime(endMs - startMs)}});
}

int CutClip(std::string source, std::string target, std::int64_t startMs, std::int64_t endMs,
            const ToolRunOptions& options, std::string* why)
{
    return RunFor(CutClipCommand(ToolPath(), source, target, startMs, endMs), target, options, why);
}

ToolCommand MuxAc3AudioCommand(const std::string& tool, const std::string& target, const std::string& video,
                               const std::string& audio)
{
    return Build(kMuxAc3, {{"<tool>", tool}, {"<video>", video}, {"<audio>", audio}, {"<target>", target}});
}

int MuxAc3Audio(std::string target, std::string video, std::string audio, const ToolRunOptions& options,
                std::string* why)
{
    return RunFor(MuxAc3AudioCommand(ToolPath(), target, video, audio), target, options, why);
}

ToolCommand MuxCopyAudioCommand(const std::string& tool, const std::string& target, const std::string& video,
                                const std::string& audio)
{
    return Build(kMuxCopy, {{"<tool>", tool}, {"<video>", video}, {"<audio>", audio}, {"<target>", target}});
}

int MuxCopyAudio(std::string target, std::string video, std::string audio, const ToolRunOptions& options,
                 std::string* why)
{
    return RunFor(MuxCopyAudioCommand(ToolPath(), target, video, audio), target, options, why);
}

ToolCommand ExtractStreamCommand(const std::string& tool, const std::string& source, const std::string& target,
                                 int which)
{
    return Build(which == 1 ? kExtractVideo : kExtractAudio,
                 {{"<tool>", tool}, {"<source>", source}, {"<target>", target}});
}

int ExtractStream(std::string source, std::string target, int which, const ToolRunOptions& options,
                  std::string* why)
{
    return RunFor(ExtractStreamCommand(ToolPath(), source, target, which), target, options, why);
}

ToolCommand MixConvertCommand(const std::string& tool, const std::string& second, const std::string& converted)
{
    return Build(kMixConvert, {{"<tool>", tool}, {"<source>", second}, {"<target>", converted}});
}

ToolCommand MixAudioCommand(const std::string& mixTool, const std::string& main, const std::string& second,
                            const std::string& mixOutput)
{
    return Build(kMix, {{"<tool>", mixTool}, {"<main>", main}, {"<second>", second}, {"<target>", mixOutput}});
}

int MixAudio(std::string mainPath, std::string secondPath, const ToolRunOptions& options, std::string* why,
             const std::string& convertedPath)
{
    const std::size_t dot = ExtensionDot(mainPath);
    if (dot == std::string::npos)
        return Report(why, "the file " + mainPath + " has no extension");
    const std::string mixOutput = mainPath.substr(0, dot) + "_temp" + mainPath.substr(dot);
    const std::size_t secondDot = ExtensionDot(secondPath);
    const std::string converted =
        !convertedPath.empty()
            ? convertedPath
            : (secondDot == std::string::npos ? secondPath : secondPath.substr(0, secondDot)) + "temp." + "mp4";

    // A file left by an earlier run must not pass for this conversion. When
    // the conversion fails, the mix is tried with the source as it is.
    RemoveFile(converted);
    const bool convertedMade =
        RunFor(MixConvertCommand(ToolPath(), secondPath, converted), converted, options, nullptr) == 1;
    const std::string second = convertedMade ? converted : secondPath;

    RemoveFile(mixOutput);
    const int mixed = RunFor(MixAudioCommand(MixToolPath(), mainPath, second, mixOutput), mixOutput, options, why);
    RemoveFile(converted);
    // The main file is given up only for a mix that exists.
    if (mixed != 1) {
        RemoveFile(mixOutput);
        return 0;
    }
    return Replace(mixOutput, mainPath, why);
}
