#pragma once
// The FFmpeg tool commands production runs, built from the command templates
// and run by the tool runner. Every run can be ended from another thread.
#include <cstdint>
#include <string>
#include <vector>

namespace ProductionTools {

// Runners: 1 when the tool (or shell command) was started and has ended,
// whatever its exit code; 0 when it could not be started or production was
// cancelled.
int RunTool(const std::string& commandLine);
int RunShellCommand(const std::string& command);
// Ends the tool this program is running now (and only that one).
void CancelRunningTool();
std::string ConverterLogPath();

// Fixed-purpose commands.
int ReencodeVideo(const std::string& target, const std::string& source, const std::string& sizeText,
                  const std::string& codec, const std::string& fpsText);
int CutClip(const std::string& source, const std::string& target, int64_t startMs, int64_t endMs);
int MuxAc3Audio(const std::string& target, const std::string& video, const std::string& audio);
int MuxCopyAudio(const std::string& target, const std::string& video, const std::string& audio);
int ExtractStream(const std::string& source, const std::string& target, int which);
int OverlayPicture(const std::string& mainVideo, const std::string& picture);
int MixAudio(const std::string& mainFile, const std::string& secondAudio);

// Command lines from the templates.
std::string ToMpegPs29Command(const std::string& source, const std::string& target);
std::string ToMpegPsCommand(const std::string& source, const std::string& target);
std::string JoinTwoCommand(const std::string& first, const std::string& second, const std::string& target);
std::string JoinListCommand(const std::vector<std::string>& sources, const std::string& target);
std::string Mpeg4KeyframesCommand(const std::string& source, const std::string& target, int fps);
std::string Mpeg4SizedCommand(const std::string& source, const std::string& target, int fps,
                              const std::string& sizeText);
std::string Ac3Mp4Command(const std::string& source, const std::string& target);
std::string StageMp4Command(const std::string& source, const std::string& target);
std::string FinalContainerCommand(const std::string& source, const std::string& target,
                                  const std::string& containerType);
std::string DeleteCommand(const std::string& path);

}  // namespace ProductionTools
