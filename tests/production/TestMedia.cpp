/*
 * Builds the shared test media on first use and hands the same paths to every later caller. Two 2
 * s clips and a 20 s tone come from the installed ffmpeg. Two 64 × 48 pictures come from QImage.
 */
#include "tests/production/TestMedia.h"

#include "tests/production/MovieProbe.h"
#include "tests/support/TestEnvironment.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace prodtest {

const TestMedia& Media()
{
    // The static initialiser runs once per process, so every test shares one folder of media.
    static const TestMedia media = [] {
        TestMedia m;
        m.folder = testenv::MakeTempSubdir("media");
        m.videoA = m.folder + "/video a.mp4";  // a space in the name on purpose
        m.videoB = m.folder + "/videob.mp4";
        m.blue = m.folder + "/blue.png";
        m.red = m.folder + "/red.png";
        m.music = m.folder + "/music.wav";
        // Each run is quiet, overwrites any earlier file with "-y", and must exit with 0.
        const auto make = [](const std::vector<std::string>& args) {
            std::vector<std::string> all{"-v", "error", "-y"};
            all.insert(all.end(), args.begin(), args.end());
            EXPECT_EQ(movieprobe::RunProgram("ffmpeg", all), 0);
        };
        // "-shortest" ends the file when the shorter of picture and tone ends; both are 2 s here.
        make({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
              "sine=frequency=440:duration=2", "-c:v", "mpeg4", "-q:v", "2", "-c:a", "aac", "-shortest", m.videoA});
        make({"-f", "lavfi", "-i", "smptebars=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
              "sine=frequency=660:duration=2", "-c:v", "mpeg4", "-q:v", "2", "-c:a", "aac", "-shortest", m.videoB});
        // Two channels, 20 s: long enough for any timeline in these tests.
        make({"-f", "lavfi", "-i", "sine=frequency=330:duration=20", "-ac", "2", m.music});
        QImage blue(64, 48, QImage::Format_RGB888);
        blue.fill(QColor(0, 0, 255));
        blue.save(QString::fromStdString(m.blue));
        QImage red(64, 48, QImage::Format_RGB888);
        red.fill(QColor(255, 0, 0));
        red.save(QString::fromStdString(m.red));
        return m;
    }();
    return media;
}

}  // namespace prodtest
