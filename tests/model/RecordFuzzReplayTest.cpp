// Replays the seeds and the kept corpus of the fuzzers of the project file and
// of its title, collection and extension records, and the inputs that once
// made them fail, through the same steps as the fuzzers (under the sanitizers
// in the sanitizer build).
#include "tests/fuzz/ProjectFileReplay.h"
#include "tests/fuzz/RecordReplay.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The files of the folders that exist (a fuzzer without findings has no
// regression folder).
std::vector<fs::path> FilesIn(std::initializer_list<const char*> folders)
{
    std::vector<fs::path> files;
    for (const char* folder : folders) {
        const fs::path path = fs::path(testenv::SourceDir()) / folder;
        if (!fs::is_directory(path))
            continue;
        for (const auto& entry : fs::directory_iterator(path))
            if (entry.is_regular_file() && entry.path().filename() != "README")
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RecordFuzzer {
    const char* name;
    std::initializer_list<const char*> folders;
    std::function<bool(std::span<const std::uint8_t>)> replay;
};

}  // namespace

TEST(RecordFuzzReplay, EveryKeptInputReadsBackAsItWasRead)
{
    const RecordFuzzer fuzzers[] = {
        {"title record",
         {"tests/fuzz/title-seeds", "tests/fuzz/corpus/title_record", "tests/fuzz/title-regressions"},
         ReplayTitleRecord},
        {"collection record",
         {"tests/fuzz/collection-seeds", "tests/fuzz/corpus/collection_record", "tests/fuzz/collection-regressions"},
         ReplayCollectionRecord},
        {"extension record",
         {"tests/fuzz/extension-seeds", "tests/fuzz/corpus/extension_record", "tests/fuzz/extension-regressions"},
         ReplayExtensionRecord},
    };
    for (const RecordFuzzer& fuzzer : fuzzers) {
        SCOPED_TRACE(fuzzer.name);
        const auto files = FilesIn(fuzzer.folders);
        ASSERT_FALSE(files.empty());
        for (const auto& file : files) {
            SCOPED_TRACE(file.filename().string());
            EXPECT_TRUE(fuzzer.replay(ReadAll(file)));
        }
    }
}

TEST(RecordFuzzReplay, TheProjectFileCorpusSavesAgain)
{
    for (const auto& file : FilesIn({"tests/fuzz/corpus/project_file"})) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_TRUE(ReplayProjectFile(ReadAll(file)).savesAgain);
    }
}
