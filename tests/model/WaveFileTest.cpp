/*
 * Builds small WAVE files byte by byte from a WavSpec, writes them to a temporary folder and opens
 * them with CWaveFile. The tests check which error each malformed header raises, where the samples
 * are found, and what DrawWaveform paints into a memory bitmap. Open maps each exception type to
 * an Outcome, so a whole table of cases can be checked in one loop.
 */
#include "model/WaveFile.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies exactly four characters, so every tag passed in must be at least four characters long.
void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
// Little-endian, low byte first: 0x1234 is written as 0x34, 0x12.
void PutU16(Bytes& b, std::uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); }
void PutU32(Bytes& b, std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF); }

// The defaults give a well-formed mono 16-bit file, so each case changes only the fields it breaks
// or varies.
struct WavSpec {
    const char* riff = "RIFF";
    const char* wave = "WAVE";
    const char* fmt = "fmt ";
    // Values above 16 are padded with zero bytes after the standard fields, which moves the data
    // chunk later in the file.
    std::uint32_t fmtBody = 16;
    std::uint16_t channels = 1;
    std::uint16_t bits = 16;
    Bytes between;  // chunks between the format and the data chunk
    const char* data = "data";
    Bytes samples;
    std::int64_t declaredSize = -1;  // -1: the real size
};

Bytes Build(const WavSpec& s)
{
    Bytes b;
    PutTag(b, s.riff);
    PutU32(b, 0);
    PutTag(b, s.wave);
    PutTag(b, s.fmt);
    PutU32(b, s.fmtBody);
    PutU16(b, 1);
    PutU16(b, s.channels);
    // The sample rate is 8000, and byte rate and block align follow from it: for 2 channels of 16
    // bits that is 8000 * 2 * 16 / 8 = 32000 and 4.
    PutU32(b, 8000);
    PutU32(b, 8000u * s.channels * s.bits / 8);
    PutU16(b, static_cast<std::uint16_t>(s.channels * s.bits / 8));
    PutU16(b, s.bits);
    for (std::uint32_t i = 16; i < s.fmtBody; ++i)
        b.push_back(0);
    b.insert(b.end(), s.between.begin(), s.between.end());
    PutTag(b, s.data);
    PutU32(b, s.declaredSize < 0 ? static_cast<std::uint32_t>(s.samples.size())
                                 : static_cast<std::uint32_t>(s.declaredSize));
    b.insert(b.end(), s.samples.begin(), s.samples.end());
    // The RIFF size counts everything after its own 8 bytes: a mono file with three 16-bit samples
    // is 44 + 6 = 50 bytes, giving 42.
    const std::uint32_t riffSize = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &riffSize, 4);
    return b;
}

