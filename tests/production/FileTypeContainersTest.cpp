// The save-movie wizard's file types as the one-pass encoder writes them.
#include "production/FileTypeChoices.h"
#include "production/OnePassPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace OnePass;

TEST(FileTypeContainers, EveryChoiceOfTheWizardWritesItsContainer)
{
    // Each choice the wizard offers reaches the encoder as its container and
    // the options that container needs here; any other code makes no movie.
    struct Case { const char* code; std::vector<std::string> tail; } cases[] = {
        {"wmv", {"-f", "asf"}},        {"avi", {"-f", "avi"}},
        {"dat", {"-f", "vcd", "-r", "25"}},
        {"vob", {"-f", "dvd"}},        {"mov", {"-f", "mov"}},
        {"rm", {"-f", "rm", "-vcodec", "rv20"}},
        {"3gp", {"-f", "3gp", "-vcodec", "mpeg4", "-acodec", "aac"}},
        {"flv", {"-f", "flv"}},        {"psp", {"-f", "psp"}},
        {"ipodmp4", {"-f", "ipod"}},   {"mkv", {"-f", "matroska"}},
        {"mp4", {"-f", "mp4"}},
    };
    ASSERT_EQ(std::size(cases), FileTypeChoices.size());
    AudioPlan silent;
    silent.lengthSeconds = 1;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].code);
        EXPECT_EQ(FileTypeChoices[i].code, cases[i].code);
        const std::vector<std::string> args =
            EncoderArguments("/p/ffmpeg", {160, 120, 25, cases[i].code, "/w/movie", 0}, silent);
        std::vector<std::string> tail = cases[i].tail;
        tail.push_back("/w/movie");
        ASSERT_GE(args.size(), tail.size());
        EXPECT_EQ(std::vector<std::string>(args.end() - std::ptrdiff_t(tail.size()), args.end()), tail);
    }
    for (const char* code : {"ipod", "MP4", "Mkv", "", "mp4 ", "mpg", "asf", "matroska"})
        EXPECT_TRUE(EncoderArguments("/p/ffmpeg", {160, 120, 25, code, "/w/movie", 0}, silent).empty()) << code;
}

}  // namespace
