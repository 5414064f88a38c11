/*
 * Implements the helpers declared in the header. The recording prompt stores each message as a
 * UTF-8 pair, and RunProgram starts a child process and returns its exit code. TestMedia builds
 * the shared media folder once per process, using ffmpeg for sound and video and Qt for pictures.
 * A failed generation step is reported as a test failure, but the paths are still returned.
 */
#include "tests/library/LibraryTestSupport.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace librarytest {

void RecordingPrompt::ShowMessage(const std::u16string& caption, const std::u16string& text)
{
    // Caption and text go through QString to UTF-8 and are appended in the order the messages were
    // shown.
    messages.emplace_back(QString::fromStdU16String(caption).toStdString(),
                          QString::fromStdU16String(text).toStdString());
}

int RunProgram(const std::string& program, const std::vector<std::string>& args)
{
    testproc::Child child;
    if (!child.Start(program, args))
        return -2;  // as QProcess::execute: the program could not be started
    child.Wait(-1);
    return child.ExitCode();
}

const Media& TestMedia()
{
    // A function-local static is initialised on the first call only (thread-safely, by the
    // language); later calls return the same paths without running ffmpeg again.
    static const Media media = [] {
        Media m;
        m.folder = testenv::MakeTempSubdir("library-media");
        const auto in = [&](const char* name) { return m.folder + "/" + name; };
        m.clip = in("clip.avi");
        m.bars = in("bars.avi");
        m.silent = in("silent.avi");
        m.song = in("song.mp3");
        m.realSong = in("song.rm");
        m.picture = in("sun.png");
        m.picture2 = in("sky.jpg");
        m.picture3 = in("leaf.bmp");
        m.notVideo = in("notes.avi");
        m.truncated = in("cut.mp4");
        m.emptyPicture = in("empty.png");
        m.emptyVideo = in("empty.avi");
        // Every call gets "-v error" to keep ffmpeg quiet and "-y" to overwrite files already
        // present; a nonzero exit fails the test without stopping it.
        const auto make = [](const std::vector<std::string>& args) {
            std::vector<std::string> all{"-v", "error", "-y"};
            all.insert(all.end(), args.begin(), args.end());
            EXPECT_EQ(RunProgram("ffmpeg", all), 0);
        };
        // The tone is a second input, and "-shortest" ends the output with the shorter stream.
        const std::vector<std::string> tone = {"-f", "lavfi", "-i", "sine=frequency=440:duration=4"};
        make({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", tone[0], tone[1], tone[2], tone[3],
              "-c:v", "mpeg4", "-c:a", "pcm_s16le", "-shortest", m.clip});
        make({"-f", "lavfi", "-i", "smptebars=size=160x120:rate=25:duration=4", tone[0], tone[1], tone[2], tone[3],
              "-c:v", "mpeg4", "-c:a", "pcm_s16le", "-shortest", m.bars});
        make({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-c:v", "mpeg4", m.silent});
        make({"-f", "lavfi", "-i", "sine=frequency=330:duration=2", "-c:a", "libmp3lame", m.song});
        // "-ar 8000 -ac 1" resamples the tone to 8 kHz mono before it reaches the real_144
        // encoder.
        make({"-f", "lavfi", "-i", "sine=frequency=330:duration=2", "-ar", "8000", "-ac", "1", "-c:a", "real_144",
              m.realSong});
        // whole.mp4 serves only as the source of the truncated file.
        const std::string mp4 = in("whole.mp4");
        make({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-c:v", "mpeg4", mp4});
        {
            std::ifstream whole(mp4, std::ios::binary);
            std::vector<char> head(2000);
            whole.read(head.data(), static_cast<std::streamsize>(head.size()));
            // gcount is the number of bytes actually read, so a source shorter than 2000 bytes is
            // copied whole, not padded.
            std::ofstream(m.truncated, std::ios::binary).write(head.data(), whole.gcount());
        }
        std::ofstream(m.notVideo) << "These are my notes, not a video.\n";
        // Opening and closing at once leaves a file of zero bytes.
        std::ofstream(m.emptyPicture, std::ios::binary).close();
        std::ofstream(m.emptyVideo, std::ios::binary).close();
        const auto picture = [](const std::string& path, QColor colour) {
            QImage image(64, 48, QImage::Format_RGB888);
            image.fill(colour);
            // QImage::save picks the format from the file's suffix, so the three pictures are PNG,
            // JPEG and BMP.
            EXPECT_TRUE(image.save(QString::fromStdString(path)));
        };
        picture(m.picture, QColor(255, 200, 0));
        picture(m.picture2, QColor(60, 140, 255));
        picture(m.picture3, QColor(40, 180, 60));
        return m;
    }();
    return media;
}

}  // namespace librarytest
