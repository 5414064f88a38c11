/*
 * Checks that MakeSilentAudio writes a 44-byte WAV header and then only zero bytes, for several
 * lengths, and returns -1 when the path cannot be written. ReadAll loads the whole output file,
 * and U32 reads the header's little-endian fields from it. The sizes expected are 44,100 stereo
 * 16-bit frames a second, 4 bytes each.
 */
#include "hushtone/Hushtone.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<unsigned char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at)
{
    // The top byte is widened before its shift by 24: promoted to int, a byte of 128 or more
    // shifted that far would overflow.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(Hushtone, WritesSilenceOfTheAskedLength)
{
    // 30 ms is 44100 × 30 / 1000 = 1323 frames; 1 ms is 44.1 frames and expects 44, so the frame
    // count is truncated, not rounded.
    struct Case { unsigned long ms; std::uint32_t dataBytes; } cases[] = {
        {1000, 44100 * 4}, {0, 0}, {30, 1323 * 4}, {1, 44 * 4},
    };
    for (const auto& c : cases) {
        const std::string path = testenv::TempDir() + "/silence.wav";
        ASSERT_EQ(MakeSilentAudio(c.ms, path.c_str()), 0);
        const auto bytes = ReadAll(path);
        ASSERT_EQ(bytes.size(), 44u + c.dataBytes) << c.ms;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        EXPECT_EQ(U32(bytes, 4), 36 + c.dataBytes);
        EXPECT_EQ(U32(bytes, 24), 44100u);  // sample rate
        EXPECT_EQ(bytes[22], 2);            // stereo
        EXPECT_EQ(bytes[34], 16);           // bits per sample
        EXPECT_EQ(U32(bytes, 40), c.dataBytes);
        for (std::size_t i = 44; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], 0);
    }
}

TEST(Hushtone, ReportsFailure)
{
    EXPECT_EQ(MakeSilentAudio(100, (testenv::TempDir() + "/no/such/folder/x.wav").c_str()), -1);
    EXPECT_EQ(MakeSilentAudio(100, ""), -1);
    EXPECT_EQ(MakeSilentAudio(100, nullptr), -1);
}

}  // namespace
