// The pieces of an import that need no tool: kinds by extension, names,
// derived paths, the default thumbnail, and the import's steps with tools
// that fail in each way (run inline, with a fake player).
#include "library/BackgroundRunner.h"
#include "library/CollectionImporter.h"
#include "library/ImportPlan.h"
#include "model/MediaKind.h"
#include "platform/ProgramFolder.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace librarytest;

// Extensions match in any letter case and only the last extension counts. A path with no dot
// ("/a/mp3"), a name that is only an extension ("/a/.mp3"), "b.mp3.txt" and an empty path all give
// 0.
TEST(ImportPlan, KindsByExtensionInAnyCase)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"/a/b.JPG", MediaKind::Picture}, {"/a/b.jpeg", MediaKind::Picture}, {"/a/b.png", MediaKind::Picture},
        {"/a/b.bmp", MediaKind::Picture}, {"/a/b.gif", MediaKind::Picture}, {"/a/b.avi", MediaKind::Video},
        {"/a/b.Mp4", MediaKind::Video},   {"/a/b.rmvb", MediaKind::Video},  {"/a/b.swf", MediaKind::Video},
        {"/a/b.rm", MediaKind::Video},    {"/a/b.mp3", MediaKind::Audio},   {"/a/b.WAV", MediaKind::Audio},
        {"/a/b.wma", MediaKind::Audio},   {"/a/b.txt", 0},                  {"/a/mp3", 0},
        {"/a/b.mp3.txt", 0},              {"/a/.mp3", 0},                   {"", 0},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(ImportPlan::KindForPath(path), kind) << path;
}

TEST(ImportPlan, EveryTypeTheLibrariesReadIsOfferedAndTaken)
{
    // Beyond the first lists: what the FFmpeg libraries and the picture
    // readers take. Each is in its kind's filter and a dropped file of it is
    // taken as that kind.
    const std::vector<std::pair<int, std::vector<std::string>>> added = {
        {MediaKind::Video, {".mov", ".m4v", ".webm", ".3gp", ".ts", ".mts", ".m2ts", ".ogv"}},
        {MediaKind::Picture, {".webp", ".tif", ".tiff"}},
        {MediaKind::Audio, {".m4a", ".aac", ".ogg", ".oga", ".flac", ".opus"}},
    };
    // For each kind, every added extension must be in Extensions() and in the filter's
    // description, which is the text before the first '|'.
    for (const auto& [kind, extensions] : added) {
        const std::vector<std::string> offered = ImportPlan::Extensions(kind);
        const std::string& filter = ImportPlan::FilterText(kind);
        for (const std::string& extension : extensions) {
            EXPECT_NE(std::find(offered.begin(), offered.end(), extension), offered.end()) << extension;
            const std::string description = filter.substr(0, filter.find('|'));
            // The token must be followed by ';' or ')'. This keeps a prefix such as "*.tif" inside
            // "*.tiff;" from passing on its own.
            EXPECT_TRUE(description.find("*" + extension + ";") != std::string::npos ||
                        description.find("*" + extension + ")") != std::string::npos)
                << extension;
            EXPECT_EQ(ImportPlan::KindForPath("/media/Clip" + extension), kind) << extension;
            std::string upper = extension;
            // The upper-case copy uses toupper on the char cast to unsigned char, so bytes with
            // the top bit set are valid input.
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(ImportPlan::KindForPath("/media/CLIP" + upper), kind) << upper;
        }
        // Every dialog also offers every file; "All files" adds no extension.
        const std::string allFiles = "|All files(*.*)|*.*||";
        ASSERT_GT(filter.size(), allFiles.size());
        EXPECT_EQ(filter.substr(filter.size() - allFiles.size()), allFiles) << kind;
        EXPECT_EQ(std::count(offered.begin(), offered.end(), ".*"), 0);
    }
}