std::string Write(const Bytes& bytes, const std::string& name)
{
    // Static, so one subfolder is shared by every file written here; case names must therefore
    // differ or files overwrite each other.
    static const std::string dir = testenv::MakeTempSubdir("wave");
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

Bytes Samples16(std::initializer_list<std::int16_t> values)
{
    Bytes b;
    for (std::int16_t v : values)
        PutU16(b, static_cast<std::uint16_t>(v));
    return b;
}

// A 20-byte LIST chunk whose size of 12 covers INFO plus an empty ISFT sub-chunk, which a reader
// has to skip to reach the data chunk.
Bytes ListChunk()
{
    Bytes b;
    PutTag(b, "LIST");
    PutU32(b, 12);
    PutTag(b, "INFO");
    PutTag(b, "ISFT");
    PutU32(b, 0);
    return b;
}

enum class Outcome { Ok, File, Riff, Wave, Fmt, Data };

// The CWaveFile is built only for its checks; any exception type not listed here escapes and fails
// the test.
Outcome Open(const std::string& path)
{
    try {
        CWaveFile wave(path);
        return Outcome::Ok;
    } catch (const WaveErrors::FileOperation&) {
        return Outcome::File;
    } catch (const WaveErrors::RiffDoesntMatch&) {
        return Outcome::Riff;
    } catch (const WaveErrors::WaveDoesntMatch&) {
        return Outcome::Wave;
    } catch (const WaveErrors::FmtDoesntMatch&) {
        return Outcome::Fmt;
    } catch (const WaveErrors::DataDoesntMatch&) {
        return Outcome::Data;
    }
}

// Each broken case also damages a later field, so the expected Outcome shows that the earliest
// check wins; riff.wav breaks both RIFF and WAVE yet must report Riff.
TEST(WaveFile, ChecksRunInTheirOrder)
{
    auto spec = [](auto change) {
        WavSpec s;
        s.samples = Samples16({1, 2, 3});
        change(s);
        return Build(s);
    };
    // Truncated inputs: two bytes fail at RIFF, ten at WAVE, sixteen with no format body report
    // Data, and an empty file reports a file error.
    struct Case { const char* name; Bytes bytes; Outcome want; } cases[] = {
        {"good.wav", spec([](WavSpec&) {}), Outcome::Ok},
        {"riff.wav", spec([](WavSpec& s) { s.riff = "RIFX"; s.wave = "XXXX"; }), Outcome::Riff},
        {"wave.wav", spec([](WavSpec& s) { s.wave = "AVI "; s.fmt = "junk"; }), Outcome::Wave},
        {"fmt.wav", spec([](WavSpec& s) { s.fmt = "fmt_"; s.data = "nope"; }), Outcome::Fmt},
        {"data.wav", spec([](WavSpec& s) { s.data = "dat4"; }), Outcome::Data},
        {"list.wav", spec([](WavSpec& s) { s.between = ListChunk(); }), Outcome::Ok},
        {"longfmt.wav", spec([](WavSpec& s) { s.fmtBody = 18; }), Outcome::Ok},
        {"short.wav", Bytes{'R', 'I'}, Outcome::Riff},
        {"riffonly.wav", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A'}, Outcome::Wave},
        {"headeronly.wav", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '},
         Outcome::Data},
        {"empty.wav", Bytes{}, Outcome::File},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Open(Write(c.bytes, c.name)), c.want) << c.name;
    EXPECT_EQ(Open(testenv::TempDir() + "/no such file.wav"), Outcome::File);
}

// Offsets are the 12-byte RIFF header, the 8-byte format chunk header, its body and the 8-byte
// data header: 12 + 8 + 16 + 8 = 44, plus 20 for LIST gives 64, and an 18-byte body gives 46.
TEST(WaveFile, FindsTheSamplesAfterOtherChunks)
{
    struct Case { const char* name; Bytes between; std::uint32_t fmtBody; std::size_t offset; } cases[] = {
        {"plain.wav", {}, 16, 44},
        {"withlist.wav", ListChunk(), 16, 64},
        {"fmt18.wav", {}, 18, 46},
    };
    for (const auto& c : cases) {
        WavSpec s;
        s.between = c.between;
        s.fmtBody = c.fmtBody;
        s.channels = 2;
        s.samples = Samples16({5, 6});
        CWaveFile wave(Write(Build(s), c.name));
        EXPECT_EQ(wave.DataOffset(), c.offset) << c.name;
        EXPECT_EQ(wave.Channels(), 2);
        EXPECT_EQ(wave.BitsPerSample(), 16);
        EXPECT_EQ(wave.DeclaredDataSize(), 4u);
    }
}

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Columns of the bitmap that carry any waveform pixel.
int PaintedColumns(CDC& dc)
{
    int columns = 0;
    for (int x = 0; x < dc.Width(); ++x)
        for (int y = 0; y < dc.Height(); ++y)
            if (dc.GetPixel(x, y) == CWaveFile::kWaveformColour) {
                ++columns;
                break;
            }
    return columns;
}

TEST(WaveFile, EightBitSilenceDrawsFullHeightLines)
{
    WavSpec s;
    s.bits = 8;
    s.samples = Bytes(400, 128);
    CWaveFile wave(Write(Build(s), "silence8.wav"));
    CMemoryBitmap bmp(60, 40, kWhite);
    EXPECT_EQ(wave.DrawWaveform(bmp.DC(), {10, 5, 50, 35}, 0), 1);
    // Step 400 / 40 = 10: columns 10 .. 48, each from the bottom up to the top.
    for (int x = 10; x < 49; ++x) {
        EXPECT_EQ(bmp.DC().GetPixel(x, 35), CWaveFile::kWaveformColour) << x;
        EXPECT_EQ(bmp.DC().GetPixel(x, 6), CWaveFile::kWaveformColour) << x;
        // Row 5 is the rectangle's top edge and stays white, so each line ends one pixel below it.
        EXPECT_EQ(bmp.DC().GetPixel(x, 5), kWhite) << x;
    }
    EXPECT_EQ(bmp.DC().GetPixel(49, 20), kWhite);
    EXPECT_EQ(bmp.DC().GetPixel(9, 20), kWhite);
}

// SelectPen returns the pen it replaces, so the call after drawing reveals whether DrawWaveform
// put the caller's pen back.
TEST(WaveFile, DrawingRestoresThePen)
{
    WavSpec s;
    s.samples = Samples16({100, 200, 300, 400});
    CWaveFile wave(Write(Build(s), "pen.wav"));
    CMemoryBitmap bmp(20, 20, kWhite);
    const Pen before{PenStyle::Dot, 1, RGB(1, 2, 3)};
    bmp.DC().SelectPen(before);
    wave.DrawWaveform(bmp.DC(), {0, 0, 2, 20});
    EXPECT_EQ(bmp.DC().SelectPen({}), before);
}

TEST(WaveFile, TwoChannelsDrawAboveAndBelowTheMiddle)
{
    WavSpec s;
    s.channels = 2;
    Bytes samples;
    for (int i = 0; i < 20; ++i) {
        // Each frame holds 1000 for one channel and 500 for the other, and the expected pixels
        // show them drawn up from row 20 and down from it.
        const Bytes pair = Samples16({1000, 500});
        samples.insert(samples.end(), pair.begin(), pair.end());
    }
    s.samples = samples;
    CWaveFile wave(Write(Build(s), "stereo.wav"));
    CMemoryBitmap bmp(20, 50, kWhite);
    wave.DrawWaveform(bmp.DC(), {0, 0, 10, 40});
    // Step 40 / 10 = 4; peak 1000, scale 20 / 1000: up 20 pixels, down 10.
    const COLORREF w = CWaveFile::kWaveformColour;
    EXPECT_EQ(bmp.DC().GetPixel(0, 20), w);
    EXPECT_EQ(bmp.DC().GetPixel(0, 1), w);
    EXPECT_EQ(bmp.DC().GetPixel(0, 0), kWhite);
    EXPECT_EQ(bmp.DC().GetPixel(0, 29), w);
    EXPECT_EQ(bmp.DC().GetPixel(0, 30), kWhite);
    EXPECT_EQ(PaintedColumns(bmp.DC()), 9);
}

// With three channels the call still returns 1 but paints nothing.
TEST(WaveFile, ThreeChannelsDrawNothing)
{
    WavSpec s;
    s.channels = 3;
    s.samples = Samples16({100, 100, 100, 100, 100, 100, 100, 100, 100});
    CWaveFile wave(Write(Build(s), "three.wav"));
    CMemoryBitmap bmp(20, 20, kWhite);
    EXPECT_EQ(wave.DrawWaveform(bmp.DC(), {0, 0, 3, 20}), 1);
    EXPECT_EQ(PaintedColumns(bmp.DC()), 0);
}

TEST(WaveFile, FewerSamplesThanColumnsDrawOneSamplePerColumn)
{
    WavSpec s;
    s.samples = Samples16({10, 20, 30, 40, 50});
    CWaveFile wave(Write(Build(s), "few.wav"));
    CMemoryBitmap bmp(120, 30, kWhite);
    wave.DrawWaveform(bmp.DC(), {0, 0, 100, 30});
    // Step 1 instead of 0: samples 0 to 3 (the loop stops one step short).
    EXPECT_EQ(PaintedColumns(bmp.DC()), 4);
}

// Neither a file with no samples nor a rectangle of zero width (left and right both 10) may paint
// a pixel.
TEST(WaveFile, NoSamplesOrNoWidthDrawNothing)
{
    WavSpec s;
    CWaveFile empty(Write(Build(s), "nosamples.wav"));
    CMemoryBitmap bmp(40, 30, kWhite);
    empty.DrawWaveform(bmp.DC(), {0, 0, 30, 30});
    s.samples = Samples16({10, 20, 30});
    CWaveFile some(Write(Build(s), "some.wav"));
    some.DrawWaveform(bmp.DC(), {10, 0, 10, 30});
    EXPECT_EQ(PaintedColumns(bmp.DC()), 0);
}

// The file holds only 11 samples, 22 bytes, after the data header; drawing reads just those, and
// 11 samples across 20 columns paint 10, as in the few-samples case.
TEST(WaveFile, ADataChunkClaimingMoreThanTheFileIsReadAsFarAsTheFileGoes)
{
    WavSpec s;
    s.samples = Samples16({100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100});
    s.declaredSize = 1000000;
    CWaveFile wave(Write(Build(s), "truncated.wav"));
    EXPECT_EQ(wave.DeclaredDataSize(), 1000000u);
    EXPECT_EQ(wave.AvailableDataSize(), 22u);
    CMemoryBitmap bmp(40, 30, kWhite);
    wave.DrawWaveform(bmp.DC(), {0, 0, 20, 30});
    EXPECT_EQ(PaintedColumns(bmp.DC()), 10);
}

// Three 16-bit samples make 1.5 stereo frames while the header claims 8 bytes against the 6
// present, so only whole pairs may be read.
TEST(WaveFile, TwoChannelsNeverReadAPairPastTheEnd)
{
    WavSpec s;
    s.channels = 2;
    s.samples = Samples16({100, 100, 100});  // an odd sample count
    s.declaredSize = 8;
    CWaveFile wave(Write(Build(s), "oddpair.wav"));
    CMemoryBitmap bmp(40, 30, kWhite);
    wave.DrawWaveform(bmp.DC(), {0, 0, 30, 30});
    EXPECT_EQ(PaintedColumns(bmp.DC()), 2);
}

TEST(WaveFile, TheShippedPhraseIsAMonoSixteenBitWave)
{
    CWaveFile wave(testenv::SourceDir() + "/res/data/phrase.wav");
    EXPECT_EQ(wave.Channels(), 1);
    EXPECT_EQ(wave.BitsPerSample(), 16);
    EXPECT_GT(wave.AvailableDataSize(), 1000u);
}

}  // namespace

namespace {

// Large negative samples, down to -32768, must stay inside the rectangle in mono and stereo alike;
// the bottom row 40 counts as inside, but column 15 does not.
TEST(WaveFile, LinesStayInsideTheRectangle)
{
    WavSpec mono;
    mono.samples = Samples16({-3000, 1000, -32768, 1000, 500, -200, 1000, 1000, 1000});
    WavSpec stereo = mono;
    stereo.channels = 2;
    stereo.samples = Samples16({1000, -30000, -30000, 1000, 500, 500, 1000, 1000, 1000, 1000});
    for (const auto& [name, spec] : {std::pair{"negmono.wav", mono}, std::pair{"negstereo.wav", stereo}}) {
        CWaveFile wave(Write(Build(spec), name));
        CMemoryBitmap bmp(30, 60, kWhite);
        wave.DrawWaveform(bmp.DC(), {5, 20, 15, 40});
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 30; ++x)
                if (bmp.DC().GetPixel(x, y) == CWaveFile::kWaveformColour) {
                    EXPECT_TRUE(x >= 5 && x < 15 && y >= 20 && y <= 40) << name << " " << x << "," << y;
                }
        EXPECT_GT(PaintedColumns(bmp.DC()), 0) << name;
    }
}

}  // namespace
