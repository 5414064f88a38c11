/*
 * Tests saving and loading project files through CSubjectFileManager. It covers the byte layout of
 * the nine-byte header and its blocks, rescaling between zoom scales, and the messages for
 * missing, misnamed and corrupted files. It also covers placement that stops partway at a bad
 * block, the pairing of videos with their sound, the undo history a load builds, and failed saves
 * that leave the target alone. Each test builds a timeline with the LaidOutTimeline helpers and
 * saves it with a manager that has no prompt. It then loads with one that records messages, and
 * compares bytes, extents or the ProjectInfoJson of both timelines.
 */
#include "model/ProjectInfoJson.h"
#include "model/SubTitleMediaPart.h"
#include "model/SubjectFileManager.h"
#include "tests/model/ProjectTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace projecttest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file; a path that cannot be opened gives an empty vector.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates before writing, so each case fully replaces the previous bytes.
void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Widens each byte to one UTF-16 code unit, which keeps the text only for ASCII paths.
std::u16string U16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// Lists the left and right pixel edges of each part in track order, the form most layout checks
// compare.
std::vector<std::pair<int, int>> Extents(CTimeLineZonePart& track)
{
    std::vector<std::pair<int, int>> out;
    for (CMediaPart* p : track.Parts())
        out.emplace_back(p->Rect().left, p->Rect().right);
    return out;
}

class ProjectFileTest : public ::testing::Test {
protected:
    std::string dir = testenv::MakeTempSubdir("project-file");
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    int Save(LaidOutTimeline& t, const std::string& path)
    {
        CSubjectFileManager manager;
        return manager.SaveProject(U16(path), t.timeline);
    }
    // Passes prompt, so every message the load shows lands in prompt.messages; tests clear it
    // before each case they check.
    int Load(LaidOutTimeline& t, const std::string& path)
    {
        CSubjectFileManager manager(&prompt);
        return manager.LoadProject(U16(path), t.timeline);
    }

    RecordingPrompt prompt;
};

// The message pair a corrupted file produces; several tests expect exactly this one message.
const std::pair<std::u16string, std::u16string> kCorrupted{u"ostrel vezud ozuvo",
                                                           u"    The project file is corrupted    "};

}  // namespace

TEST(TrackLayout, ClientHeight495)
{
    // Each pair is a track id and its rectangle for an 800 by 495 client; tracks stack down from
    // 15 with one pixel between them, ending at 494, and ids 6 and 8 have their bottom one above
    // their top, so they take no height.
    const std::vector<std::pair<std::int32_t, RECT>> expected = {
        {1, {0, 15, 800, 105}},   {5, {0, 106, 800, 135}}, {3, {0, 136, 800, 225}}, {6, {0, 226, 800, 225}},
        {2, {0, 226, 800, 285}},  {4, {0, 286, 800, 345}}, {7, {0, 346, 800, 405}}, {8, {0, 406, 800, 405}},
        {9, {0, 406, 800, 494}},
    };
    EXPECT_EQ(TrackRectsForClient(800, 495), expected);
}

TEST_F(ProjectFileTest, EmptyTimelineSavesFortyFiveBytes)
{
    LaidOutTimeline t;
    ASSERT_EQ(Save(t, Path("empty.oxvan")), 1);
    // Magic, then payload length 36 in little-endian, so the file is 9 + 36 = 45 bytes and
    // everything after the header is zero for an empty timeline.
    Bytes expected = {'o', 'x', 'v', 'a', 'n', 36, 0, 0, 0};
    expected.resize(45, 0);
    EXPECT_EQ(ReadAll(Path("empty.oxvan")), expected);

    LaidOutTimeline loaded;
    EXPECT_EQ(Load(loaded, Path("empty.oxvan")), 1);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ProjectFileTest, OnePictureWithPathsOfTenAndTwelveBytes)
{
    LaidOutTimeline t;
    t.timeline.PlaceMedia("/m/abc.jpg", "/t/abcde.jpg", MediaKind::Picture, t.On(TrackType::Video, 50), 20000, "",
                          false);
    ASSERT_EQ(Save(t, Path("one.oxvan")), 1);
    const Bytes file = ReadAll(Path("one.oxvan"));
    // 103 = 9 header + 4 for block 0's length + its 58 bytes + eight 4-byte lengths of the empty
    // blocks; 58 = 4 count + 24 record + 4 + 10 + 4 + 12 for the two paths and their lengths.
    ASSERT_EQ(file.size(), 103u);
    // file[9] is the low byte of block 0's length.
    EXPECT_EQ(file[9], 58);
    // kind 1, zoom 1, [50, 15, 210, 105]
    const Bytes record(file.begin() + 17, file.begin() + 41);
    // Six little-endian int32s; 20000 ms at zoom 1 spans 160 pixels, from 50 to 210.
    EXPECT_EQ(record, (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 15, 0, 0, 0, 210, 0, 0, 0, 105, 0, 0, 0}));
}

