/*
 * Tests the command-line movie export. The first part calls ParseMovieExportArguments and
 * MovieExportMode in process and checks the defaults, every accepted option and a table of refused
 * argument lists, each with the words its error must contain. The second part saves small projects
 * with the model classes and runs the built program as child processes with no display. It checks
 * standard output and error, exit statuses, the files left in the folder and, through ffprobe, the
 * length of the movie. The last test sends signals during a long conversion and looks through
 * /proc to see that the tools the export started end with it.
 */
#include "shell/ExportMode.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(MovieExportArguments, DefaultsAreTheWizards)
{
    std::string error;
    // Only a project and a name are given, so every other field must come out as its default.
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
    // Options and the positional project path may come in any order.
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

TEST(MovieExportArguments, OverwriteIsAskedForByName)
{
    // nullptr for the error text is accepted; the result is dereferenced, so both argument lists
    // must parse.
    EXPECT_FALSE(ParseMovieExportArguments({"p.oxvan", "--name", "n"}, nullptr)->overwrite);
    EXPECT_TRUE(ParseMovieExportArguments({"p.oxvan", "--overwrite", "--name", "n"}, nullptr)->overwrite);
}

TEST(MovieExportArguments, EveryWizardFileTypeIsAccepted)
{
    // The count is fixed at 12 so that adding or dropping a type shows up here; each code must
    // then parse.
    EXPECT_EQ(MovieExportFileTypeCodes().size(), 12u);
    for (const auto& code : MovieExportFileTypeCodes())
        EXPECT_TRUE(ParseMovieExportArguments({"p.oxvan", "--name", "n", "--type", code}, nullptr)) << code;
}

// One refused argument list, and a fragment that must appear in the error text.
struct BadCase {
    std::vector<std::string> args;
    const char* reason;
};

class MovieExportBadArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(MovieExportBadArguments, AreRefusedWithAReason)
{
    std::string error;
    EXPECT_FALSE(ParseMovieExportArguments(GetParam().args, &error));
    // Matching a fragment rather than the whole message lets the wording around it change.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Type codes are case-sensitive ("MP4") and a prefix of a code ("ipod") is refused; a size must
// use '*', be even, and have a width of at most 8192; a height too large to read gives the format
// message; fps must be a whole number above 0.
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
    // Exit status 2 marks bad usage: the usage text goes to the error stream and nothing goes to
    // standard output.
    EXPECT_EQ(MovieExportMode({"--name"}, out, err), 2);
    EXPECT_NE(err.str().find("Usage: oxv+ --export"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

TEST(MovieExportMode, AProjectThatCannotBeReadFails)
{
    const std::string folder = testenv::MakeTempSubdir("export-missing");
    std::ostringstream out, err;
    // Exit status 1 marks arguments that parsed but a run that failed, here because the project
    // file is missing.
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

#include <QBuffer>
#include <QImage>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace {

namespace fs = std::filesystem;

// status stays -1 when Finish gets no normal exit from the child.
struct ExportRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Prepends --export and starts the built program with no display; it returns without waiting, so
// two exports can run side by side.
std::unique_ptr<testproc::Child> StartExport(const QStringList& args)
{
    auto process = std::make_unique<testproc::Child>();
    std::vector<std::string> all{"--export"};
    for (const QString& a : args)
        all.push_back(a.toStdString());
    EXPECT_TRUE(process->Start(ProgramFolder::DataFile("oxv+"), all, testproc::Environment::WithoutDisplay()));
    return process;
}

ExportRun Finish(testproc::Child& process)
{
    ExportRun run;
    // Waits up to three minutes; on a timeout or a negative exit code the run keeps status -1 and
    // empty streams.
    if (!process.Wait(180000) || process.ExitCode() < 0)
        return run;
    run.status = process.ExitCode();
    run.out = process.Out();
    run.err = process.Err();
    return run;
}

double Duration(const std::string& path)
{
    const testproc::Result probe =
        testproc::Run("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path}, {}, 60000);
    // ffprobe prints the container duration in seconds; empty or unreadable output gives 0.0,
    // which then fails the nearness checks.
    return QByteArray::fromStdString(probe.out).trimmed().toDouble();
}

std::vector<std::string> Contents(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Sorted so folder listings can be compared as vectors whatever order the directory returns.
    std::sort(names.begin(), names.end());
    return names;
}

// A project of one picture of `ms` on the Video track.
void SavePictureProject(const std::string& project, const std::string& picture, QColor colour, int64_t ms)
{
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(colour);
    // The picture is written first because the project refers to it by its path.
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    CTimeLineZone timeline;
    LayOutTracks(timeline, 800, 495);
    ASSERT_NE(timeline.AddMedia(picture, picture, MediaKind::Picture, {0, 60}, ms), nullptr);
    CSubjectFileManager files;
    // SaveProject reports success as 1; on failure LastError gives the reason.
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
    // Standard output carries only the movie path and a newline, so a script can read it.
    EXPECT_EQ(run.out, folder + "/clip.flv\n");
    std::istringstream lines(run.err);
    // Each error line must be a bare percentage such as 42%.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+%"))) << line;
    // Afterwards the folder holds only the movie, the picture and the project.
    EXPECT_EQ(Contents(folder), (std::vector<std::string>{"clip.flv", "red.png", "title.oxvan"}));
    // A one-second picture must give a movie between 0.8 and 1.2 seconds long.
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
    // Both exports start before either is waited for, so they run at the same time in one folder;
    // each must get its own length, 1 and 2 seconds.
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

// Runs the program with arguments as bytes (names that are not UTF-8 stay
// as they are); standard output and error go to files.
ExportRun RunBytes(const std::vector<std::string>& args)
{
    testproc::Child child;
    ExportRun run;
    // Unlike Finish, a child that is still running after three minutes is killed, and a crash is
    // reported as 128 plus the signal, as shells do.
    if (!child.Start(ProgramFolder::DataFile("oxv+"), args, testproc::Environment::WithoutDisplay()))
        return run;
    if (!child.Wait(180000))
        child.Kill();
    run.status = child.Crashed() ? 128 + child.KilledBy() : child.ExitCode();
    run.out = child.Out();
    run.err = child.Err();
    return run;
}

TEST(ExportExecutable, AnExistingMovieStaysUnlessOverwriteIsGiven)
{
    const std::string folder = testenv::MakeTempSubdir("export-existing");
    ASSERT_NO_FATAL_FAILURE(SavePictureProject(folder + "/p.oxvan", folder + "/red.png", Qt::red, 1000));
    // These 20 bytes of text stand for an existing movie; the size check below shows they were
    // left untouched.
    std::ofstream(folder + "/clip.mp4") << "the user's own movie";
    const std::vector<std::string> args = {"--export", folder + "/p.oxvan", "--to", folder, "--name", "clip",
                                           "--type", "mp4", "--size", "160*120"};
    ExportRun run = RunBytes(args);
    EXPECT_EQ(run.status, 1);
    // The refusal is a single exact line naming the file and the option that would replace it.
    EXPECT_EQ(run.err, "oxv+: " + folder + "/clip.mp4 exists already; give --overwrite to replace it\n");
    EXPECT_EQ(fs::file_size(folder + "/clip.mp4"), 20u);
    std::vector<std::string> withOverwrite = args;
    withOverwrite.push_back("--overwrite");
    // With --overwrite the same run replaces it with a real one-second movie.
    run = RunBytes(withOverwrite);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(Duration(folder + "/clip.mp4"), 1.0, 0.2);
}

TEST(ExportExecutable, NamesThatAreNotUtf8WorkFromTheCommandLineAndFromTheProject)
{
    const std::string folder = testenv::MakeTempSubdir("export-bytes");
    // The shared temporary folder is removed through Qt, which cannot name
    // files whose names are not UTF-8: this test removes its own.
    struct RemovedAtEnd {
        std::string folder;
        ~RemovedAtEnd()
        {
            std::error_code ec;
            // Errors go into ec so that the destructor cannot throw.
            fs::remove_all(folder, ec);
        }
    } cleanup{folder};
    // The escaped bytes make both names invalid as UTF-8.
    const std::string picture = folder + "/pic\xff.png";
    const std::string project = folder + "/proj\xe9.oxvan";
    {
        // Written through the bytes of its name.
        QImage image(64, 48, QImage::Format_RGB888);
        image.fill(Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        // The PNG is encoded into memory and written with std::ofstream, which passes the name's
        // bytes through unchanged.
        std::ofstream(picture, std::ios::binary).write(png.constData(), png.size());
        CTimeLineZone timeline;
        LayOutTracks(timeline, 800, 495);
        ASSERT_NE(timeline.AddMedia(picture, picture, MediaKind::Picture, {0, 60}, 1000), nullptr);
        CSubjectFileManager files;
        ASSERT_EQ(files.SaveProject(ToUtf16(project), timeline), 1) << files.LastError();
    }
    // --info, --export and --preview must all accept these byte names, given both on the command
    // line and as stored in the project.
    const ExportRun info = RunBytes({"--info", project});
    EXPECT_EQ(info.status, 0) << info.err;
    const ExportRun exported =
        RunBytes({"--export", project, "--to", folder, "--name", "m\xe9", "--type", "mp4", "--size", "160*120"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, folder + "/m\xe9.mp4\n");
    EXPECT_TRUE(fs::exists(folder + "/m\xe9.mp4"));
    // --preview at 500 ms writes a file named from --out with -500.png appended.
    const ExportRun preview = RunBytes({"--preview", project, "--at", "500", "--out", folder + "/frame\xfe"});
    EXPECT_EQ(preview.status, 0) << preview.err;
    QImage frame;
    std::ifstream in(folder + "/frame\xfe-500.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The frame is read through ifstream and loadFromData, so the byte name never passes through a
    // QString.
    ASSERT_TRUE(frame.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "PNG"));
    // The centre pixel must be green, showing that the picture itself was found and drawn.
    const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_GT(middle.green(), 200);
    EXPECT_LT(middle.red(), 60);
}

TEST(ExportExecutable, MissingMediaAndUnknownTransitionsAreSaidNotLeftOut)
{
    const std::string folder = testenv::MakeTempSubdir("export-missing");
    ASSERT_NO_FATAL_FAILURE(SavePictureProject(folder + "/p.oxvan", folder + "/red.png", Qt::red, 1000));
    // The picture is deleted after saving, so the project refers to a missing file.
    fs::remove(folder + "/red.png");
    const ExportRun preview = RunBytes({"--preview", folder + "/p.oxvan", "--at", "500", "--out", folder + "/f"});
    // Preview fails with status 1 and one line naming the missing file, and writes no frame.
    EXPECT_EQ(preview.status, 1);
    EXPECT_EQ(preview.err, "oxv+: " + folder + "/red.png does not exist\n");
    EXPECT_FALSE(fs::exists(folder + "/f-500.png"));
    const ExportRun exported = RunBytes({"--export", folder + "/p.oxvan", "--to", folder, "--name", "m"});
    EXPECT_EQ(exported.status, 1);
    EXPECT_NE(exported.err.find("The movie could not be made: " + folder + "/red.png does not exist."),
              std::string::npos)
        << exported.err;
    // Without --type the export uses its wmv default, so m.wmv is the file that must not appear.
    EXPECT_FALSE(fs::exists(folder + "/m.wmv"));
}

// A clip of `seconds` made with the installed tool (long enough for an export
// to be stopped in the middle).
std::string MakeClip(const std::string& folder, int seconds)
{
    const std::string clip = folder + "/long.mp4";
    const testproc::Result tool =
        testproc::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=320x240:rate=25:duration=" + std::to_string(seconds), "-c:v", "mpeg4",
                                 clip});
    EXPECT_EQ(tool.status, 0) << tool.err;
    return clip;
}

void SaveClipProject(const std::string& project, const std::string& clip, int64_t ms)
{
    CTimeLineZone timeline;
    LayOutTracks(timeline, 800, 495);
    // Same as SavePictureProject, except that the clip is added as video lasting ms milliseconds.
    ASSERT_NE(timeline.AddMedia(clip, clip, MediaKind::Video, {0, 60}, ms), nullptr);
    CSubjectFileManager files;
    ASSERT_EQ(files.SaveProject(ToUtf16(project), timeline), 1) << files.LastError();
}

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    // Scans /proc, skips entries whose names are not all digits, and reads the PPid line of each
    // status file; a process that ends during the scan gives an empty stream and is skipped.
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        std::ifstream status(e.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("PPid:", 0) == 0 && std::stol(line.substr(5)) == parent)
                children.push_back(pid_t(std::stol(name)));
    }
    return children;
}

bool Ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto paren = text.rfind(')');
    // True when the stat file is gone or empty, or when its state field is Z; searching for the
    // last ')' steps over a command name that may hold spaces or parentheses, and the state letter
    // sits two characters after it.
    return text.empty() || (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z');
}

TEST(ExportExecutable, AStoppedOrKilledExportLeavesNoToolAndNoFiles)
{
    const std::string folder = testenv::MakeTempSubdir("export-stopped");
    // A 120-second clip in a 120000 ms project keeps the export busy long enough to be
    // interrupted.
    const std::string clip = MakeClip(folder, 120);
    ASSERT_NO_FATAL_FAILURE(SaveClipProject(folder + "/p.oxvan", clip, 120000));
    const QString to = QString::fromStdString(folder);
    // SIGTERM and SIGINT must let the export exit normally with 128 plus the signal; SIGKILL
    // cannot be caught, so only the signal is checked for it.
    for (const int signal : {SIGTERM, SIGINT, SIGKILL}) {
        SCOPED_TRACE(signal);
        auto process = StartExport({to + "/p.oxvan", "--to", to, "--name", "m", "--type", "avi", "--size",
                                    "640*480", "--fps", "25"});
        const pid_t pid = process->Pid();
        ASSERT_GT(pid, 0);
        // Stopped while the tool converts the clip.
        std::vector<pid_t> tools;
        // Polls up to 3000 times at 10 ms, about 30 seconds, until the export has a child process.
        for (int i = 0; i < 3000 && tools.empty(); ++i) {
            tools = ChildrenOf(pid);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(tools.empty()) << "no tool was started";
        ::kill(pid, signal);
        ASSERT_TRUE(process->Wait(60000));
        if (signal == SIGKILL) {
            EXPECT_EQ(process->KilledBy(), SIGKILL);
        } else {
            EXPECT_FALSE(process->Crashed());
            EXPECT_EQ(process->ExitCode(), 128 + signal) << process->Err();
        }
        for (const pid_t tool : tools) {
            bool ended = false;
            // Each tool gets up to 500 × 10 ms, about 5 seconds, to disappear or become a zombie.
            for (int i = 0; i < 500 && !(ended = Ended(tool)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(ended) << "the tool " << tool << " outlived the export";
        }
        // A killed export gets no chance to clean up, so the folder check applies only to the
        // caught signals.
        if (signal != SIGKILL) {
            EXPECT_EQ(Contents(folder), (std::vector<std::string>{"long.mp4", "p.oxvan"}));
        }
    }
    // The killed export's work goes with the next production in the folder.
    SavePictureProject(folder + "/q.oxvan", folder + "/red.png", Qt::red, 1000);
    const ExportRun run = Finish(*StartExport({to + "/q.oxvan", "--to", to, "--name", "q", "--type", "mp4", "--size",
                                              "160*120"}));
    EXPECT_EQ(run.status, 0) << run.err;
    // The listing after this run shows that nothing of the killed run is left, only the new movie
    // and its inputs.
    EXPECT_EQ(Contents(folder), (std::vector<std::string>{"long.mp4", "p.oxvan", "q.mp4", "q.oxvan", "red.png"}));
}

}  // namespace
