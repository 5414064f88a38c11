/*
 * Makes the media files the player tests read, in one temporary folder, each file once per
 * process. Every accessor keeps its path in a function-local static, so the first call makes the
 * file and later calls return the same path at no cost. Files cut from another file call that
 * file's accessor first, so the source exists before it is copied. Most files come from the ffmpeg
 * tool through RunFfmpeg; the empty, noise and picture files are written directly. FrameNumberAt
 * reads back the frame number that NumberedSource draws as bars.
 */
#include "tests/preview/PlayerTestMedia.h"

#include "tests/support/TestEnvironment.h"

#include <QColor>

#include <gtest/gtest.h>

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace playertest {

// Started with posix_spawn rather than QProcess: QProcess starts its child
// in the parent's memory, which upsets ThreadSanitizer's view of the test's
// main thread (its later locks go unseen).
bool RunFfmpeg(const std::vector<std::string>& args)
{
    // -nostdin stops ffmpeg reading the terminal, -v error limits its output to errors, and -y
    // lets it overwrite a file left from an earlier run.
    std::vector<std::string> all{"ffmpeg", "-nostdin", "-v", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    // The argv pointers point into the strings of all, so all must outlive the spawn; exec needs
    // the closing nullptr.
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp searches PATH for ffmpeg; a nonzero result means no child started, so there is
    // nothing to wait for.
    if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // waitpid is retried when a signal interrupts it, so the child's status is not lost; any other
    // error counts as failure.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // A child killed by a signal, or one that exits with a nonzero code, gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

std::string NumberedSource(int seconds)
{
    // Bar k covers x from 8k to 8k+7, and its pixels are white when bit k of the frame number N is
    // set. For example, frame 5 (binary 101) has bars 0 and 2 white. The backslashes keep the
    // commas inside the expression from splitting the filter chain.
    return "color=c=black:s=64x48:r=25:d=" + std::to_string(seconds) +
           ",format=gray,geq=lum=if(bitand(N\\,pow(2\\,floor(X/8)))\\,255\\,0),format=yuv420p";
}

void CopyPrefix(const std::string& from, const std::string& to, double share)
{
    // An unreadable source gives an empty vector, and so an empty output file.
    std::ifstream in(from, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the first share of the bytes, rounded down; a share of 0.4 of 1000 bytes keeps 400.
    bytes.resize(static_cast<std::size_t>(bytes.size() * share));
    std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string SolidPicture(const std::string& path, const QColor& colour)
{
    QImage picture(32, 24, QImage::Format_RGB888);
    picture.fill(colour);
    // A failed save fails the test, but the path is still returned.
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    return path;
}

}  // namespace

// Makes a file once, on first use.
#define OXV_MEDIA(name, file, ...)                             \
    const std::string& PlayerMedia::name() const               \
    {                                                          \
        static const std::string path = [this] {               \
            const std::string p = folder() + "/" + file;       \
            EXPECT_TRUE(RunFfmpeg({__VA_ARGS__, p})) << p;     \
            return p;                                          \
        }();                                                   \
        return path;                                           \
    }

const std::string& PlayerMedia::folder() const
{
    // Every file path starts with this folder, so it is made before any file.
    static const std::string path = testenv::MakeTempSubdir("playermedia");
    return path;
}

OXV_MEDIA(numbered, "numbered.mp4", "-f", "lavfi", "-i", NumberedSource(6), "-f", "lavfi", "-i",
          "sine=frequency=440:duration=6", "-c:v", "libx264", "-g", "25", "-keyint_min", "25", "-sc_threshold", "0",
          "-bf", "2", "-c:a", "aac", "-shortest")
OXV_MEDIA(numberedSilent, "numbered-silent.mp4", "-f", "lavfi", "-i", NumberedSource(6), "-c:v", "libx264", "-g",
          "50", "-keyint_min", "50", "-sc_threshold", "0", "-bf", "3")
OXV_MEDIA(numberedAvi, "numbered.avi", "-f", "lavfi", "-i", NumberedSource(2), "-c:v", "mpeg4", "-q:v", "2", "-g",
          "25")
OXV_MEDIA(shortClip, "short.mp4", "-f", "lavfi", "-i", NumberedSource(1), "-f", "lavfi", "-i",
          "sine=frequency=440:duration=1", "-c:v", "libx264", "-g", "25", "-c:a", "aac", "-shortest")
OXV_MEDIA(tone, "tone.wav", "-f", "lavfi", "-i", "sine=frequency=330:duration=2", "-ac", "2")
OXV_MEDIA(toneNoMark, "tone.m4a", "-f", "lavfi", "-i", "sine=frequency=330:duration=2", "-c:a", "aac")
OXV_MEDIA(indexedFull, "indexed-full.mp4", "-f", "lavfi", "-i", NumberedSource(4), "-c:v", "libx264", "-g", "25",
          "-movflags", "+faststart")

const std::string& PlayerMedia::videoInMp3Folder() const
{
    static const std::string path = [this] {
        std::filesystem::create_directories(folder() + "/x.mp3");
        const std::string p = folder() + "/x.mp3/clip.mp4";
        // Calling numberedAvi() here makes the AVI source first; it is then re-encoded to H.264
        // into the folder named like a sound file.
        EXPECT_TRUE(RunFfmpeg({"-i", numberedAvi(), "-c:v", "libx264", p}));
        return p;
    }();
    return path;
}

const std::string& PlayerMedia::zeroBytes() const
{
    static const std::string path = [this] {
        const std::string p = folder() + "/empty.mp4";
        // Opening the stream creates the file, or truncates an existing one, to zero bytes.
        std::ofstream(p, std::ios::binary).flush();
        return p;
    }();
    return path;
}

const std::string& PlayerMedia::randomBytes() const
{
    static const std::string path = [this] {
        const std::string p = folder() + "/noise.avi";
        // The fixed seed gives the same noise on every run.
        std::mt19937 random(7);
        std::vector<char> noise(64 * 1024);
        for (char& c : noise)
            c = static_cast<char>(random());
        std::ofstream(p, std::ios::binary).write(noise.data(), static_cast<std::streamsize>(noise.size()));
        return p;
    }();
    return path;
}

const std::string& PlayerMedia::truncated() const
{
    static const std::string path = [this] {
        const std::string p = folder() + "/truncated.mp4";
        CopyPrefix(numbered(), p, 0.4);
        return p;
    }();
    return path;
}

const std::string& PlayerMedia::truncatedIndexed() const
{
    static const std::string path = [this] {
        const std::string p = folder() + "/truncated-indexed.mp4";
        // indexedFull was made with +faststart, which puts the index at the start of the file, so
        // the cut keeps the index but loses the later data.
        CopyPrefix(indexedFull(), p, 0.6);
        return p;
    }();
    return path;
}

const std::vector<std::pair<std::string, std::string>>& PlayerMedia::pixelFormats() const
{
    static const std::vector<std::pair<std::string, std::string>> files = [this] {
        const struct {
            const char* format;
            const char* codec;
            const char* extension;
        } formats[] = {
            {"yuv444p", "ffv1", "mkv"},         {"gray", "ffv1", "mkv"},
            {"rgb24", "png", "mov"},            {"yuyv422", "rawvideo", "avi"},
            {"bgr0", "ffv1", "mkv"},            {"yuv422p", "mpeg2video", "mkv"},
            {"yuv422p10le", "prores", "mov"},
        };
        std::vector<std::pair<std::string, std::string>> made;
        for (const auto& f : formats) {
            const std::string p = folder() + "/numbered-" + f.format + "." + f.extension;
            EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", NumberedSource(2), "-c:v", f.codec, "-pix_fmt", f.format, p}))
                << f.format;
            // The pair is added even when the encode failed; the failure is reported above.
            made.emplace_back(f.format, p);
        }
        return made;
    }();
    return files;
}

const std::string& PlayerMedia::red() const
{
    static const std::string path = SolidPicture(folder() + "/red.png", QColor(255, 0, 0));
    return path;
}

const std::string& PlayerMedia::blue() const
{
    static const std::string path = SolidPicture(folder() + "/blue.png", QColor(0, 0, 255));
    return path;
}

const PlayerMedia& Media()
{
    static const PlayerMedia media;
    return media;
}

int FrameNumberAt(const QImage& image, int x, int y)
{
    int number = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Each bar is sampled at its middle column (x + 8k + 4) and at row y + 24, the middle of a
        // 48-row frame. A grey level above 200 is a set bit and 55 or below a clear one. Anything
        // between returns -1, which marks a blurred or misplaced frame. For example, white at bars
        // 0 and 2 gives 5.
        const int grey = qGray(image.pixel(x + 8 * bit + 4, y + 24));
        if (grey > 200)
            number |= 1 << bit;
        else if (grey > 55)
            return -1;
    }
    return number;
}

}  // namespace playertest
