// Audio items show the waveform of their own sound file when it is a WAV the
// reader takes, and the fixed "phrase.wav" otherwise; the readers are kept
// between paints.
#include "model/AudioMediaPart.h"
#include "model/WaveFile.h"
#include "model/WaveformCache.h"
#include "platform/ProgramFolder.h"
#include "tests/model/TimelineFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace modeltest {
namespace {

namespace fs = std::filesystem;

constexpr COLORREF kSurface = RGB(255, 255, 255);
constexpr COLORREF kWave = CWaveFile::kWaveformColour;

void PutU16(std::vector<char>& b, std::uint16_t v)
{
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::vector<char>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A mono 16-bit WAV of 8000 samples: `loudFirst` makes the first half loud
// and the second half silent, else the other way round.
std::vector<char> HalfLoudWav(bool loudFirst)
{
    constexpr std::uint32_t kSamples = 8000;
    std::vector<char> b;
    for (char c : std::string("RIFF"))
        b.push_back(c);
    PutU32(b, 36 + kSamples * 2);
    for (char c : std::string("WAVEfmt "))
        b.push_back(c);
    PutU32(b, 16);
    PutU16(b, 1);
    PutU16(b, 1);
    PutU32(b, 8000);
    PutU32(b, 16000);
    PutU16(b, 2);
    PutU16(b, 16);
    for (char c : std::string("data"))
        b.push_back(c);
    PutU32(b, kSamples * 2);
    for (std::uint32_t i = 0; i < kSamples; ++i)
        PutU16(b, (i < kSamples / 2) == loudFirst ? 20000 : 0);
    return b;
}

void WriteFile(const std::string& path, const std::vector<char>& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::string& path, const std::string& text)
{
    WriteFile(path, std::vector<char>(text.begin(), text.end()));
}

// A RIFF/WAVE header and a whole format chunk, but no "data" chunk.
std::string NoDataChunk()
{
    std::vector<char> b = HalfLoudWav(true);
    b.resize(36 + 16);
    std::memcpy(b.data() + 36, "dat4", 4);
    return {b.begin(), b.end()};
}

std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Which columns of an area hold waveform pixels in every row, and which in none.
struct Columns {
    std::vector<int> full, empty;
};

Columns ColumnsOf(CDC& dc, const RECT& area)
{
    Columns c;
    for (int x = area.left; x < area.right; ++x) {
        int painted = 0;
        for (int y = area.top; y < area.bottom; ++y)
            painted += dc.GetPixel(x, y) == kWave;
        if (painted == area.Height())
            c.full.push_back(x);
        else if (painted == 0)
            c.empty.push_back(x);
    }
    return c;
}

int WavePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == ToQColor(kWave).rgb();
    return n;
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int x = from; x < to; ++x)
        v.push_back(x);
    return v;
}

class AudioWaveform : public TimelineTest {
protected:
    void SetUp() override { CWaveformCache::Shared().Clear(); }
    void TearDown() override { CWaveformCache::Shared().Clear(); }

    // One audio item from x 20 to 320 on Audio1; the rendered timeline.
    QImage Render(const std::string& media)
    {
        CTimeLineZone local;
        for (const auto& t : SurfaceLayout())
            local.SetTrackRect(t.type, t.rect);
        CTimeLineZonePart& track = *local.Track(TrackType::Audio1);
        track.AddItem(media, "", MediaKind::Audio, {20, track.TrackRect().top, 320, track.TrackRect().bottom});
        CMemoryBitmap bmp(kSurfaceWidth, 495, kSurface);
        local.DrawAll(bmp.DC());
        return bmp.Image().copy();
    }

    // The waveform rectangle of that item: the picture box's corner to the
    // frame's width less two, 53 pixels high.
    static constexpr RECT kWaveRect{22, 228, 318, 281};
    const std::string dir = testenv::MakeTempSubdir("waveforms");
};

TEST_F(AudioWaveform, AnItemShowsTheShapeOfItsOwnWav)
{
    const std::string path = dir + "/loud then silent.wav";
    WriteFile(path, HalfLoudWav(true));
    QImage image = Render(path);
    CDC dc(image);
    // 8000 samples in 296 columns step by 27: samples 0 to 3996 (columns 22
    // to 170) are loud and reach the top; from 4023 on they are silent. The
    // label lies over the upper rows, so the rows below it are looked at.
    const Columns c = ColumnsOf(dc, {kWaveRect.left, 250, kWaveRect.right, kWaveRect.bottom});
    EXPECT_EQ(c.full, Range(22, 171));
    EXPECT_EQ(c.empty, Range(171, 318));
    // Full height: from the bottom row up to the top, whose row the line's end leaves out.
    EXPECT_EQ(dc.GetPixel(30, kWaveRect.bottom), kWave);
    EXPECT_EQ(dc.GetPixel(30, kWaveRect.top + 1), kWave);
    EXPECT_NE(dc.GetPixel(30, kWaveRect.top), kWave);

    // The other way round draws the mirror shape: the picture is the file's.
    const std::string other = dir + "/silent then loud.wav";
    WriteFile(other, HalfLoudWav(false));
    QImage image2 = Render(other);
    CDC dc2(image2);
    const Columns c2 = ColumnsOf(dc2, {kWaveRect.left, 250, kWaveRect.right, kWaveRect.bottom});
    EXPECT_EQ(c2.empty, Range(22, 171));
    EXPECT_EQ(c2.full, Range(171, 318));
}

