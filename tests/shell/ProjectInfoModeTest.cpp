/*
 * Tests the project-info mode in two ways: Info calls RunProjectInfo in-process with string
 * streams, and Executable launches the oxv+ program from the program folder with no display in its
 * environment. Projects are built with LaidOutTimeline and saved through CSubjectFileManager, then
 * read back as JSON whose exact text and parsed structure are checked. The tests also check the
 * exit statuses: 0 on success, 1 with the reader's own message for refused files, and 2 for bad
 * arguments, folders and unknown options.
 */
#include "model/ProjectInfoJson.h"
#include "model/SubjectFileManager.h"
#include "platform/ProgramFolder.h"
#include "shell/CommandLine.h"
#include "shell/ProjectInfoMode.h"
#include "tests/model/ProjectTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace projecttest;

namespace {

// status stays -1 when the child process did not finish, so every status check fails.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The mode called in-process.
Outcome Info(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    Outcome run;
    run.status = RunProjectInfo(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The real executable, with no display of any kind in its environment.
Outcome Executable(const QStringList& args)
{
    std::vector<std::string> all;
    for (const QString& a : args)
        all.push_back(a.toStdString());
    const testproc::Result result =
        testproc::Run(ProgramFolder::DataFile("oxv+"), all, testproc::Environment::WithoutDisplay(), 60000);
    Outcome run;
    if (!result.finished)
        return run;
    run.status = result.status;
    run.out = result.out;
    run.err = result.err;
    return run;
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Writes the bytes exactly as given, truncating any earlier file, so header tests control each
    // byte.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ProjectInfoTest : public ::testing::Test {
protected:
    std::string dir = testenv::MakeTempSubdir("info");
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    void Save(LaidOutTimeline& t, const std::string& path)
    {
        CSubjectFileManager manager;
        ASSERT_EQ(manager.SaveProject(std::u16string(path.begin(), path.end()), t.timeline), 1)
            << manager.LastError();
    }
};

}  // namespace

TEST_F(ProjectInfoTest, OnePictureWithAnEffect)
{
    LaidOutTimeline t;
    t.Picture(TrackType::Video, 50, "sun")->AddEffect("Grayscale", 7);
    Save(t, Path("one.oxvan"));

    const Outcome run = Info({Path("one.oxvan")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Compared byte for byte, including spaces and line breaks, so any change to the JSON layout
    // must update this text; all nine tracks appear in this order even when empty.
    const std::string expected =
        "{\"zoomScale\": 1,\n"
        " \"tracks\": [\n"
        "  {\"type\": 1, \"label\": \"Video\", \"items\": [\n"
        "    {\"kind\": 1, \"left\": 50, \"right\": 210, \"top\": 15, \"bottom\": 105, \"startMs\": 6250, "
        "\"endMs\": 26250,\n"
        "     \"media\": \"/media/sun.jpg\", \"thumb\": \"/thumbs/sun.jpg\", \"linked\": null,\n"
        "     \"effects\": [{\"id\": 7, \"name\": \"Grayscale\"}],\n"
        "     \"title\": null, \"transition\": null}]},\n"
        "  {\"type\": 3, \"label\": \"Video(Picture-in-picture)\", \"items\": []},\n"
        "  {\"type\": 2, \"label\": \"Audio1\", \"items\": []},\n"
        "  {\"type\": 4, \"label\": \"Audio2\", \"items\": []},\n"
        "  {\"type\": 7, \"label\": \"Music/Audio\", \"items\": []},\n"
        "  {\"type\": 8, \"label\": \"\", \"items\": []},\n"
        "  {\"type\": 5, \"label\": \"Transition\", \"items\": []},\n"
        "  {\"type\": 6, \"label\": \"\", \"items\": []},\n"
        "  {\"type\": 9, \"label\": \"Title Overlay\", \"items\": []}],\n"
        " \"collection\": []}\n";
    EXPECT_EQ(run.out, expected);
}

TEST_F(ProjectInfoTest, TheCollectionKeptWithTheProjectIsListed)
{
    LaidOutTimeline t;
    const std::vector<CollectionItem> collection = {
        {MediaKind::Picture, "/media/sun.jpg", "/media/sun.jpg", "", "sun.jpg", 0},
        {MediaKind::Video, "/media/my clip, \"1\".avi", "/w/videothumb/clip.avi.jpg", "/w/tempmedia/clip.avi.wav",
         "my clip, \"1\".avi", 4040},
    };
    const std::string path = Path("collection.oxvan");
    CSubjectFileManager manager;
    // The collection pointer is stored alongside the timeline, and the info output lists it under
    // "collection".
    ASSERT_EQ(manager.SaveProject(std::u16string(path.begin(), path.end()), t.timeline, &collection), 1)
        << manager.LastError();

    const Outcome run = Info({path});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonArray listed =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object().value("collection").toArray();
    ASSERT_EQ(listed.size(), 2);
    // The media name with a comma and quotes comes back unchanged, so the JSON escaping
    // round-trips.
    EXPECT_EQ(listed[1].toObject().value("media").toString().toStdString(), collection[1].mediaPath);
    EXPECT_EQ(listed[1].toObject().value("sound").toString().toStdString(), collection[1].soundPath);
    EXPECT_EQ(listed[1].toObject().value("lengthMs").toInt(), 4040);
    EXPECT_EQ(listed[0].toObject().value("kind").toInt(), MediaKind::Picture);
}

TEST_F(ProjectInfoTest, EveryKindRoundTripsThroughTheExecutable)
{
    LaidOutTimeline t;
    FillWithEveryKind(t);
    const std::vector<CollectionItem> noCollection;
    // The JSON is built from the in-memory timeline before saving; the executable reading the
    // saved file must print exactly the same text, so saving and loading lose nothing the JSON
    // shows.
    const std::string before = ProjectInfoJson(t.timeline, &noCollection);
    Save(t, Path("all.oxvan"));

    const Outcome run = Executable({QStringLiteral("--info"), QString::fromStdString(Path("all.oxvan"))});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, before);

    // The JSON parses and holds what the timeline held.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray tracks = doc.object().value("tracks").toArray();
    ASSERT_EQ(tracks.size(), 9);
    const int types[] = {1, 3, 2, 4, 7, 8, 5, 6, 9};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(tracks[i].toObject().value("type").toInt(), types[i]);
    const QJsonArray video = tracks[0].toObject().value("items").toArray();
    ASSERT_EQ(video.size(), 7);
    std::vector<int> placements;
    for (const auto& track : tracks)
        for (const auto& item : track.toObject().value("items").toArray())
            if (item.toObject().value("title").isObject())
                placements.push_back(item.toObject().value("title").toObject().value("placement").toInt());
    // Sorting makes the check independent of which tracks hold the titles: each placement from 1
    // to 5 must appear exactly once.
    std::sort(placements.begin(), placements.end());
    EXPECT_EQ(placements, (std::vector<int>{1, 2, 3, 4, 5}));
    // A video and its sound point at each other.
    const QJsonObject harbour = video[3].toObject();
    EXPECT_EQ(harbour.value("media").toString(), QStringLiteral("/media/harbour.mp4"));
    const QJsonObject link = harbour.value("linked").toObject();
    // Type 2 is the track labelled "Audio1" in the track list, so the video links to the first
    // item there.
    EXPECT_EQ(link.value("type").toInt(), 2);
    EXPECT_EQ(link.value("index").toInt(), 0);
    EXPECT_EQ(harbour.value("effects").toArray().size(), 2);
    // Transitions name their clips.
    const QJsonObject dissolve = tracks[6].toObject().value("items").toArray()[0].toObject().value("transition").toObject();
    EXPECT_EQ(dissolve.value("name").toString(), QStringLiteral("Dissolve"));
    EXPECT_EQ(dissolve.value("index").toInt(), 5);
    EXPECT_EQ(dissolve.value("clipBefore").toObject().value("index").toInt(), 1);
    EXPECT_EQ(dissolve.value("clipAfter").toObject().value("index").toInt(), 3);
    const QJsonObject lonely = tracks[6].toObject().value("items").toArray()[2].toObject().value("transition").toObject();
    // The third transition on the transition track has no clip before it, which is written as
    // null.
    EXPECT_TRUE(lonely.value("clipBefore").isNull());
    // Non-Latin title text survives as \u escapes.
    const QJsonObject overlay = tracks[8].toObject().value("items").toArray()[0].toObject();
    EXPECT_EQ(overlay.value("title").toObject().value("firstText").toString(), QString::fromUtf16(u"Über \u2603"));
}

TEST_F(ProjectInfoTest, RefusedFilesGiveTheReaderMessageAndStatusOne)
{
    // Both files start with the same five letters; the first has the project extension but is
    // refused as corrupted, and the second is refused for its ".txt" extension alone.
    WriteAll(Path("nine.oxvan"), {'o', 'x', 'v', 'a', 'n', 0, 0, 0, 0});
    WriteAll(Path("project.txt"), {'o', 'x', 'v', 'a', 'n', 36, 0, 0, 0});
    struct Case {
        std::string path;
        std::string err;
    };
    // The reader's messages pass through unchanged, leading and trailing spaces included, with
    // only a newline added.
    const std::vector<Case> cases = {
        {Path("nine.oxvan"), "    The project file is corrupted    \n"},
        {Path("missing.oxvan"), "To open the project file does not exist, please check the path\n"},
        {Path("project.txt"),
         "the file that you want to open is not a project file, project file extension is \"oxvan\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome run = Info({c.path});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    const Outcome real = Executable({QStringLiteral("--info"), QString::fromStdString(Path("nine.oxvan"))});
    EXPECT_EQ(real.status, 1);
    EXPECT_EQ(real.out, "");
    EXPECT_EQ(real.err, "    The project file is corrupted    \n");
}

TEST_F(ProjectInfoTest, OtherFailuresGiveStatusTwo)
{
    std::filesystem::create_directories(Path("folder.oxvan"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // Each case fails before a project is read: no argument, two arguments, an empty name, or a
    // folder; all give status 2 and a message prefixed "oxv+:".
    const std::vector<Case> cases = {
        {"no file", {}},
        {"two files", {Path("a.oxvan"), Path("b.oxvan")}},
        {"empty name", {""}},
        {"a folder", {Path("folder.oxvan")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Info(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("oxv+:"), std::string::npos);
    }
    const Outcome unknown = Executable({QStringLiteral("--no-such-option")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown option"), std::string::npos);
    const Outcome noFile = Executable({QStringLiteral("--info")});
    EXPECT_EQ(noFile.status, 2);
    EXPECT_EQ(noFile.out, "");
}

TEST_F(ProjectInfoTest, HelpListsTheOptionsAndVersionPrintsTheVersion)
{
    const Outcome help = Executable({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--help", "--version", "--info FILE"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // The help output must equal CommandLineHelp() exactly, not just contain the three options.
    EXPECT_EQ(help.out, CommandLineHelp());
    const Outcome version = Executable({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("oxv+ ") + OXV_VERSION + "\n");
}
