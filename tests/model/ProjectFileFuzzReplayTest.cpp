// Replays the inputs that once made the project file fuzzer fail, and its
// seeds, through the same steps as the fuzzer (under the sanitizers in the
// sanitizer build).
#include "tests/fuzz/ProjectFileReplay.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::filesystem::path> FilesIn(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(testenv::SourceDir() + "/" + folder))
        if (entry.is_regular_file() && entry.path().filename() != "README")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ProjectFileFuzzReplay, KeptFaultInputsAreHandled)
{
    const auto files = FilesIn("tests/model/fuzz-regressions");
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_TRUE(ReplayProjectFile(ReadAll(file)).savesAgain);
    }
}

TEST(ProjectFileFuzzReplay, SeedsLoadWhole)
{
    const auto files = FilesIn("tests/fuzz/seeds");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const ReplayResult result = ReplayProjectFile(ReadAll(file));
        EXPECT_TRUE(result.savesAgain);
        // "blocks" was saved with one damaged block on purpose.
        EXPECT_EQ(result.loaded, file.filename() == "blocks.oxvan" ? 0 : 1);
    }
}
