#pragma once
// The import's conversions: each builds one command for the tool
// (ToolPath()) with its *Command function and runs it with RunToolCommand.
// The *Command functions give the command for any tool path: the arguments
// that run and the text of the line the log starts with.
//
// Where a line was changed for this FFmpeg the original is given beside it:
// "-sameq" no longer exists ("-q:v 2" keeps the quality it asked for).
#include "production/FFmpegRunner.h"

#include <string>

// Every operation runs the tool from an argument vector (each path is one
// argument, whatever it holds), headed in the log by the line below it, and
// without notifications (the options' recipient is not used). Result: 1
// whenever the tool was started and ended, whatever it left (the import
// judges the files itself), 0 when it could not be started or was
// cancelled.

// {tool} -i "{source}" -y -f mjpeg -ss 3 -vframes 1 -s 320x240 "{target}"
ToolCommand MakeThumbnailCommand(const std::string& tool, const std::string& source, const std::string& target);
int MakeThumbnail(std::string source, std::string target, const ToolRunOptions& options = {});

// {tool} -i "{source}" -y -ar 44100 -ac 2 -ab 192 -f wav "{target}"
ToolCommand ConvertToWavCommand(const std::string& tool, const std::string& source, const std::string& target);
int ConvertToWav(std::string source, std::string target, const ToolRunOptions& options = {});

// The original line read: {tool} -y  -i "{source}" -sameq -vcodec mpeg2video -r 29 "{target}"
ToolCommand ConvertToMpeg2Command(const std::string& tool, const std::string& source, const std::string& target);
int ConvertToMpeg2(std::string source, std::string target, const ToolRunOptions& options = {});
