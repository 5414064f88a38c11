/*
 * Each tool runner here returns 0, which the header's contract reads as a tool not started or a
 * cancelled production, and each command builder returns an empty string. CancelRunningTool does
 * nothing and ConverterLogPath gives an empty path, which IProductionSteps reads as there being no
 * log.
 */
#include "production/ProductionTools.h"

// TODO(merge): forward to the tool runner and the command templates.
namespace ProductionTools {

int RunTool(const std::string&) { return 0; }
int RunShellCommand(const std::string&) { return 0; }
void CancelRunningTool() {}
std::string ConverterLogPath() { return {}; }
int ReencodeVideo(const std::string&, const std::string&, const std::string&, const std::string&,
                  const std::string&) { return 0; }
int CutClip(const std::string&, const std::string&, int64_t, int64_t) { return 0; }
int MuxAc3Audio(const std::string&, const std::string&, const std::string&) { return 0; }
int MuxCopyAudio(const std::string&, const std::string&, const std::string&) { return 0; }
int ExtractStream(const std::string&, const std::string&, int) { return 0; }
int OverlayPicture(const std::string&, const std::string&) { return 0; }
int MixAudio(const std::string&, const std::string&) { return 0; }
std::string ToMpegPs29Command(const std::string&, const std::string&) { return {}; }
std::string ToMpegPsCommand(const std::string&, const std::string&) { return {}; }
std::string JoinTwoCommand(const std::string&, const std::string&, const std::string&) { return {}; }
std::string JoinListCommand(const std::vector<std::string>&, const std::string&) { return {}; }
std::string Mpeg4KeyframesCommand(const std::string&, const std::string&, int) { return {}; }
std::string Mpeg4SizedCommand(const std::string&, const std::string&, int, const std::string&) { return {}; }
std::string Ac3Mp4Command(const std::string&, const std::string&) { return {}; }
std::string StageMp4Command(const std::string&, const std::string&) { return {}; }
std::string FinalContainerCommand(const std::string&, const std::string&, const std::string&) { return {}; }
std::string DeleteCommand(const std::string&) { return {}; }

}  // namespace ProductionTools
