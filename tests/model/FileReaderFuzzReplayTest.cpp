// Replays the seeds of the WAV reader and recent-list fuzzers, and the inputs
// that once made them fail, through the same steps as the fuzzers (under the
// sanitizers in the sanitizer build); and the two faults they found, each
// with a small file of its own.
#include "tests/fuzz/RecentListReplay.h"
#include "tests/fuzz/WaveFileReplay.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::filesystem::path> FilesIn(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(testenv::SourceDir() + "/" + folder))
        if (entry.is_regular_file() && entry.path().filename() != "README")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutU32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A mono 16-bit WAVE of `samples` samples of value 1000.
Bytes MonoWave(std::uint32_t samples)
{
    Bytes b = {'R', 'I', 'F', 'F'};
    PutU32(b, 36 + samples * 2);
    for (char c : std::string("WAVEfmt "))
        b.push_back(static_cast<std::uint8_t>(c));
    PutU32(b, 16);
    for (std::uint8_t v : {1, 0, 1, 0, 0x40, 0x1f, 0, 0, 0x80, 0x3e, 0, 0, 2, 0, 16, 0})
        b.push_back(v);
    for (char c : std::string("data"))
        b.push_back(static_cast<std::uint8_t>(c));
    PutU32(b, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        b.insert(b.end(), {0xe8, 0x03});
    return b;
}

}  // namespace

TEST(WaveFileFuzzReplay, SeedsAndKeptInputsDrawInsideTheirRectangles)
{
    const std::string path = testenv::TempDir() + "/replay.wav";
    for (const char* folder : {"tests/fuzz/wave-seeds", "tests/fuzz/wave-regressions"}) {
        const auto files = FilesIn(folder);
        ASSERT_FALSE(files.empty()) << folder;
        for (const auto& file : files) {
            SCOPED_TRACE(file.filename().string());
            const WaveReplayResult result = ReplayWaveFile(ReadAll(file), path);
            EXPECT_TRUE(result.opened);
            EXPECT_TRUE(result.drawOk);
            EXPECT_TRUE(result.inRect);
        }
    }
}

TEST(WaveFileFuzzReplay, ManySamplesForTheWidthStopAtTheRightEdge)
{
    // 1000 samples in 300 columns step by 3: 333 lines, of which the last 33
    // used to land right of the rectangle.
    const std::string path = testenv::TempDir() + "/many.wav";
    {
        const Bytes bytes = MonoWave(1000);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    CWaveFile wave(path);
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(image);
        wave.DrawWaveform(dc, {0, 0, 300, 40});
    }
    int painted = 0;
    int rightmost = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ++painted;
                rightmost = std::max(rightmost, x);
                break;
            }
    EXPECT_EQ(painted, 300);
    EXPECT_EQ(rightmost, 299);
}

TEST(RecentListFuzzReplay, SeedsAndKeptInputsStayWithinTheListsLimits)
{
    const std::string stem = testenv::TempDir() + "/replay-recent";
    for (const char* folder : {"tests/fuzz/recent-seeds", "tests/fuzz/recent-regressions"}) {
        const auto files = FilesIn(folder);
        ASSERT_FALSE(files.empty()) << folder;
        for (const auto& file : files) {
            SCOPED_TRACE(file.filename().string());
            const RecentReplayResult result = ReplayRecentList(ReadAll(file), stem);
            EXPECT_TRUE(result.withinLimits);
            EXPECT_TRUE(result.savesAgain);
        }
    }
}

TEST(RecentListFuzzReplay, APathFillingItsWholeSlotSavesBackWhole)
{
    // A slot without a terminating zero is read as a 260-byte path; saving
    // used to cut it to 259 bytes, so the list named another file.
    const std::string dir = testenv::MakeTempSubdir("recent-full-slot");
    Bytes file = {'R', 'E', 'C', 'E', 'N', 'T', '$', '%'};
    PutU32(file, 260);
    PutU32(file, 1);
    const std::string path = "/" + std::string(258, 'p') + "z";
    file.insert(file.end(), path.begin(), path.end());
    std::ofstream(dir + "/in.bin", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                          static_cast<std::streamsize>(file.size()));
    CRecentFileManager list;
    ASSERT_EQ(list.Load(dir + "/in.bin"), 1);
    ASSERT_EQ(list.PathAt(0), path);
    ASSERT_EQ(list.Save(dir + "/out.bin"), 1);
    EXPECT_EQ(ReadAll(dir + "/out.bin"), file);
}
