#pragma once
// Looks into movie files through the installed ffprobe and ffmpeg tools, the
// way a person would check a produced movie: its streams and duration, a
// decoded picture at a given time, the loudness of its sound along its length.
#include <QImage>

#include <string>
#include <vector>

namespace movieprobe {

struct StreamInfo {
    std::string codecType;  // "video", "audio"
    std::string codecName;
    int width = 0;
    int height = 0;
};

struct MovieInfo {
    bool readable = false;
    double durationSeconds = 0;
    std::vector<StreamInfo> streams;
    bool Has(const std::string& codecType) const;
};

MovieInfo Probe(const std::string& path);

// The picture shown at `seconds` (RGB888); null when nothing could be decoded.
QImage FrameAt(const std::string& path, double seconds);

// Root-mean-square level (0..32767) of the sound in consecutive windows of
// `windowSeconds`; empty when the movie has no sound.
std::vector<double> SoundLevels(const std::string& path, double windowSeconds);

// Whether the whole file decodes without an error message.
bool DecodesCleanly(const std::string& path, std::string* errors = nullptr);

// Mean absolute difference per channel between two pictures of the same size
// (255 when the sizes differ), over the rectangle `area` (whole when empty).
double MeanDifference(const QImage& a, const QImage& b, const QRect& area = {});

// Runs a tool with arguments (no shell) and returns its exit status; its
// standard output goes to `out` when given.
int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string* out = nullptr);

// Makes a 320 x 240 clip with a tone, `seconds` long: long enough that a
// cancel always arrives while production is working on it.
bool MakeLongClip(const std::string& path, int seconds);

}  // namespace movieprobe