TEST_F(AudioWaveform, WhatTheReaderRefusesOrCannotFindShowsThePhraseWaveform)
{
    // The reference: an item whose own file is a copy of "phrase.wav", with the
    // same label as every case below.
    const std::string copy = dir + "/copy/holiday.wav";
    WriteFile(copy, ReadFile(ProgramFolder::DataFile("phrase.wav")));
    const QImage reference = Render(copy);
    ASSERT_GT(WavePixels(reference), kWaveRect.Width());
    struct Case {
        const char* name;
        std::string path;
        std::string content;  // not written when empty
    } cases[] = {
        {"missing", dir + "/missing/holiday.wav", ""},
        {"mp3", dir + "/mp3/holiday.mp3", "ID3" + std::string(400, 'x')},
        {"not a wave", dir + "/junk/holiday.wav", "RIFF1234WAVEjunk"},
        {"no data", dir + "/nodata/holiday.wav", NoDataChunk()},
    };
    for (const Case& c : cases) {
        if (!c.content.empty())
            WriteFile(c.path, c.content);
        EXPECT_EQ(Render(c.path), reference) << c.name;
    }
    // The phrase waveform is not the generated file's.
    const std::string own = dir + "/own/holiday.wav";
    WriteFile(own, HalfLoudWav(true));
    EXPECT_NE(Render(own), reference);
}

TEST_F(AudioWaveform, WithoutPhraseWavARefusedFileLeavesTheFrameAndLabel)
{
    const std::string program = ProgramFolder::Path();
    const std::string writable = ProgramFolder::WritablePath();
    ProgramFolder::OverrideForTesting(testenv::MakeTempSubdir("no-phrase"), writable);
    const QImage image = Render(dir + "/nowhere/holiday.mp3");
    ProgramFolder::OverrideForTesting(program, writable);
    EXPECT_EQ(WavePixels(image), 0);
}

// The cache on its own, drawing into a small bitmap.
class WaveformCacheTest : public ::testing::Test {
protected:
    bool Draw(CWaveformCache& cache, const std::string& path)
    {
        bmp.Image().fill(ToQColor(kSurface));
        return cache.Draw(path, bmp.DC(), {0, 0, 100, 30});
    }
    // Whether the left half of the drawing is the loud one.
    bool LoudFirst()
    {
        // A line runs from the bottom row up to the top row, left out.
        const Columns c = ColumnsOf(bmp.DC(), {0, 1, 100, 31});
        return !c.full.empty() && c.full.front() == 0;
    }
    std::string Wav(const std::string& name, bool loudFirst = true)
    {
        const std::string path = dir + "/" + name;
        WriteFile(path, HalfLoudWav(loudFirst));
        return path;
    }

    const std::string dir = testenv::MakeTempSubdir("cache");
    CMemoryBitmap bmp{120, 40, kSurface};
};

TEST_F(WaveformCacheTest, AFileIsReadOnceForManyPaints)
{
    CWaveformCache cache;
    const std::string path = Wav("once.wav");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Draw(cache, path));
        EXPECT_TRUE(LoudFirst());
    }
    EXPECT_EQ(cache.Loads(), 1u);
    // A refused file is remembered as refused.
    const std::string mp3 = dir + "/song.mp3";
    WriteFile(mp3, std::string(200, 'm'));
    EXPECT_FALSE(Draw(cache, mp3));
    EXPECT_FALSE(Draw(cache, mp3));
    EXPECT_EQ(cache.Loads(), 2u);
    EXPECT_EQ(cache.Size(), 2u);
}

TEST_F(WaveformCacheTest, AChangedFileIsReadAgain)
{
    CWaveformCache cache;
    const std::string path = Wav("changing.wav", true);
    ASSERT_TRUE(Draw(cache, path));
    EXPECT_TRUE(LoudFirst());
    const auto then = fs::last_write_time(path);

    // Rewritten in place, same size, a later time.
    WriteFile(path, HalfLoudWav(false));
    fs::last_write_time(path, then + std::chrono::seconds(5));
    ASSERT_TRUE(Draw(cache, path));
    EXPECT_FALSE(LoudFirst());
    EXPECT_EQ(cache.Loads(), 2u);

    // Replaced by another file of the same size and time (as an extraction
    // renames its finished file over the old one).
    const std::string replacement = Wav("replacement.wav", true);
    fs::last_write_time(replacement, fs::last_write_time(path));
    fs::rename(replacement, path);
    ASSERT_TRUE(Draw(cache, path));
    EXPECT_TRUE(LoudFirst());

    // Grown into something the reader refuses.
    WriteFile(path, std::string(100, 'x'));
    EXPECT_FALSE(Draw(cache, path));
}

TEST_F(WaveformCacheTest, AFileThatAppearsLaterIsDrawnAndOneThatGoesIsForgotten)
{
    CWaveformCache cache;
    const std::string path = dir + "/extracted later.wav";
    EXPECT_FALSE(Draw(cache, path));
    EXPECT_EQ(cache.Size(), 0u);
    Wav("extracted later.wav");
    EXPECT_TRUE(Draw(cache, path));
    EXPECT_EQ(cache.Size(), 1u);
    fs::remove(path);
    EXPECT_FALSE(Draw(cache, path));
    EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(WaveformCacheTest, TheCacheKeepsOnlyTheMostRecentlyDrawnFiles)
{
    CWaveformCache cache(3);
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(Wav(std::string("f").append(std::to_string(i)).append(".wav")));
    for (const std::string& p : paths)
        ASSERT_TRUE(Draw(cache, p));
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_EQ(cache.Loads(), 5u);
    ASSERT_TRUE(Draw(cache, paths[4]));  // kept
    EXPECT_EQ(cache.Loads(), 5u);
    ASSERT_TRUE(Draw(cache, paths[0]));  // let go, read again
    EXPECT_EQ(cache.Loads(), 6u);
    EXPECT_EQ(cache.Size(), 3u);
}

}  // namespace
}  // namespace modeltest
