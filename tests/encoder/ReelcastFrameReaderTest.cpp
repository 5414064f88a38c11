/*
 * Tests CReelcastFrameReader, which opens a video scaled to a chosen size and gives the picture
 * shown at a time, and ReelcastVideoSeconds, which measures how long a file's pictures last. Both
 * use a two-second clip that the ffmpeg tool makes through mediaprobe::RunFfmpeg.
 */
#include "encoder/ReelcastFrameReader.h"
#include "encoder/ReelcastMediaInfo.h"
#include "tests/encoder/MediaProbe.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// One second of red, then one of blue, 64 x 48 at 25 fps.
std::string RedThenBlue()
{
    const std::string path = testenv::MakeTempSubdir("reader") + "/red then blue.mp4";
    // The space in the name reaches ffmpeg as it is because RunFfmpeg uses no shell.
    EXPECT_TRUE(mediaprobe::RunFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=64x48:r=25:d=1", "-f", "lavfi", "-i",
                                       "color=c=blue:s=64x48:r=25:d=1", "-filter_complex", "concat=n=2:v=1:a=0",
                                       "-c:v", "mpeg4", "-q:v", "2", path}));
    return path;
}

TEST(ReelcastFrameReader, GivesThePictureShownAtATimeScaledAndKeepsTheLastAfterTheEnd)
{
    const std::string path = RedThenBlue();
    CReelcastFrameReader reader;
    ASSERT_TRUE(reader.Open(path.c_str(), 32, 24));
    // 0.96 s is the start of the 25th red frame (24/25), 1.0 the first blue one, and 9.0 lies past
    // the end, where the last picture must be kept.
    for (const auto& [seconds, red] : {std::pair{0.0, true}, std::pair{0.96, true}, std::pair{1.0, false},
                                       std::pair{1.5, false}, std::pair{9.0, false}}) {
        const unsigned char* picture = reader.PictureAt(seconds);
        ASSERT_NE(picture, nullptr) << seconds;
        // Row 12, column 16 is the middle of the 32 by 24 picture.
        const unsigned char* middle = picture + (12 * 32 + 16) * 3;  // B, G, R
        EXPECT_EQ(middle[2] > 200, red) << seconds;
        EXPECT_EQ(middle[0] > 200, !red) << seconds;
    }
}

TEST(ReelcastFrameReader, AFileWithoutVideoIsRefused)
{
    CReelcastFrameReader reader;
    // These tests never write none.mp4, so Open fails and PictureAt then returns null.
    EXPECT_FALSE(reader.Open((testenv::TempDir() + "/none.mp4").c_str(), 32, 24));
    EXPECT_EQ(reader.PictureAt(0), nullptr);
}

TEST(ReelcastMediaInfo, VideoSecondsAreTheLengthOfThePictures)
{
    EXPECT_NEAR(ReelcastVideoSeconds(RedThenBlue().c_str()), 2.0, 0.001);
    // A missing file must give a negative length.
    EXPECT_LT(ReelcastVideoSeconds((testenv::TempDir() + "/none.mp4").c_str()), 0);
}

}  // namespace
