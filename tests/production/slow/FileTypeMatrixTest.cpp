// Every file type at every wizard size (in its own aspect, and 640*480 at
// both) and at the lowest and highest frame rates: slow, run by `make test-slow`.
#include "production/FileTypeChoices.h"
#include "production/FrameSizeText.h"
#include "tests/production/FileTypeExport.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Case = std::tuple<std::string_view, std::string_view, int>;

class FileTypeMatrixTest : public ::testing::TestWithParam<Case> {};

TEST_P(FileTypeMatrixTest, ExportsAMovieThatDecodesWithoutError)
{
    const auto& [code, size, fps] = GetParam();
    // Each size in its own shape; 640*480 at 16:9 makes 640*360, whose 360
    // lines RealVideo 1.0 refused.
    const auto frame = ParseFrameSizeText(std::string(size));
    ASSERT_TRUE(frame);
    for (const char* aspect : {"4:3", "16:9"}) {
        if (!SizeHasAspect(*frame, *ParseAspectText(aspect)) && std::string(size) != "640*480")
            continue;
        SCOPED_TRACE(aspect);
        const auto outcome = prodtest::ExportSmallProject(std::string(code), std::string(size), fps, aspect);
        ASSERT_TRUE(outcome.done) << outcome.message;
        EXPECT_TRUE(outcome.decodesCleanly) << outcome.decodeErrors;
        EXPECT_TRUE(outcome.hasVideo);
        EXPECT_TRUE(outcome.hasAudio);
        EXPECT_NEAR(outcome.durationSeconds, 3.0, 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, FileTypeMatrixTest,
    ::testing::Combine(::testing::ValuesIn(prodtest::FileTypeCodes()), ::testing::ValuesIn(FrameSizeChoices),
                       ::testing::Values(kFirstFrameRateChoice, kLastFrameRateChoice)),
    [](const auto& info) {
        std::string size(std::get<1>(info.param));
        size[size.find('*')] = 'x';
        return std::string(std::get<0>(info.param)) + "_" + size + "_" + std::to_string(std::get<2>(info.param));
    });

}  // namespace
