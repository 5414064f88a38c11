#include "preview/MediaDecoder.h"
#include "tests/preview/PlayerTestMedia.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Widths whose rows of 24-bit pixels are not a multiple of the scaler's
// vector blocks (a portrait phone video is 360 wide): the decoded picture is
// the one the tool itself gives, row for row, with nothing written beside it.
TEST(MediaDecoder, PicturesOfEveryWidthAreLaidRowForRow)
{
    for (const int width : {360, 202, 640}) {
        SCOPED_TRACE(width);
        const std::string folder = testenv::MakeTempSubdir("decoder-" + std::to_string(width));
        const std::string clip = folder + "/clip.mp4", raw = folder + "/frame.bgr";
        const std::string source = "testsrc2=s=" + std::to_string(width) + "x48:r=25:d=0.2";
        ASSERT_TRUE(playertest::RunFfmpeg({"-f", "lavfi", "-i", source, "-c:v", "libx264", "-pix_fmt", "yuv444p",
                                           "-qp", "0", clip}));
        ASSERT_TRUE(playertest::RunFfmpeg(
            {"-i", clip, "-frames:v", "1", "-pix_fmt", "bgr24", "-f", "rawvideo", raw}));
        std::ifstream in(raw, std::ios::binary);
        const std::vector<char> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(width) * 48 * 3);

        CMediaDecoder decoder;
        ASSERT_TRUE(decoder.Open(clip));
        CMediaDecoder::Item item = decoder.Next();
        while (item != CMediaDecoder::Item::Video && item != CMediaDecoder::Item::End)
            item = decoder.Next();
        ASSERT_EQ(item, CMediaDecoder::Item::Video);
        const CxImage* picture = decoder.Picture();
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->GetWidth(), width);
        int worst = 0;
        for (int y = 0; y < 48; ++y) {
            const std::uint8_t* row = picture->RowFromTop(y);
            for (int x = 0; x < width * 3; ++x)
                worst = std::max(worst, std::abs(int(row[x]) - int(std::uint8_t(expected[y * width * 3 + x]))));
        }
        // The two conversions round differently by a level or two, never more.
        EXPECT_LE(worst, 4);
    }
}

}  // namespace