TEST(ImportPlan, FiltersNamesAndDerivedFiles)
{
    // A filter is the description with its patterns in parentheses, then '|', the same patterns,
    // then the "All files" pair. Audio lists wav, wma, mp3 and rm first, then the added types.
    EXPECT_EQ(ImportPlan::FilterText(MediaKind::Audio),
              "Audio file(*.wav;*.wma;*.mp3;*.rm;*.m4a;*.aac;*.ogg;*.oga;*.flac;*.opus)|"
              "*.wav;*.wma;*.mp3;*.rm;*.m4a;*.aac;*.ogg;*.oga;*.flac;*.opus|All files(*.*)|*.*||");
    // Kind 4 has no filter and gives an empty string.
    EXPECT_EQ(ImportPlan::FilterText(4), "");
    // NameOf returns the text after the last '/', or the whole string when there is no '/'.
    EXPECT_EQ(ImportPlan::NameOf("/home/me/clip.avi"), "clip.avi");
    EXPECT_EQ(ImportPlan::NameOf("clip.avi"), "clip.avi");
    const std::string writable = ProgramFolder::WritablePath();
    // Derived paths append an extension to the full file name. The thumbnail is ".jpg" in
    // videothumb; the MPEG-2 and WAV files are ".mpg" and ".wav" in tempmedia, all under the
    // writable path.
    EXPECT_EQ(ImportPlan::ThumbnailPathFor("clip.avi"), writable + "/videothumb/clip.avi.jpg");
    EXPECT_EQ(ImportPlan::Mpeg2PathFor("clip.avi"), writable + "/tempmedia/clip.avi.mpg");
    EXPECT_EQ(ImportPlan::WavPathFor("song.rm"), writable + "/tempmedia/song.rm.wav");
    // Computing these paths leaves the videothumb folder in place.
    EXPECT_TRUE(std::filesystem::is_directory(writable + "/videothumb"));
    EXPECT_TRUE(ImportPlan::IsRealMediaSound("/a/SONG.RM"));
    // The test pins that ".rm" followed by more letters in a folder name also counts as a
    // RealMedia sound.
    EXPECT_TRUE(ImportPlan::IsRealMediaSound("/a.rmx/song.mp3"));
    EXPECT_FALSE(ImportPlan::IsRealMediaSound("/a/song.mp3"));
}

TEST(ImportPlan, UnusableThumbnailsGiveWayToTheDefaultPicture)
{
    const std::string dir = testenv::MakeTempSubdir("thumbs");
    // The default picture must load, or the equality checks below would prove nothing.
    const QImage standIn(QString::fromStdString(ProgramFolder::DataFile("videoThumb.dll")));
    ASSERT_FALSE(standIn.isNull());
    QImage good(32, 24, QImage::Format_RGB888);
    good.fill(Qt::red);
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"missing.jpg", [](const std::string&) {}, true},
        {"empty.jpg", [](const std::string& p) { std::ofstream(p, std::ios::binary).close(); }, true},
        {"text.jpg", [](const std::string& p) { std::ofstream(p) << "not a picture"; }, true},
        {"good.jpg", [&](const std::string& p) { good.save(QString::fromStdString(p), "JPEG"); }, false},
    };
    // A missing, empty or non-image file is replaced by the default picture. A valid JPEG is kept
    // at its own 32 x 24 size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        c.make(path);
        ImportPlan::EnsureThumbnail(path);
        const QImage after(QString::fromStdString(path));
        if (c.replaced)
            EXPECT_EQ(after, standIn);
        else
            EXPECT_EQ(after.size(), QSize(32, 24));
    }
}

namespace {

// Records each progress call as "number/total name", along with the added items and the failures
// from every ImportFinished call. The finished field counts those calls. Both queries always
// answer false.
class RecordingImport : public IImportListener {
public:
    void ImportProgress(int number, int total, const std::string& name) override
    {
        progress.push_back(std::to_string(number) + "/" + std::to_string(total) + " " + name);
    }
    void ImportAdded(const CollectionItem& item, const std::string&) override { added.push_back(item); }
    void ImportFinished(const std::vector<ImportFailure>& left, bool wasCancelled) override
    {
        leftOut.insert(leftOut.end(), left.begin(), left.end());
        cancelled = wasCancelled;
        ++finished;
    }
    bool IsPathInUse(const std::string&, const std::string&) const override { return false; }
    bool HoldsSource(const std::string&, int) const override { return false; }

