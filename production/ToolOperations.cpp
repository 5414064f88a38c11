#include "production/ToolOperations.h"

#include "production/CommandTemplates.h"

namespace {

// The operations' lines, as texts with placeholders: filled, they give the
// text for the log; split first and filled token by token, the arguments
// (CommandFromTemplate).
constexpr const char* kThumbnail = "<tool> -i \"<source>\" -y -f mjpeg -ss 3 -vframes 1 -s 320x240 \"<target>\"";
constexpr const char* kToWav = "<tool> -i \"<source>\" -y -ar 44100 -ac 2 -ab 192 -f wav \"<target>\"";
constexpr const char* kToMpeg2 = "<tool> -y  -i \"<source>\" -q:v 2 -vcodec mpeg2video -r 29 \"<target>\"";

ToolCommand Build(const char* pattern, const std::string& tool, const std::string& source, const std::string& target)
{
    return CommandFromTemplate(pattern, {{"<tool>", tool}, {"<source>", source}, {"<target>", target}});
}

// 1 when the tool was started and ended, whatever it left (the import judges
// the files), 0 when it could not be started or was cancelled.
int RunStarted(const ToolCommand& command, const ToolRunOptions& options)
{
    ToolRunOptions quiet = options;
    quiet.recipient = nullptr;
    const ToolOutcome outcome = RunToolCommand(command, quiet);
    return outcome.started && !outcome.cancelled ? 1 : 0;
}

}  // namespace

ToolCommand MakeThumbnailCommand(const std::string& tool, const std::string& source, const std::string& target)
{
    return Build(kThumbnail, tool, source, target);
}

int MakeThumbnail(std::string source, std::string target, const ToolRunOptions& options)
{
    return RunStarted(MakeThumbnailCommand(ToolPath(), source, target), options);
}

ToolCommand ConvertToWavCommand(const std::string& tool, const std::string& source, const std::string& target)
{
    return Build(kToWav, tool, source, target);
}

int ConvertToWav(std::string source, std::string target, const ToolRunOptions& options)
{
    return RunStarted(ConvertToWavCommand(ToolPath(), source, target), options);
}

ToolCommand ConvertToMpeg2Command(const std::string& tool, const std::string& source, const std::string& target)
{
    return Build(kToMpeg2, tool, source, target);
}

int ConvertToMpeg2(std::string source, std::string target, const ToolRunOptions& options)
{
    return RunStarted(ConvertToMpeg2Command(ToolPath(), source, target), options);
}
