/*
 * Checks the pure path helpers in TemporaryNames. These cover splitting a path into stem and
 * extension at the file name's last dot, replacing the extension with the one a file type calls
 * for, and placing program files under the writable folder.
 */
#include "production/TemporaryNames.h"

#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace TemporaryNames;

TEST(TemporaryNames, StemAndExtensionSplitAtTheLastDotOfTheFileName)
{
    EXPECT_EQ(Stem("/m/film.mp4"), "/m/film");
    EXPECT_EQ(Extension("/m/film.mp4"), ".mp4");
    EXPECT_EQ(Stem("/m/a.b.c"), "/m/a.b");
    // A dot in a folder name is not an extension.
    EXPECT_EQ(Stem("/m.d/film"), "/m.d/film");
    EXPECT_EQ(Extension("/m.d/film"), "");
    EXPECT_FALSE(HasExtension("/m.d/film"));
    EXPECT_TRUE(HasExtension("film.mp4"));
}

TEST(TemporaryNames, FinalNameTakesTheFileTypesExtension)
{
    EXPECT_EQ(FinalName("/m/trip.mp4", "avi"), "/m/trip.avi");
    // The "ipodmp4" type still ends in ".mp4".
    EXPECT_EQ(FinalName("/m/trip.mp4", "ipodmp4"), "/m/trip.mp4");
    EXPECT_EQ(FinalName("/m/trip.mp4", "mp4"), "/m/trip.mp4");
}

TEST(TemporaryNames, ProgramFilesGoToTheWritableFolder)
{
    const std::string writable = ProgramFolder::WritablePath();
    // Only the file name is kept, with its own extension, and ".bmp" is appended after it.
    EXPECT_EQ(VideoThumbPath("/v/clip one.avi"), writable + "/videothumb/clip one.avi.bmp");
}

}  // namespace
