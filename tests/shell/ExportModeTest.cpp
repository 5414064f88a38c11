#include "shell/ExportMode.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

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
    EXPECT_EQ(MovieExportFileTypeCodes().size(), 12u);
    for (const auto& code : MovieExportFileTypeCodes())
        EXPECT_TRUE(ParseMovieExportArguments({"p.oxvan", "--name", "n", "--type", code}, nullptr)) << code;
}

struct BadCase {
    std::vector<std::string> args;
    const char* reason;
};

class MovieExportBadArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(MovieExportBadArguments, AreRefusedWithAReason)
{
    std::string error;
    EXPECT_FALSE(ParseMovieExportArguments(GetParam().args, &error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovieExportBadArguments,
    ::testing::Values(BadCase{{"--name", "n"}, "no project"}, BadCase{{"p.oxvan"}, "no movie name"},
                      BadCase{{"p.oxvan", "--name", ""}, "no movie name"},
                      BadCase{{"p.oxvan", "--name", "a/b"}, "must not contain"},
                      BadCase{{"p.oxvan", "--name", "n", "--type", "MP4"}, "unknown file type"},
                      BadCase{{"p.oxvan", "--name", "n", "--type", "ipod"}, "unknown file type"},
                      BadCase{{"p.oxvan", "--name", "n", "--size", "320x240"}, "width*height"},
                      BadCase{{"p.oxvan", "--name", "n", "--size", "321*240"}, "even"},
                      BadCase{{"p.oxvan", "--name", "n", "--size", "8194*480"}, "at most 8192"},
                      BadCase{{"p.oxvan", "--name", "n", "--size", "640*99999999999"}, "width*height"},
                      BadCase{{"p.oxvan", "--name", "n", "--aspect", "1:1"}, "4:3 or 16:9"},
                      BadCase{{"p.oxvan", "--name", "n", "--fps", "0"}, "frame rate"},
                      BadCase{{"p.oxvan", "--name", "n", "--fps", "12.5"}, "frame rate"},
                      BadCase{{"p.oxvan", "--name", "n", "--fps"}, "needs a value"},
                      BadCase{{"p.oxvan", "--name", "n", "--colour", "red"}, "unknown option"},
                      BadCase{{"a.oxvan", "b.oxvan", "--name", "n"}, "more than one project"}));

TEST(MovieExportMode, BadArgumentsPrintTheUsageAndFail)
{
    std::ostringstream out, err;
    EXPECT_EQ(MovieExportMode({"--name"}, out, err), 2);
    EXPECT_NE(err.str().find("Usage: oxv+ --export"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

TEST(MovieExportMode, AProjectThatCannotBeReadFails)
{
    const std::string folder = testenv::MakeTempSubdir("export-missing");
    std::ostringstream out, err;
    EXPECT_EQ(MovieExportMode({folder + "/none.oxvan", "--name", "n", "--to", folder}, out, err), 1);
    EXPECT_NE(err.str().find("cannot read the project"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST(MovieExportMode, AFolderThatDoesNotExistFails)
{
    std::ostringstream out, err;
    EXPECT_EQ(MovieExportMode({"p.oxvan", "--name", "n", "--to", testenv::TempDir() + "/no/such"}, out, err), 1);
    EXPECT_NE(err.str().find("does not exist"), std::string::npos) << err.str();
}

}  // namespace

// The real executable, as a person runs it.
#include "model/MediaKind.h"
#include "model/SubjectFileManager.h"
#include "model/TimeLineZone.h"
#include "model/TrackLayout.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf16.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;

struct ExportRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::unique_ptr<QProcess> StartExport(const QStringList& args)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process->setProcessEnvironment(env);
    process->start(QString::fromStdString(ProgramFolder::DataFile("oxv+")), QStringList{"--export"} + args);
    return process;
}

ExportRun Finish(QProcess& process)
{
    ExportRun run;
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

double Duration(const std::string& path)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                            QString::fromStdString(path)});
    probe.waitForFinished(60000);
    return probe.readAllStandardOutput().trimmed().toDouble();
}

std::vector<std::string> Contents(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A project of one picture of `ms` on the Video track.
void SavePictureProject(const std::string& project, const std::string& picture, QColor colour, int64_t ms)
{
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    CTimeLineZone timeline;
    LayOutTracks(timeline, 800, 495);
    ASSERT_NE(timeline.AddMedia(picture, picture, MediaKind::Picture, {0, 60}, ms), nullptr);
    CSubjectFileManager files;
    ASSERT_EQ(files.SaveProject(ToUtf16(project), timeline), 1) << files.LastError();
}

TEST(ExportExecutable, PrintsOnlyProgressOnStandardErrorAndThePathOnStandardOutput)
{
    // FFmpeg's own words (format dumps, encoder statistics) go to converter.log.
    const std::string folder = testenv::MakeTempSubdir("export-exe");
    ASSERT_NO_FATAL_FAILURE(SavePictureProject(folder + "/title.oxvan", folder + "/red.png", Qt::red, 1000));
    auto process = StartExport({QString::fromStdString(folder + "/title.oxvan"), "--to",
                                QString::fromStdString(folder), "--name", "clip", "--type", "flv", "--size", "160*120",
                                "--fps", "12"});
    const ExportRun run = Finish(*process);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, folder + "/clip.flv\n");
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+%"))) << line;
    EXPECT_EQ(Contents(folder), (std::vector<std::string>{"clip.flv", "red.png", "title.oxvan"}));
    EXPECT_NEAR(Duration(folder + "/clip.flv"), 1.0, 0.2);
}

TEST(ExportExecutable, TwoExportsAtOnceBothMakeTheirOwnMovie)
{
    const std::string folder = testenv::MakeTempSubdir("export-twice");
    ASSERT_NO_FATAL_FAILURE(SavePictureProject(folder + "/one.oxvan", folder + "/red.png", Qt::red, 1000));
    ASSERT_NO_FATAL_FAILURE(SavePictureProject(folder + "/two.oxvan", folder + "/blue.png", Qt::blue, 2000));
    const QString to = QString::fromStdString(folder);
    auto first = StartExport({to + "/one.oxvan", "--to", to, "--name", "one", "--type", "mp4", "--size", "160*120",
                              "--fps", "25"});
    auto second = StartExport({to + "/two.oxvan", "--to", to, "--name", "two", "--type", "mp4", "--size", "160*120",
                               "--fps", "25"});
    const ExportRun a = Finish(*first);
    const ExportRun b = Finish(*second);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_NEAR(Duration(folder + "/one.mp4"), 1.0, 0.2);
    EXPECT_NEAR(Duration(folder + "/two.mp4"), 2.0, 0.2);
    EXPECT_EQ(Contents(folder),
              (std::vector<std::string>{"blue.png", "one.mp4", "one.oxvan", "red.png", "two.mp4", "two.oxvan"}));
}

}  // namespace
