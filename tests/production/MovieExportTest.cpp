/*
 * These tests cover two things. The first is how ParseMovieExportArguments turns a command line
 * into export options, or into an error text. The second is how MovieExportMode turns failures
 * into exit statuses. A successful parse yields an object whose fields hold the project path,
 * movie name, folder, file type code, size and aspect texts and the frame rate. A refused line
 * yields a false result and a reason. MovieExportMode writes nothing to its normal output when it
 * fails. It returns 2 for arguments it cannot parse and 1 when the project or the target folder is
 * not usable.
 */
#include "production/MovieExport.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Only the project and the name are given, so every other field must come from the parser's
// defaults.
TEST(MovieExportArguments, DefaultsAreTheWizards)
{
    std::string error;
    const auto options = ParseMovieExportArguments({"p.oxvan", "--name", "trip"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->projectPath, "p.oxvan");
    EXPECT_EQ(options->name, "trip");
    EXPECT_EQ(options->folder, ".");
    EXPECT_EQ(options->fileTypeCode, "wmv");
    EXPECT_EQ(options->sizeText, "320*240");
    EXPECT_EQ(options->aspectText, "4:3");
    EXPECT_EQ(options->fps, 12);
}

TEST(MovieExportArguments, EveryChoiceIsRead)
{
    std::string error;
    // Options and the single bare argument, the project path, may come in any order. Here the path
    // sits between the options.
    const auto options = ParseMovieExportArguments({"--to", "/m", "--type", "ipodmp4", "p.oxvan", "--size",
                                                    "640*480", "--aspect", "16:9", "--fps", "25", "--name", "x"},
                                                   &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->folder, "/m");
    EXPECT_EQ(options->fileTypeCode, "ipodmp4");
    EXPECT_EQ(options->sizeText, "640*480");
    EXPECT_EQ(options->aspectText, "16:9");
    EXPECT_EQ(options->fps, 25);
}

TEST(MovieExportArguments, EveryWizardFileTypeIsAccepted)
{
    // The list of codes holds exactly twelve entries, and each one must parse on its own. A
    // failing code is printed with the failure.
    EXPECT_EQ(MovieExportFileTypeCodes().size(), 12u);
    for (const auto& code : MovieExportFileTypeCodes())
        EXPECT_TRUE(ParseMovieExportArguments({"p.oxvan", "--name", "n", "--type", code}, nullptr)) << code;
}

// A refused argument list paired with a fragment that its error text must contain.
struct BadCase {
    std::vector<std::string> args;
    const char* reason;
};

class MovieExportBadArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(MovieExportBadArguments, AreRefusedWithAReason)
{
    std::string error;
    EXPECT_FALSE(ParseMovieExportArguments(GetParam().args, &error));
    // Only a substring is matched, so the reason may be worded around the key phrase.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// "MP4" shows that codes are case-sensitive, and "ipod" that a prefix of a known code is not
// enough. "321*240" fails on the odd width, "12.5" shows the rate must be a whole number, and a
// trailing "--fps" has no value to read.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovieExportBadArguments,
    ::testing::Values(BadCase{{"--name", "n"}, "no project"}, BadCase{{"p.oxvan"}, "no movie name"},
                      BadCase{{"p.oxvan", "--name", ""}, "no movie name"},
                      BadCase{{"p.oxvan", "--name", "a/b"}, "must not contain"},
                      BadCase{{"p.oxvan", "--name", "n", "--type", "MP4"}, "unknown file type"},
                      BadCase{{"p.oxvan", "--name", "n", "--type", "ipod"}, "unknown file type"},
                      BadCase{{"p.oxvan", "--name", "n", "--size", "320x240"}, "width*height"},
                      BadCase{{"p.oxvan", "--name", "n", "--size", "321*240"}, "even"},
                      BadCase{{"p.oxvan", "--name", "n", "--aspect", "1:1"}, "4:3 or 16:9"},
                      BadCase{{"p.oxvan", "--name", "n", "--fps", "0"}, "frame rate"},
                      BadCase{{"p.oxvan", "--name", "n", "--fps", "12.5"}, "frame rate"},
                      BadCase{{"p.oxvan", "--name", "n", "--fps"}, "needs a value"},
                      BadCase{{"p.oxvan", "--name", "n", "--colour", "red"}, "unknown option"},
                      BadCase{{"a.oxvan", "b.oxvan", "--name", "n"}, "more than one project"}));

TEST(MovieExportMode, BadArgumentsPrintTheUsageAndFail)
{
    std::ostringstream out, err;
    // "--name" with no value is a parse failure. It gives status 2 and the usage text on the error
    // stream.
    EXPECT_EQ(MovieExportMode({"--name"}, out, err), 2);
    EXPECT_NE(err.str().find("Usage: oxv+ --export"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

TEST(MovieExportMode, AProjectThatCannotBeReadFails)
{
    const std::string folder = testenv::MakeTempSubdir("export-missing");
    std::ostringstream out, err;
    // The arguments parse, but the project file does not exist, which gives status 1.
    EXPECT_EQ(MovieExportMode({folder + "/none.oxvan", "--name", "n", "--to", folder}, out, err), 1);
    EXPECT_NE(err.str().find("cannot read the project"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST(MovieExportMode, AFolderThatDoesNotExistFails)
{
    std::ostringstream out, err;
    // The project file is missing here as well, yet the expected message is about the folder.
    EXPECT_EQ(MovieExportMode({"p.oxvan", "--name", "n", "--to", testenv::TempDir() + "/no/such"}, out, err), 1);
    EXPECT_NE(err.str().find("does not exist"), std::string::npos) << err.str();
}

}  // namespace
