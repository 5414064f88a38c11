#pragma once
// Test helpers for the conversions run against the real ffmpeg: tiny media
// made on the spot, and what ffprobe says about a file.
#include <string>
#include <vector>

namespace toolmedia {

// Runs the installed ffmpeg quietly with these arguments (each as it is, no
// shell); true on exit code 0.
bool RunFfmpegArgs(std::vector<std::string> args);

// "codec_type,codec_name" per stream, one per line, e.g. "video,mpeg4\naudio,ac3\n".
std::string Streams(const std::string& path);
double DurationSeconds(const std::string& path);
// "WIDTHxHEIGHT" of the first video stream.
std::string VideoSize(const std::string& path);

// Decodes every stream to the end; true when ffmpeg reports no error.
bool DecodesCleanly(const std::string& path);

// A clip of `seconds` at 160 x 120, 25 fps, red above blue, with a 440 Hz tone
// unless `audioCodec` is empty; codecs as ffmpeg names them.
bool MakeClip(const std::string& path, int seconds, const std::string& videoCodec, const std::string& audioCodec);

}  // namespace toolmedia
