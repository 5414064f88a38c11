/*
 * These helpers run the ffprobe and ffmpeg tools to inspect produced movies. Every run goes
 * through Spawn, which reports -1 when a process did not finish. Probe parses ffprobe's JSON into
 * a MovieInfo. FrameAt uses Probe's video size to cut one raw RGB frame out of ffmpeg's output.
 * SoundLevels decodes the sound to 8 kHz mono 16-bit samples and reduces them to one RMS value per
 * window. DecodesCleanly decodes the whole file to the null muxer and checks that no error text
 * appeared. MeanDifference compares two pictures, and MakeLongClip synthesises a test clip from
 * lavfi sources.
 */
#include "tests/production/MovieProbe.h"

#include "tests/support/ChildProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace movieprobe {

namespace {

// Runs the program with the arguments (no shell), its standard output, and its
// errors too when `mergeErrors`, into `out`.
int Spawn(const std::string& program, const std::vector<std::string>& args, std::string* out, bool mergeErrors)
{
    const testproc::Result run = testproc::Run(program, args, {}, -1, mergeErrors);
    if (out)
        *out = run.out;
    // A process that did not finish gives -1 instead of a status, so callers that test for 0 see
    // it as a failure.
    return run.finished ? run.status : -1;
}

}  // namespace

int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string* out)
{
    // Error text is kept out of `out`, because callers parse it as JSON or raw sample bytes.
    return Spawn(program, args, out, false);
}

bool MovieInfo::Has(const std::string& codecType) const
{
    for (const auto& s : streams)
        if (s.codecType == codecType)
            return true;
    return false;
}

MovieInfo Probe(const std::string& path)
{
    MovieInfo info;
    std::string json;
    // A failed run returns the default info, with readable false and no streams.
    if (RunProgram("ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", path},
                   &json) != 0)
        return info;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    // Output that is not a JSON object parses to an empty object and counts as unreadable.
    if (root.isEmpty())
        return info;
    info.readable = true;
    info.durationSeconds = root.value("format").toObject().value("duration").toString().toDouble();
    for (const auto& value : root.value("streams").toArray()) {
        const QJsonObject s = value.toObject();
        // Audio streams carry no width or height, so those fields read 0.
        info.streams.push_back({s.value("codec_type").toString().toStdString(),
                                s.value("codec_name").toString().toStdString(), s.value("width").toInt(),
                                s.value("height").toInt()});
    }
    return info;
}

QImage FrameAt(const std::string& path, double seconds)
{
    const MovieInfo info = Probe(path);
    int width = 0, height = 0;
    // The loop does not stop at a match, so the last video stream decides the size.
    for (const auto& s : info.streams)
        if (s.codecType == "video") {
            width = s.width;
            height = s.height;
        }
    if (width <= 0 || height <= 0)
        return {};
    std::string raw;
    // Decoding from the start (-ss after -i) finds the exact frame in any container.
    if (RunProgram("ffmpeg", {"-v", "error", "-i", path, "-ss", std::to_string(seconds), "-frames:v", "1", "-f",
                              "rawvideo", "-pix_fmt", "rgb24", "-"},
                   &raw) != 0)
        return {};
    // Output shorter than one whole frame yields a null image. A 320 x 240 frame, for example,
    // needs 230400 bytes.
    if (raw.size() < size_t(width) * height * 3)
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    // The copy goes row by row because QImage pads each scanline to 4 bytes, while ffmpeg's rows
    // are packed. At width 161, a raw row is 483 bytes but a scanline is 484.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), raw.data() + size_t(y) * width * 3, size_t(width) * 3);
    return image;
}

std::vector<double> SoundLevels(const std::string& path, double windowSeconds)
{
    std::string raw;
    constexpr int kRate = 8000;
    if (RunProgram("ffmpeg", {"-v", "error", "-i", path, "-vn", "-ac", "1", "-ar", std::to_string(kRate), "-f",
                              "s16le", "-"},
                   &raw) != 0)
        return {};
    // Each s16le sample takes two bytes, so a trailing odd byte is ignored.
    const size_t samples = raw.size() / 2;
    // The window is at least one sample long. For example, 0.5 s at 8000 Hz gives 4000 samples.
    const size_t window = std::max<size_t>(1, size_t(windowSeconds * kRate));
    std::vector<double> levels;
    // A trailing partial window is dropped. For example, 2.3 s gives 18400 samples, which makes
    // four windows of 4000.
    for (size_t start = 0; start + window <= samples; start += window) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i) {
            int16_t v;
            // The bytes are copied into an int16_t rather than read through a cast, which avoids
            // an unaligned read.
            std::memcpy(&v, raw.data() + 2 * i, 2);
            sum += double(v) * v;
        }
        levels.push_back(std::sqrt(sum / double(window)));
    }
    return levels;
}

bool DecodesCleanly(const std::string& path, std::string* errors)
{
    std::string output;
    // Error output is merged into `output`. With "-v error", only real errors produce text.
    const int status = Spawn("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"}, &output, true);
    if (errors)
        *errors = output;
    // A clean decode needs both exit status 0 and no text beyond whitespace.
    return status == 0 && QByteArray::fromStdString(output).trimmed().isEmpty();
}

double MeanDifference(const QImage& a, const QImage& b, const QRect& area)
{
    // Mismatched or null pictures give 255, the largest possible difference for one channel.
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    const QRect r = area.isEmpty() ? x.rect() : area.intersected(x.rect());
    double sum = 0;
    for (int row = r.top(); row <= r.bottom(); ++row) {
        const uint8_t* p = x.constScanLine(row);
        const uint8_t* q = y.constScanLine(row);
        // Columns are counted in bytes, three per pixel. Pixel x covers bytes 3x to 3x+2.
        for (int col = r.left() * 3; col < (r.right() + 1) * 3; ++col)
            sum += std::abs(int(p[col]) - int(q[col]));
    }
    // The sum is divided by the number of channel bytes. For a 2 x 1 area where one byte differs
    // by 60, the result is 60 / 6 = 10.
    return sum / (double(r.width()) * r.height() * 3);
}

bool MakeLongClip(const std::string& path, int seconds)
{
    const std::string duration = std::to_string(seconds);
    // "-shortest" ends the file with the shorter of the two generated inputs, and "-y" overwrites
    // an existing file.
    return RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=320x240:rate=25:duration=" + duration, "-f", "lavfi", "-i",
                                 "sine=duration=" + duration, "-shortest", "-c:v", "mpeg4", "-q:v", "8", "-c:a", "aac",
                                 path}) == 0;
}

}  // namespace movieprobe