    std::vector<std::string> progress;
    std::vector<CollectionItem> added;
    std::vector<ImportFailure> leftOut;
    bool cancelled = false;
    int finished = 0;
};

// Tools that make nothing, and say whether they could be started.
ImportTools ToolsThatMakeNothing(int result)
{
    // One lambda serves as all three tools and ignores its arguments. The case table uses 0 for a
    // tool that could not be started and 1 for one that ran but made nothing.
    const auto tool = [result](std::string, std::string, const ToolRunOptions&) { return result; };
    return {tool, tool, tool};
}

}  // namespace

TEST(CollectionImporter, ToolsThatCannotStartOrMakeNothingLeaveTheFileOut)
{
    const Media& m = TestMedia();
    struct Case {
        const char* what;
        int toolResult;
        std::string path;
        int kind;
        std::string reason;
    };
    // The path is put in preview.cannotOpen, so the video needs converting and the sound cannot be
    // played. Each case names the reason the file is left out.
    const std::vector<Case> cases = {
        {"thumbnail tool not started", 0, m.clip, MediaKind::Video, ImportReasons::kToolNotStarted},
        {"conversion made nothing", 1, m.clip, MediaKind::Video, ImportReasons::kVideoNotConverted},
        {"RealMedia conversion not started", 0, m.realSong, MediaKind::Audio, ImportReasons::kToolNotStarted},
        {"RealMedia conversion made nothing", 1, m.realSong, MediaKind::Audio, ImportReasons::kSoundNotConverted},
        {"a sound the player cannot open", 1, m.song, MediaKind::Audio, ImportReasons::kSoundNotPlayable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePreview preview;
        preview.cannotOpen = {c.path};
        RecordingImport listener;
        // CInlineRunner runs the import to completion inside Import(), so the checks can follow
        // straight after.
        CCollectionImporter importer(&preview, &listener, std::make_unique<CInlineRunner>(),
                                     ToolsThatMakeNothing(c.toolResult));
        importer.Import({c.path}, c.kind);
        // A picture after it is imported all the same.
        importer.Import({m.picture}, 0);
        EXPECT_FALSE(importer.IsBusy());
        EXPECT_EQ(listener.finished, 2);
        ASSERT_EQ(listener.leftOut.size(), 1u);
        EXPECT_EQ(listener.leftOut[0].path, c.path);
        EXPECT_EQ(listener.leftOut[0].reason, c.reason);
        // Each Import reports a single "1/1 name" progress line.
        EXPECT_EQ(listener.progress, (std::vector<std::string>{"1/1 " + ImportPlan::NameOf(c.path), "1/1 sun.png"}));
        ASSERT_EQ(listener.added.size(), 1u);
        EXPECT_EQ(listener.added[0].kind, MediaKind::Picture);
    }
}

TEST(CollectionImporter, AToolThatThrowsLeavesItsFileOutAndNoHalfMadeFile)
{
    const Media& m = TestMedia();
    struct Case {
        const char* what;
        std::string path;
        int kind;
        int throwingTool;  // 0 thumbnail, 1 MPEG-2, 2 WAV
        bool added;        // the item was in before the step that threw
    };
    const std::vector<Case> cases = {
        {"thumbnail", m.clip, MediaKind::Video, 0, false},
        {"conversion to MPEG-2", m.clip, MediaKind::Video, 1, false},
        {"the video's sound", m.clip, MediaKind::Video, 2, true},
        {"RealMedia to WAV", m.realSong, MediaKind::Audio, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePreview preview;
        if (c.throwingTool == 1)
            preview.cannotOpen = {c.path};  // the clip needs converting
        RecordingImport listener;
        // The target list is shared, so the tool lambdas copied into the importer and the test see
        // the same list of files written.
        auto made = std::make_shared<std::vector<std::string>>();
        const auto tool = [&c, made](int index) {
            // Each tool writes "half" to its target before it throws or returns, so there is
            // always a half-made file. The tool whose index equals throwingTool throws.
            return [&c, made, index](std::string, std::string target, const ToolRunOptions&) -> int {
                std::ofstream(target) << "half";
                made->push_back(target);
                if (index == c.throwingTool)
                    throw std::runtime_error("disk on fire");
                return 1;
            };
        };
        CCollectionImporter importer(&preview, &listener, std::make_unique<CInlineRunner>(),
                                     ImportTools{tool(0), tool(1), tool(2)});
        importer.Import({c.path}, c.kind);
        importer.Import({m.picture}, 0);
        EXPECT_FALSE(importer.IsBusy());
        EXPECT_EQ(listener.finished, 2);
        // When the sound step throws, the video was already added, so nothing is left out.
        // Otherwise the reason is kStoppedByError followed by ": " and the exception's message.
        if (c.added) {
            EXPECT_TRUE(listener.leftOut.empty());
            ASSERT_EQ(listener.added.size(), 2u);
        } else {
            ASSERT_EQ(listener.leftOut.size(), 1u);
            EXPECT_EQ(listener.leftOut[0].path, c.path);
            EXPECT_EQ(listener.leftOut[0].reason, std::string(ImportReasons::kStoppedByError) + ": disk on fire");
            ASSERT_EQ(listener.added.size(), 1u);
        }
        EXPECT_EQ(listener.added.back().kind, MediaKind::Picture);
        ASSERT_FALSE(made->empty());
        // The last file written, by the tool that threw, must be gone afterwards.
        EXPECT_FALSE(std::filesystem::exists(made->back())) << made->back();
    }
}

TEST(BackgroundRunner, WorkThatThrowsEndsInFailedOnTheOwnersThread)
{
    // The work runs on another thread, but whichever callback ends it must run on this thread. The
    // test records the thread id to check this.
    CThreadRunner runner;
    const std::thread::id owner = std::this_thread::get_id();
    struct Outcome {
        int done = 0;
        std::vector<std::string> errors;
        std::thread::id where;
    };
    // A std::exception's message is passed on as it is. Any other thrown value gives "unknown
    // error". Work that does not throw calls only the done callback.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { throw std::runtime_error("no space left"); }, "no space left"},
        {[] { throw 42; }, "unknown error"},
        {[] {}, ""},
    };
    for (const auto& [work, error] : cases) {
        SCOPED_TRACE(error);
        Outcome outcome;
        runner.Run(
            work,
            [&] {
                ++outcome.done;
                outcome.where = std::this_thread::get_id();
            },
            [&](const std::string& e) {
                outcome.errors.push_back(e);
                outcome.where = std::this_thread::get_id();
            });
        // Waits until either callback has run, then checks which one ran, how many times, and on
        // which thread.
        ASSERT_TRUE(WaitUntil([&] { return outcome.done + outcome.errors.size() > 0; }, 20));
        EXPECT_EQ(outcome.where, owner);
        if (error.empty()) {
            EXPECT_EQ(outcome.done, 1);
            EXPECT_TRUE(outcome.errors.empty());
        } else {
            EXPECT_EQ(outcome.done, 0);
            EXPECT_EQ(outcome.errors, std::vector<std::string>{error});
        }
    }
}

TEST(CollectionImporter, NothingGivenImportsNothing)
{
    FakePreview preview;
    RecordingImport listener;
    CCollectionImporter importer(&preview, &listener, std::make_unique<CInlineRunner>(), ToolsThatMakeNothing(1));
    // An empty list starts nothing and reports no finish. Cancel() with nothing running reports
    // none either.
    importer.Import({}, MediaKind::Video);
    EXPECT_FALSE(importer.IsBusy());
    EXPECT_EQ(listener.finished, 0);
    importer.Cancel();
    EXPECT_EQ(listener.finished, 0);
}
