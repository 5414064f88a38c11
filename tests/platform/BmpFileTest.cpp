/*
 * Tests both forms of WriteBmpFile: one builds the 54-byte header from a width and height, the
 * other takes a caller's BITMAPINFOHEADER with a pixel buffer and its length. Each file is read
 * back and its header fields are checked at their fixed byte offsets.
 */
#include "platform/BmpFile.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Little-endian: bytes 0x36, 0, 0, 0 give 54.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(BmpFile, WritesHeadersAndTheFrameBytesUnchanged)
{
    const std::string path = testenv::MakeTempSubdir("bmp") + "/a.bmp";
    std::vector<uint8_t> frame(4 * 2 * 3);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i * 7);
    ASSERT_TRUE(WriteBmpFile(path, 4, 2, frame.data()));

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 54 + frame.size());
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // BMP layout: file size at 2, pixel offset at 10, info header size at 14, width at 18, height
    // at 22, planes at 26, bits per pixel at 28.
    EXPECT_EQ(Read32(bytes, 2), 54 + frame.size());
    EXPECT_EQ(Read32(bytes, 10), 54u);
    EXPECT_EQ(Read32(bytes, 14), 40u);
    EXPECT_EQ(Read32(bytes, 18), 4u);
    EXPECT_EQ(Read32(bytes, 22), 2u);
    EXPECT_EQ(bytes[26], 1);
    EXPECT_EQ(bytes[28], 24);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), bytes.begin() + 54));
}

TEST(BmpFile, RefusesAnEmptyFrameOrAFolderThatIsMissing)
{
    uint8_t pixel[3] = {};
    EXPECT_FALSE(WriteBmpFile(testenv::TempDir() + "/x.bmp", 0, 1, pixel));
    EXPECT_FALSE(WriteBmpFile(testenv::TempDir() + "/no/such/x.bmp", 1, 1, pixel));
}

TEST(BmpFile, KeepsTheGivenHeaderAndReplacesAWholeFileWithNothingLeftBeside)
{
    const std::string folder = testenv::MakeTempSubdir("bmp-header");
    const std::string path = folder + "/thumb.bmp";
    // Rows padded to four bytes, as pictures keep them, with their size.
    BITMAPINFOHEADER header;
    header.biWidth = 1;
    header.biHeight = 2;
    header.biSizeImage = 8;
    const std::vector<uint8_t> pixels{1, 2, 3, 0, 4, 5, 6, 0};
    {
        std::ofstream old(path, std::ios::binary);
        old << "an older, longer file that must not show through";
    }
    // Writing over a longer file must leave none of its old bytes, and the folder must then hold
    // only this one file.
    ASSERT_TRUE(WriteBmpFile(path, header, pixels.data(), pixels.size()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 54 + pixels.size());
    EXPECT_EQ(Read32(bytes, 2), 54 + pixels.size());
    EXPECT_EQ(Read32(bytes, 34), 8u);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bytes.begin() + 54));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

}  // namespace
