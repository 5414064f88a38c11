#pragma once
// Test helpers for the encoder library: decodes a whole media file with the
// FFmpeg libraries and makes small clips with the ffmpeg tool.
#include <cstdint>
#include <string>
#include <vector>

namespace mediaprobe {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // packed RGB24, rows top-down

    // Mean of one channel (0 R, 1 G, 2 B) over the rows [top, bottom).
    double Mean(int channel, int top, int bottom) const;
};

struct Media {
    bool opened = false;
    bool decodeErrors = false;
    std::string formatName;
    int videoStreams = 0;
    int audioStreams = 0;
    std::vector<Picture> frames;  // of the last video stream
    int videoPackets = 0;
    int keyPackets = 0;           // video packets marked as key frames
    double videoStart = 0;        // seconds, first picture
    double videoSeconds = 0;      // from the first picture's start to the last one's end
    double audioStart = 0;        // seconds, first sound packet
    double audioSeconds = 0;      // decoded samples / sample rate
};

Media Decode(const std::string& path);

// Runs the installed ffmpeg quietly with these arguments (each as it is, no
// shell); true on exit code 0.
bool RunFfmpeg(std::vector<std::string> args);

std::vector<unsigned char> ReadBytes(const std::string& path);

}  // namespace mediaprobe
