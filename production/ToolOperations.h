#pragma once
// The fixed-purpose conversions: each builds one command for the tool
// (ToolPath()) with its *Command function and runs it with RunToolCommand.
// The *Command functions give the command for any tool path: the arguments
// that run and the text of the line the log starts with.
//
// Where a line was changed for this FFmpeg the original is given beside it:
// "-sameq" no longer exists ("-q:v 2" keeps the quality it asked for, stream
// copies need nothing).
#include "production/FFmpegRunner.h"

#include <cstdint>
#include <string>
#include <vector>

// Every operation runs the tool from an argument vector (each path is one
// argument, whatever it holds), headed in the log by the line below it. Results: 1 when the tool ended with status 0 and left its
// output file with something in it, 0 otherwise; `why`, when given, then says
// what went wrong. The import's three conversions (thumbnail, WAV, MPEG-2)
// return 1 whenever the tool ran, as the import judges their files itself. Operations run without notifications but for those that
// name the calling thread as their recipient (the options' recipient is then
// used).

// {tool} -i "{source}" -y -f mjpeg -ss 3 -vframes 1 -s 320x240 "{target}"
ToolCommand MakeThumbnailCommand(const std::string& tool, const std::string& source, const std::string& target);
int MakeThumbnail(std::string source, std::string target, const ToolRunOptions& options = {});

// {tool} -i "{source}" -y -ar 44100 -ac 2 -ab 192 -f wav "{target}"
ToolCommand ConvertToWavCommand(const std::string& tool, const std::string& source, const std::string& target);
int ConvertToWav(std::string source, std::string target, const ToolRunOptions& options = {});

// The original line read: {tool} -y  -i "{source}" -sameq -vcodec mpeg2video -r 29 "{target}"
ToolCommand ConvertToMpeg2Command(const std::string& tool, const std::string& source, const std::string& target);
int ConvertToMpeg2(std::string source, std::string target, const ToolRunOptions& options = {});

// The original line read: {tool} -y -ss {start} -t {length} -i "{source}" -sameq  -vcodec copy -acodec copy "{target}"
ToolCommand CutClipCommand(const std::string& tool, const std::string& source, const std::string& target,
                           std::int64_t startMs, std::int64_t endMs);
int CutClip(std::string source, std::string target, std::int64_t startMs, std::int64_t endMs,
            const ToolRunOptions& options = {}, std::string* why = nullptr);

// {tool} -y  -i "{video}" -i "{audio}" -vcodec copy -acodec ac3 -map 0:0 -map 1:0 "{target}"
ToolCommand MuxAc3AudioCommand(const std::string& tool, const std::string& target, const std::string& video,
                               const std::string& audio);
int MuxAc3Audio(std::string target, std::string video, std::string audio, const ToolRunOptions& options = {},
                std::string* why = nullptr);

// {tool} -y  -i "{video}" -i "{audio}" -vcodec copy -acodec copy -map 0:0 -map 1:0 "{target}"
ToolCommand MuxCopyAudioCommand(const std::string& tool, const std::string& target, const std::string& video,
                                const std::string& audio);
int MuxCopyAudio(std::string target, std::string video, std::string audio, const ToolRunOptions& options = {},
                 std::string* why = nullptr);

// which = 1 keeps the video: {tool} -i "{source}" -vcodec copy -an -y "{target}";
// any other value the audio: {tool} -i "{source}" -vn -acodec copy -y "{target}"
ToolCommand ExtractStreamCommand(const std::string& tool, const std::string& source, const std::string& target,
                                 int which);
int ExtractStream(std::string source, std::string target, int which, const ToolRunOptions& options = {},
                  std::string* why = nullptr);

// Mixes a second audio source into the main file's sound (as long as the
// main file's) and replaces the main file with the mix; 0 when the main path
// has no extension or no mix came out. The second source is first converted
// to `convertedPath` (empty: its stem + "temp.mp4" beside it).
ToolCommand MixConvertCommand(const std::string& tool, const std::string& second, const std::string& converted);
ToolCommand MixAudioCommand(const std::string& mixTool, const std::string& main, const std::string& second,
                            const std::string& mixOutput);
int MixAudio(std::string mainPath, std::string secondPath, const ToolRunOptions& options = {},
             std::string* why = nullptr, const std::string& convertedPath = {});
