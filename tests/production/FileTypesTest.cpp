/*
 * Produces the small project in every wizard file type at 320*240 and 25 frames a second. Each
 * movie must finish, decode without error, hold video and audio, and last about three seconds.
 */
#include "tests/production/FileTypeExport.h"

#include <gtest/gtest.h>

namespace {

class FileTypesTest : public ::testing::TestWithParam<std::string_view> {};

TEST_P(FileTypesTest, ExportsAMovieThatDecodesWithoutError)
{
    const auto outcome = prodtest::ExportSmallProject(std::string(GetParam()), "320*240", 25);
    ASSERT_TRUE(outcome.done) << outcome.message;
    EXPECT_TRUE(outcome.decodesCleanly) << outcome.decodeErrors;
    EXPECT_TRUE(outcome.hasVideo);
    EXPECT_TRUE(outcome.hasAudio);
    // The project's clips end at 3000; the tolerance allows 0.4 seconds either way.
    EXPECT_NEAR(outcome.durationSeconds, 3.0, 0.4);
}

// Each instance is named by its file-type code.
INSTANTIATE_TEST_SUITE_P(EveryWizardType, FileTypesTest, ::testing::ValuesIn(prodtest::FileTypeCodes()),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
