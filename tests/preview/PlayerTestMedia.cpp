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
    std::vector<std::string> all{"ffmpeg", "-nostdin", "-v", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

std::string NumberedSource(int seconds)
{
    return "color=c=black:s=64x48:r=25:d=" + std::to_string(seconds) +
           ",format=gray,geq=lum=if(bitand(N\\,pow(2\\,floor(X/8)))\\,255\\,0),format=yuv420p";
}

void CopyPrefix(const std::string& from, const std::string& to, double share)
{
    std::ifstream in(from, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(static_cast<std::size_t>(bytes.size() * share));
    std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

const PlayerMedia& Media()
{
    static const PlayerMedia media = [] {
        PlayerMedia m;
        m.folder = testenv::MakeTempSubdir("playermedia");
        m.numbered = m.folder + "/numbered.mp4";
        m.numberedAvi = m.folder + "/numbered.avi";
        m.shortClip = m.folder + "/short.mp4";
        m.tone = m.folder + "/tone.wav";
        m.toneNoMark = m.folder + "/tone.m4a";
        std::filesystem::create_directories(m.folder + "/x.mp3");
        m.videoInMp3Folder = m.folder + "/x.mp3/clip.mp4";
        m.zeroBytes = m.folder + "/empty.mp4";
        m.randomBytes = m.folder + "/noise.avi";
        m.truncated = m.folder + "/truncated.mp4";
        m.truncatedIndexed = m.folder + "/truncated-indexed.mp4";
        m.red = m.folder + "/red.png";
        m.blue = m.folder + "/blue.png";
        const std::string indexedFull = m.folder + "/indexed-full.mp4";

        EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", NumberedSource(6), "-f", "lavfi", "-i",
                               "sine=frequency=440:duration=6", "-c:v", "libx264", "-g", "25", "-keyint_min", "25", "-sc_threshold", "0", "-bf", "2", "-c:a",
                               "aac", "-shortest", m.numbered}));
        EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", NumberedSource(2), "-c:v", "mpeg4", "-q:v", "2", "-g", "25",
                               m.numberedAvi}));
        EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", NumberedSource(1), "-f", "lavfi", "-i",
                               "sine=frequency=440:duration=1", "-c:v", "libx264", "-g", "25", "-c:a", "aac",
                               "-shortest", m.shortClip}));
        EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=330:duration=2", "-ac", "2", m.tone}));
        EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=330:duration=2", "-c:a", "aac", m.toneNoMark}));
        EXPECT_TRUE(RunFfmpeg({"-i", m.numberedAvi, "-c:v", "libx264", m.videoInMp3Folder}));
        EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", NumberedSource(4), "-c:v", "libx264", "-g", "25", "-movflags",
                               "+faststart", indexedFull}));
        const struct {
            const char* format;
            const char* codec;
            const char* extension;
        } formats[] = {
            {"yuv444p", "ffv1", "mkv"}, {"gray", "ffv1", "mkv"}, {"rgb24", "png", "mov"},
            {"yuyv422", "rawvideo", "avi"}, {"bgr0", "ffv1", "mkv"}, {"yuv422p", "mpeg2video", "mkv"},
            {"yuv422p10le", "prores", "mov"},
        };
        for (const auto& f : formats) {
            const std::string path = m.folder + "/numbered-" + f.format + "." + f.extension;
            EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", NumberedSource(2), "-c:v", f.codec, "-pix_fmt", f.format,
                                   path}))
                << f.format;
            m.pixelFormats.emplace_back(f.format, path);
        }
        std::ofstream(m.zeroBytes, std::ios::binary).flush();
        {
            std::mt19937 random(7);
            std::vector<char> noise(64 * 1024);
            for (char& c : noise)
                c = static_cast<char>(random());
            std::ofstream(m.randomBytes, std::ios::binary).write(noise.data(), static_cast<std::streamsize>(noise.size()));
        }
        CopyPrefix(m.numbered, m.truncated, 0.4);
        CopyPrefix(indexedFull, m.truncatedIndexed, 0.6);
        QImage picture(32, 24, QImage::Format_RGB888);
        picture.fill(QColor(255, 0, 0));
        picture.save(QString::fromStdString(m.red));
        picture.fill(QColor(0, 0, 255));
        picture.save(QString::fromStdString(m.blue));
        return m;
    }();
    return media;
}

int FrameNumberAt(const QImage& image, int x, int y)
{
    int number = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int grey = qGray(image.pixel(x + 8 * bit + 4, y + 24));
        if (grey > 200)
            number |= 1 << bit;
        else if (grey > 55)
            return -1;
    }
    return number;
}

}  // namespace playertest