TEST_F(ProjectFileTest, SavedAtZoomOneLoadedAtZoomFour)
{
    LaidOutTimeline t;
    t.Picture(TrackType::Video, 50, "a");
    ASSERT_EQ(Save(t, Path("zoom.oxvan")), 1);

    LaidOutTimeline loaded;
    // The loading timeline is at zoom 4, so stored pixels are multiplied by 4: 50 becomes 200 and
    // 210 becomes 840, while the duration stays 20000 ms.
    loaded.timeline.SetZoomScale(4);
    ASSERT_EQ(Load(loaded, Path("zoom.oxvan")), 1);
    ASSERT_EQ(loaded.Track(TrackType::Video).ItemCount(), 1u);
    CMediaPart* part = loaded.Track(TrackType::Video).Item(0);
    EXPECT_EQ(part->Rect().left, 200);
    EXPECT_EQ(part->Rect().right, 840);
    EXPECT_EQ(part->GetDurationMs(), 20000);
    EXPECT_EQ(part->ZoomScale(), 4);
}

TEST_F(ProjectFileTest, MissingFileAndExtensionMessagesInTheirOrder)
{
    LaidOutTimeline t;
    // Every name holds a valid project, so only the name decides whether it is accepted.
    for (const char* name : {"plain.oxvan", "backup.oxvan.old", "upper.OXVAN", "noext"})
        ASSERT_EQ(Save(t, Path(name)), 1);
    std::filesystem::create_directories(Path("inside"));
    ASSERT_EQ(Save(t, Path("inside/.oxvan")), 1);

    const std::pair<std::u16string, std::u16string> missing{
        u"ostrel vezud ozuvo", u"To open the project file does not exist, please check the path"};
    const std::pair<std::u16string, std::u16string> notProject{
        u"提示信息", u"the file that you want to open is not a project file, project file extension is \"oxvan\""};

    struct Case {
        std::string path;
        int result;
        std::vector<std::pair<std::u16string, std::u16string>> messages;
    };
    const std::vector<Case> cases = {
        {Path("plain.oxvan"), 1, {}},
        {Path("backup.oxvan.old"), 1, {}},           // text after the extension
        {Path("upper.OXVAN"), 0, {notProject}},      // the test is case-sensitive
        {Path("noext"), 0, {notProject}},
        {Path("missing.oxvan"), 0, {missing}},
        {Path("missing.txt"), 0, {missing}},         // existence is checked first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Messages are cleared per case, so each comparison sees only that load's messages.
        prompt.messages.clear();
        LaidOutTimeline loaded;
        EXPECT_EQ(Load(loaded, c.path), c.result);
        EXPECT_EQ(prompt.messages, c.messages);
    }

    // A name that starts with the extension is relative to a working folder:
    // a child process moves into the file's folder, this process stays where
    // it is.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the child by re-executing the test binary; std::_Exit ends it
    // without destructors or exit handlers, so only the exit code reports back: 0 when the load
    // returned 0 with exactly the not-a-project message.
    EXPECT_EXIT(
        {
            std::filesystem::current_path(Path("inside"));
            prompt.messages.clear();
            LaidOutTimeline loaded;
            const bool refused = Load(loaded, ".oxvan") == 0 && prompt.messages == decltype(prompt.messages){notProject};
            std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ProjectFileTest, HeaderFaultsAreReportedAsCorrupted)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Each header is unusable: length 0 where an empty layout needs 36, a cut or empty header, a
    // different magic, 36 announced with 4 payload bytes present, or 0x7FFFFFFF announced with one
    // byte.
    const std::vector<Case> cases = {
        {"nine bytes, payload length 0", {'o', 'x', 'v', 'a', 'n', 0, 0, 0, 0}},
        {"five bytes", {'o', 'x', 'v', 'a', 'n'}},
        {"empty", {}},
        {"wrong magic", {'o', 'x', 'v', 'i', 'd', 36, 0, 0, 0}},
        {"payload longer than the file", {'o', 'x', 'v', 'a', 'n', 36, 0, 0, 0, 0, 0, 0, 0}},
        {"payload of 2 GB announced", {'o', 'x', 'v', 'a', 'n', 0xFF, 0xFF, 0xFF, 0x7F, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Path("bad.oxvan"), c.bytes);
        prompt.messages.clear();
        LaidOutTimeline loaded;
        EXPECT_EQ(Load(loaded, Path("bad.oxvan")), 0);
        // Each fault yields the corrupted message once and nothing else.
        EXPECT_EQ(prompt.messages, (std::vector{kCorrupted}));
    }
}

TEST_F(ProjectFileTest, ABadBlockLeavesTheBlocksBeforeItPlaced)
{
    LaidOutTimeline t;
    t.Picture(TrackType::Video, 0, "a");
    t.Picture(TrackType::VideoPip, 0, "b");
    t.Audio(0, "c", 5000);
    ASSERT_EQ(Save(t, Path("blocks.oxvan")), 1);
    Bytes file = ReadAll(Path("blocks.oxvan"));
    // Find block 4 (Music/Audio) and give its record zoom scale 3.
    std::size_t at = 9;
    // Each step skips a block's 4-byte length and its contents, reading only the length's low
    // byte, which is enough while each block stays under 256 bytes.
    for (int block = 0; block < 4; ++block)
        at += 4 + file[at];
    // Block 4 must hold at least one record for the patch below to land inside it.
    ASSERT_GT(file[at], 0);
    file[at + 4 + 4 + 4] = 3;  // length, count, kind, then the zoom scale
    WriteAll(Path("blocks.oxvan"), file);

    LaidOutTimeline loaded;
    // The load fails as corrupted, yet the Video and VideoPip items from earlier blocks stay
    // placed and the bad block places nothing.
    EXPECT_EQ(Load(loaded, Path("blocks.oxvan")), 0);
    EXPECT_EQ(prompt.messages, (std::vector{kCorrupted}));
    EXPECT_EQ(loaded.Track(TrackType::Video).ItemCount(), 1u);
    EXPECT_EQ(loaded.Track(TrackType::VideoPip).ItemCount(), 1u);
    EXPECT_EQ(loaded.Track(TrackType::Music).ItemCount(), 0u);
}

TEST_F(ProjectFileTest, TitleWith127CharactersRoundTrips)
{
    LaidOutTimeline t;
    // 127 is the longest text that comes back whole; the 300-character text comes back cut to its
    // first 127 characters.
    const std::u16string longest(127, u'Ω');
    t.Title(TitlePlacement::MovieStart, 0, 5000, longest, longest);
    t.Title(TitlePlacement::MovieEnd, 0, 5000, std::u16string(300, u'x'), u"");
    ASSERT_EQ(Save(t, Path("titles.oxvan")), 1);

    LaidOutTimeline loaded;
    ASSERT_EQ(Load(loaded, Path("titles.oxvan")), 1);
    ASSERT_EQ(loaded.Track(TrackType::Video).ItemCount(), 2u);
    auto& first = static_cast<CSubTitleMediaPart&>(*loaded.Track(TrackType::Video).Item(0));
    EXPECT_EQ(first.FirstText(), longest);
    EXPECT_EQ(first.SecondText(), longest);
    // The font and colour attributes also survive the save and load.
    EXPECT_EQ(first.Attributes().font.FaceName(), u"Asia");
    EXPECT_EQ(first.Attributes().font.lfWeight, FW_BOLD);
    EXPECT_EQ(first.Attributes().backgroundColour, static_cast<std::int32_t>(RGB(10, 20, 30)));
    auto& second = static_cast<CSubTitleMediaPart&>(*loaded.Track(TrackType::Video).Item(1));
    EXPECT_EQ(second.FirstText(), std::u16string(127, u'x'));
    // Each 5000 ms title is 40 pixels wide at zoom 1, and the end title follows the start title.
    EXPECT_EQ(Extents(loaded.Track(TrackType::Video)), (std::vector<std::pair<int, int>>{{0, 40}, {40, 80}}));
}

TEST_F(ProjectFileTest, TitlesComeBackWhereTheyWereAtEveryPlacement)
{
    LaidOutTimeline t;
    t.Picture(TrackType::Video, 0, "a");                       // [0,160)
    t.Picture(TrackType::Video, 160, "b");                     // [160,320)
    t.Title(TitlePlacement::BeforeClip, 200, 1000, u"b4", u"");  // before b: [160,168)
    t.Title(TitlePlacement::AfterClip, 10, 1000, u"af", u"");    // after a: [160,168), pushes the rest
    t.Title(TitlePlacement::MovieStart, 0, 2000, u"st", u"");
    t.Title(TitlePlacement::MovieEnd, 0, 2000, u"en", u"");
    t.Title(TitlePlacement::OnClip, 0, 3000, u"ov", u"");      // position 0: the play cursor
    // Extents are taken before saving, so the loaded ones are compared with what the placements
    // themselves produced.
    const auto video = Extents(t.Track(TrackType::Video));
    const auto overlay = Extents(t.Track(TrackType::TitleOverlay));
    ASSERT_EQ(video.size(), 6u);
    ASSERT_EQ(Save(t, Path("placements.oxvan")), 1);

    LaidOutTimeline loaded;
    ASSERT_EQ(Load(loaded, Path("placements.oxvan")), 1);
    EXPECT_EQ(Extents(loaded.Track(TrackType::Video)), video);
    EXPECT_EQ(Extents(loaded.Track(TrackType::TitleOverlay)), overlay);
    // Beyond the extents, the whole ProjectInfoJson of both timelines must match.
    EXPECT_EQ(ProjectInfoJson(loaded.timeline), ProjectInfoJson(t.timeline));
}

TEST_F(ProjectFileTest, VideosArePairedAgainWithTheirSound)
{
    LaidOutTimeline t;
    t.Video(TrackType::Video, 0, "main", 10000);
    t.Video(TrackType::Video, 80, "second", 5000);
    t.Video(TrackType::VideoPip, 16, "inset", 4000);
    ASSERT_EQ(Save(t, Path("videos.oxvan")), 1);

    LaidOutTimeline loaded;
    ASSERT_EQ(Load(loaded, Path("videos.oxvan")), 1);
    for (auto [videoType, soundType] : {std::pair{TrackType::Video, TrackType::Audio1},
                                        std::pair{TrackType::VideoPip, TrackType::Audio2}}) {
        CTimeLineZonePart& videos = loaded.Track(videoType);
        CTimeLineZonePart& sounds = loaded.Track(soundType);
        ASSERT_EQ(videos.ItemCount(), sounds.ItemCount());
        for (std::size_t i = 0; i < videos.ItemCount(); ++i) {
            EXPECT_EQ(videos.Item(i)->Kind(), MediaKind::Video);
            // Links run both ways and both halves share the same left edge.
            EXPECT_EQ(videos.Item(i)->LinkedPart(), sounds.Item(i));
            EXPECT_EQ(sounds.Item(i)->LinkedPart(), videos.Item(i));
            EXPECT_EQ(videos.Item(i)->Rect().left, sounds.Item(i)->Rect().left);
            EXPECT_EQ(sounds.Item(i)->MediaPath().rfind("/tempmedia/", 0), 0u);
        }
    }
    EXPECT_EQ(loaded.Track(TrackType::Music).ItemCount(), 0u);
    // Three videos give six entries in Pairs.
    EXPECT_EQ(loaded.timeline.Pairs().size(), 6u);
    // One undo step per video.
    EXPECT_EQ(loaded.history.UndoCount(), 3);
}

TEST_F(ProjectFileTest, ASoundHalfWithoutItsVideoIsPlacedAsAudio)
{
    LaidOutTimeline t;
    t.Video(TrackType::Video, 0, "main", 10000);
    // The video half leaves, its sound stays on Audio1.
    CMediaPart* video = t.Track(TrackType::Video).Item(0);
    CMediaPart* sound = video->LinkedPart();
    video->SetLinkedPart(nullptr);
    sound->SetLinkedPart(nullptr);
    // The unlinked video half goes off the track into the pool, so the saved file holds a sound
    // part with no video.
    t.timeline.AddToPool(t.Track(TrackType::Video).Remove(video, false));
    ASSERT_EQ(Save(t, Path("sound.oxvan")), 1);

    LaidOutTimeline loaded;
    ASSERT_EQ(Load(loaded, Path("sound.oxvan")), 1);
    // The lone sound is not put back on Audio1; it is placed on Music with its /tempmedia/ path.
    EXPECT_EQ(loaded.Track(TrackType::Audio1).ItemCount(), 0u);
    ASSERT_EQ(loaded.Track(TrackType::Music).ItemCount(), 1u);
    EXPECT_EQ(loaded.Track(TrackType::Music).Item(0)->MediaPath(), "/tempmedia/main.wav");
}

TEST_F(ProjectFileTest, AnOpenedProjectOfFiveItemsLeavesNothingToUndo)
{
    LaidOutTimeline t;
    t.Picture(TrackType::Video, 0, "a");
    t.Picture(TrackType::Video, 160, "b");
    t.Picture(TrackType::VideoPip, 0, "c");
    t.Audio(0, "d", 3000);
    t.Title(TitlePlacement::OnClip, 5, 2000, u"e", u"");
    ASSERT_EQ(Save(t, Path("five.oxvan")), 1);

    // As the editing surface opens a project: read on the side (no history
    // attached, so no step is taken), then swapped in.
    LaidOutTimeline opened;
    opened.Picture(TrackType::Video, 0, "old");
    // side has the editor's track layout but no history, so loading into it records no undo steps.
    CTimeLineZone side;
    LayOutTracks(side, kClientWidth, kClientHeight);
    ASSERT_EQ(CSubjectFileManager().LoadProject(Path("five.oxvan"), side), 1);
    // ReplaceTimeline moves the loaded items in: side ends empty, the old picture is gone, and
    // undo, redo and pool all start at zero.
    opened.history.ReplaceTimeline(side);
    EXPECT_EQ(opened.history.UndoCount(), 0);
    EXPECT_EQ(opened.history.RedoCount(), 0);
    EXPECT_EQ(opened.history.PoolSize(), 0u);
    std::size_t items = 0;
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i) {
        items += opened.timeline.TrackAtPosition(i).ItemCount();
        EXPECT_EQ(side.TrackAtPosition(i).ItemCount(), 0u);
    }
    EXPECT_EQ(items, 5u);
    EXPECT_EQ(opened.Track(TrackType::Video).Item(0)->MediaPath(), "/media/a.jpg");
    // With nothing to undo, UndoStep returns false and both Video pictures stay.
    EXPECT_FALSE(opened.history.UndoStep());
    EXPECT_EQ(opened.Track(TrackType::Video).ItemCount(), 2u);
}

TEST_F(ProjectFileTest, EveryKindRoundTripsToTheSameInfo)
{
    LaidOutTimeline t;
    FillWithEveryKind(t);
    ASSERT_EQ(Save(t, Path("all.oxvan")), 1);
    LaidOutTimeline loaded;
    ASSERT_EQ(Load(loaded, Path("all.oxvan")), 1);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(ProjectInfoJson(loaded.timeline), ProjectInfoJson(t.timeline));

    // The transitions link their clips both ways again.
    CTimeLineZonePart& transitions = loaded.Track(TrackType::Transition);
    ASSERT_EQ(transitions.ItemCount(), 3u);
    auto& dissolve = static_cast<CVideoPassMediaPart&>(*transitions.Item(0));
    ASSERT_NE(dissolve.ClipBefore(), nullptr);
    // Each transition points at the clips on both sides, those clips point back at it, and the two
    // clips are each other's neighbours.
    EXPECT_EQ(dissolve.ClipBefore()->TransitionOut(), &dissolve);
    EXPECT_EQ(dissolve.ClipAfter()->TransitionIn(), &dissolve);
    EXPECT_EQ(dissolve.ClipBefore()->NextClip(), dissolve.ClipAfter());
    EXPECT_EQ(dissolve.ClipAfter()->PrevClip(), dissolve.ClipBefore());

    // One undo step per placed item or video, and one for the transitions;
    // undoing that one takes only the transitions away.
    EXPECT_EQ(loaded.history.UndoCount(), 12);
    // The transitions step is the last one taken, so undoing it empties only the Transition track
    // while Video keeps its 7 items, and redo restores the same info.
    ASSERT_TRUE(loaded.history.UndoStep());
    EXPECT_EQ(loaded.Track(TrackType::Transition).ItemCount(), 0u);
    EXPECT_EQ(loaded.Track(TrackType::Video).ItemCount(), 7u);
    ASSERT_TRUE(loaded.history.RedoStep());
    EXPECT_EQ(ProjectInfoJson(loaded.timeline), ProjectInfoJson(t.timeline));

    // Saving what was loaded gives the same bytes.
    ASSERT_EQ(Save(loaded, Path("again.oxvan")), 1);
    // Re-encoding the loaded timeline yields identical bytes, so a load and save cycle changes
    // nothing.
    EXPECT_EQ(ReadAll(Path("again.oxvan")), ReadAll(Path("all.oxvan")));
}

TEST_F(ProjectFileTest, AFileWithoutTheExtensionRecordLoadsAsBefore)
{
    LaidOutTimeline t;
    FillWithEveryKind(t);
    // The nine blocks alone, as a writer that knows nothing of the extension.
    ProjectFile::Project project = CSubjectFileManager::ProjectOf(t.timeline);
    ASSERT_TRUE(project.extension.has_value());
    project.extension.reset();
    WriteAll(Path("plain.oxvan"), ProjectFile::EncodeProject(project));

    LaidOutTimeline loaded;
    ASSERT_EQ(Load(loaded, Path("plain.oxvan")), 1);
    // Without the extension record no transitions appear and every part has empty effects, while
    // the Video extents still match.
    EXPECT_EQ(loaded.Track(TrackType::Transition).ItemCount(), 0u);
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
        for (CMediaPart* part : loaded.timeline.TrackAtPosition(i).Parts())
            EXPECT_TRUE(part->Effects().IsEmpty());
    EXPECT_EQ(Extents(loaded.Track(TrackType::Video)), Extents(t.Track(TrackType::Video)));
}

TEST_F(ProjectFileTest, ASaveThatCannotBeWrittenFailsAndKeepsTheOldFile)
{
    LaidOutTimeline t;
    t.Picture(TrackType::Video, 0, "a");
    CSubjectFileManager manager;
    // The parent folder is missing, so the save returns 0 and LastError holds a text.
    EXPECT_EQ(manager.SaveProject(U16(Path("no/such/folder/x.oxvan")), t.timeline), 0);
    EXPECT_FALSE(manager.LastError().empty());

    // The target is a folder: nothing can replace it, and it is left alone.
    std::filesystem::create_directories(Path("taken.oxvan/keep"));
    EXPECT_EQ(manager.SaveProject(U16(Path("taken.oxvan")), t.timeline), 0);
    EXPECT_FALSE(manager.LastError().empty());
    // The folder and its contents are still there after the refused save.
    EXPECT_TRUE(std::filesystem::is_directory(Path("taken.oxvan/keep")));

    // A good save replaces the old file whole and leaves nothing beside it.
    LaidOutTimeline empty;
    ASSERT_EQ(Save(empty, Path("replace.oxvan")), 1);
    ASSERT_EQ(manager.SaveProject(U16(Path("replace.oxvan")), t.timeline), 1);
    // The 45 of an empty layout + 4 count + 24 record + 8 for two path lengths + 12 and 13 path
    // bytes.
    EXPECT_EQ(ReadAll(Path("replace.oxvan")).size(), 45u + 4 + 32 + 12 + 13);  // "/media/a.jpg", "/thumbs/a.jpg"
    // No entry in the folder contains ".oxvan.", so nothing named after the target is left beside
    // it.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".oxvan."), std::string::npos) << entry.path();
}

TEST_F(ProjectFileTest, PathsLongerThanTheReaderTakesAreNotSaved)
{
    LaidOutTimeline t;
    t.timeline.PlaceMedia("/m/" + std::string(300, 'p') + ".jpg", "/t/a.jpg", MediaKind::Picture,
                          t.On(TrackType::Video, 0), 20000, "", false);
    CSubjectFileManager manager;
    // The media path is 3 + 300 + 4 = 307 bytes, over the limit, so the save fails before any file
    // is made and the error names 259.
    EXPECT_EQ(manager.SaveProject(U16(Path("long.oxvan")), t.timeline), 0);
    EXPECT_NE(manager.LastError().find("259"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Path("long.oxvan")));
}

TEST_F(ProjectFileTest, UnreadableFileFailsWithoutAMessage)
{
    std::filesystem::create_directories(Path("folder.oxvan"));
    LaidOutTimeline loaded;
    CSubjectFileManager manager(&prompt);
    // A folder with a project name cannot be read as a file: the load returns 0 with no message,
    // RefusedWithMessage stays false and LastError is set.
    EXPECT_EQ(manager.LoadProject(U16(Path("folder.oxvan")), loaded.timeline), 0);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(manager.RefusedWithMessage());
    EXPECT_FALSE(manager.LastError().empty());
}

TEST_F(ProjectFileTest, OpeningAnotherProjectStartsANewHistory)
{
    LaidOutTimeline t;
    t.Picture(TrackType::Video, 0, "a");
    t.Picture(TrackType::Video, 160, "b");
    ASSERT_EQ(Save(t, Path("two.oxvan")), 1);

    LaidOutTimeline editor;
    editor.Video(TrackType::Video, 0, "old", 4000);
    editor.timeline.DeleteItem(editor.Track(TrackType::Video).Item(0), &editor.Track(TrackType::Video));
    // Deleting the video took both of its halves into the pool, hence 2.
    ASSERT_EQ(editor.history.PoolSize(), 2u);
    // Clearing first means the loaded project starts with an empty pool and its own history.
    editor.history.ClearTimelineAndHistory();
    EXPECT_EQ(editor.history.PoolSize(), 0u);
    ASSERT_EQ(Load(editor, Path("two.oxvan")), 1);
    // Two pictures load as two undo steps; undoing them all empties every track, so nothing from
    // the old project remains.
    EXPECT_EQ(editor.history.UndoCount(), 2);
    while (editor.history.UndoStep()) {
    }
    for (std::size_t i = 0; i < CTimeLineZone::kTrackCount; ++i)
        EXPECT_EQ(editor.timeline.TrackAtPosition(i).ItemCount(), 0u);
}

TEST_F(ProjectFileTest, ATimelineTooLongForThePixelArithmeticIsCorrupted)
{
    // Two pictures reaching exactly the largest timeline a file holds.
    ProjectFile::Project project;
    // Each picture is half of kMaxTimelinePixel wide, the first starting at 0 and the second at
    // half.
    const std::int32_t half = ProjectFile::kMaxTimelinePixel / 2;
    for (std::int32_t left : {0, half}) {
        ProjectFile::ItemRecord item;
        item.kind = MediaKind::Picture;
        item.rect = {left, 15, left + half, 105};
        item.mediaPath = "/m/long.jpg";
        project.blocks[0].push_back(item);
    }
    // Block 4 gets the same two items, as Audio.
    project.blocks[4] = project.blocks[0];  // and again on Music/Audio
    project.blocks[4][0].kind = project.blocks[4][1].kind = MediaKind::Audio;
    WriteAll(Path("long.oxvan"), ProjectFile::EncodeProject(project));

    // At zoom scale 1 the first block fits, the second would go past the end.
    LaidOutTimeline atOne;
    // At zoom 1 both Video items place, then the Music block passes the limit: the load reports
    // corruption and Music stays empty.
    EXPECT_EQ(Load(atOne, Path("long.oxvan")), 0);
    EXPECT_EQ(prompt.messages, (std::vector{kCorrupted}));
    EXPECT_EQ(Extents(atOne.Track(TrackType::Video)),
              (std::vector<std::pair<int, int>>{{0, half}, {half, 2 * half}}));
    EXPECT_EQ(atOne.Track(TrackType::Music).ItemCount(), 0u);

    // At zoom scale 8 not even the first block fits.
    prompt.messages.clear();
    LaidOutTimeline atEight;
    // At zoom 8 every stored pixel is multiplied by 8, so even the first Video item passes the
    // limit and nothing is placed.
    atEight.timeline.SetZoomScale(8);
    EXPECT_EQ(Load(atEight, Path("long.oxvan")), 0);
    EXPECT_EQ(prompt.messages, (std::vector{kCorrupted}));
    EXPECT_EQ(atEight.Track(TrackType::Video).ItemCount(), 0u);
}
