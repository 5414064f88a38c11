/*
 * Checks ConvertType2RGB24 on 32 x 16 frames: a 12-bit YV12 buffer of grey and of red chroma, a
 * packed 16-bit buffer read under the same subtype, and another subtype that returns 0 and leaves
 * the output as it was.
 */
#include "encoder/ConvertType2RGB24.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 16;

TEST(ConvertType2RGB24, ConvertsYv12OnlyAndKeepsTheSize)
{
    // Luma 180 with neutral chroma is a light grey; V high and U low is red.
    std::vector<unsigned char> grey(kWidth * kHeight * 3 / 2, 128);
    // The first width * height bytes (512 here) are the luma plane; the remaining 256 stay at
    // neutral 128.
    std::fill(grey.begin(), grey.begin() + kWidth * kHeight, 180);
    std::vector<unsigned char> rgb(kWidth * kHeight * 3, 0);
    EXPECT_EQ(ConvertType2RGB24(kMediaSubtypeYV12, 12, grey.data(), 0, rgb.data(), 0, kWidth, kHeight), 1);
    for (unsigned char v : rgb)
        ASSERT_NEAR(v, 192, 3);  // limited-range luma 180

    std::vector<unsigned char> red = grey;
    // V spans bytes 512 to 640, and U fills the rest up to 768.
    std::fill(red.begin() + kWidth * kHeight, red.begin() + kWidth * kHeight * 5 / 4, 240);  // V plane first
    std::fill(red.begin() + kWidth * kHeight * 5 / 4, red.end(), 90);                       // then U
    ASSERT_EQ(ConvertType2RGB24(kMediaSubtypeYV12, 12, red.data(), 0, rgb.data(), 0, kWidth, kHeight), 1);
    EXPECT_GT(rgb[0], 250);
    EXPECT_LT(rgb[1], rgb[0]);

    ReelcastGuid other = kMediaSubtypeYV12;
    other.Data1 = 0x32595559;  // YUY2
    std::vector<unsigned char> untouched(kWidth * kHeight * 3, 7);
    // Only the subtype differs from the converted cases, and that alone makes the call return 0.
    EXPECT_EQ(ConvertType2RGB24(other, 16, grey.data(), 0, untouched.data(), 0, kWidth, kHeight), 0);
    EXPECT_EQ(untouched, std::vector<unsigned char>(kWidth * kHeight * 3, 7));
}

TEST(ConvertType2RGB24, SixteenBitsReadOnePackedPlane)
{
    std::vector<unsigned char> packed(kWidth * kHeight * 2);
    // Two bytes per pixel, luma then chroma, with no separate planes.
    for (std::size_t i = 0; i < packed.size(); i += 2) {
        packed[i] = 100;      // Y
        packed[i + 1] = 128;  // U or V, neutral
    }
    std::vector<unsigned char> rgb(kWidth * kHeight * 3, 0);
    ASSERT_EQ(ConvertType2RGB24(kMediaSubtypeYV12, 16, packed.data(), 0, rgb.data(), 0, kWidth, kHeight), 1);
    for (unsigned char v : rgb)
        ASSERT_NEAR(v, 99, 3);
}

}  // namespace
