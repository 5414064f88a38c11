// The media collection kept in the project file: its record after the
// extension record, what older readers and older files see, damaged records,
// and the way the windows hand the collection to saving and take it back
// from loading.
#include "model/MediaKind.h"
#include "model/ProjectFileCodec.h"
#include "model/ProjectInfoJson.h"
#include "model/SubjectFileManager.h"
#include "tests/model/ProjectTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace ProjectFile;
using namespace projecttest;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<CollectionItem> SampleCollection()
{
    return {
        {MediaKind::Video, "/home/me/clip.avi", "/prog/videothumb/clip.avi.jpg", "/prog/tempmedia/clip.avi.wav",
         "clip.avi", 12345},
        {MediaKind::Picture, "/home/me/sun.png", "/home/me/sun.png", "", "sun.png", 0},
        {MediaKind::Audio, "/home/me/假期 song.mp3", "/prog/miniaudio.dll", "/home/me/假期 song.mp3",
         "假期 song.mp3", 200},
        // Longer than 32 bits of milliseconds, and a path far beyond 260 bytes.
        {MediaKind::Video, "/m/" + std::string(1000, 'v') + ".mp4", "/t/long.jpg", "/s/long.wav", "long.mp4",
         (std::int64_t{5} << 32) + 7},
    };
}

Project ProjectWithPicture()
{
    Project project;
    ItemRecord item;
    item.kind = MediaKind::Picture;
    item.rect = {0, 15, 160, 105};
    item.mediaPath = "/m/a.jpg";
    item.thumbPath = "/t/a.jpg";
    project.blocks[0] = {item};
    return project;
}

std::size_t Find(const Bytes& bytes, const char* tag)
{
    const auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
    return at == bytes.end() ? std::string::npos : static_cast<std::size_t>(at - bytes.begin());
}

// The file with its payload length set to its size (after cutting or adding).
Bytes WithPayloadFixed(Bytes file)
{
    const auto payload = static_cast<std::uint32_t>(file.size() - kHeaderSize);
    for (int i = 0; i < 4; ++i)
        file[5 + i] = static_cast<std::uint8_t>(payload >> (8 * i));
    return file;
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(CollectionRecord, RoundTripsWithAndWithoutTheTimelineExtension)
{
    for (const bool withTransitions : {false, true}) {
        SCOPED_TRACE(withTransitions);
        Project project = ProjectWithPicture();
        project.extension = Extension{};
        if (withTransitions)
            project.extension->transitions = {{3, "Fade", 1, 156, 0, -1}};
        project.extension->collection = SampleCollection();
        const DecodedProject decoded = DecodeProject(EncodeProject(project));
        EXPECT_EQ(decoded.fault, DecodeFault::None);
        ASSERT_TRUE(decoded.project.extension.has_value());
        EXPECT_EQ(*decoded.project.extension, *project.extension);
    }
}

TEST(CollectionRecord, FollowsTheExtensionRecordAsAnOlderWriterWroteIt)
{
    Project project = ProjectWithPicture();
    project.extension = Extension{{{3, "Fade", 1, 156, 0, -1}}, {{1, 0, {{7, "Grayscale"}}}}, {}};
    const Bytes older = EncodeProject(project);
    ASSERT_EQ(Find(older, "OXVC"), std::string::npos);

    project.extension->collection = SampleCollection();
    const Bytes newer = EncodeProject(project);
    const std::size_t collectionAt = Find(newer, "OXVC");
    ASSERT_NE(collectionAt, std::string::npos);
    // Up to the collection record the file is what a writer without
    // collections writes (but for the payload length): the extension
    // record's own length does not cover the collection, so a reader of that
    // record alone reads it whole and leaves the rest.
    EXPECT_EQ(collectionAt, older.size());
    EXPECT_TRUE(std::equal(older.begin() + 9, older.end(), newer.begin() + 9));
    EXPECT_EQ(WithPayloadFixed(Bytes(newer.begin(), newer.begin() + static_cast<std::ptrdiff_t>(collectionAt))),
              older);
    const Bytes record(newer.begin() + static_cast<std::ptrdiff_t>(collectionAt), newer.end());
    EXPECT_EQ(record, EncodeCollection(SampleCollection()));
}

TEST(CollectionRecord, AnEmptyCollectionWritesNothing)
{
    Project project = ProjectWithPicture();
    const Bytes plain = EncodeProject(project);
    project.extension = Extension{};
    // An extension of nothing but an empty collection is still the old,
    // empty extension record: no collection record.
    EXPECT_EQ(Find(EncodeProject(project), "OXVC"), std::string::npos);
    EXPECT_EQ(Find(plain, "OXVX"), std::string::npos);
}

TEST(CollectionRecord, DamagedRecordsMarkTheFileCorruptedAndKeepTheBlocks)
{
    Project project = ProjectWithPicture();
    project.extension = Extension{};
    project.extension->collection = SampleCollection();
    const Bytes file = EncodeProject(project);
    const std::size_t at = Find(file, "OXVC");
    ASSERT_NE(at, std::string::npos);

    // Cut anywhere inside the record (a cut at its very start leaves the old
    // file, which is fine).
    for (std::size_t cut = at + 4; cut < file.size(); cut += (cut < at + 64 ? 1 : 97)) {
        const DecodedProject d =
            DecodeProject(WithPayloadFixed(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut))));
        EXPECT_EQ(d.fault, DecodeFault::Corrupted) << cut;
        EXPECT_EQ(d.blocksRead, 9u);
        EXPECT_EQ(d.project.blocks[0].size(), 1u);
    }

    struct Case {
        const char* what;
        CollectionItem item;
    };
    const Case cases[] = {
        {"kind 0", {0, "/a", "/b", "", "a", 0}},
        {"kind 4 (a transition)", {MediaKind::Transition, "/a", "/b", "", "a", 0}},
        {"a negative length", {MediaKind::Video, "/a", "/b", "/c", "a", -1}},
        {"a path beyond 4096 bytes", {MediaKind::Picture, std::string(4097, 'p'), "/b", "", "a", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project bad = ProjectWithPicture();
        bad.extension = Extension{};
        bad.extension->collection = {c.item};
        const DecodedProject d = DecodeProject(EncodeProject(bad));
        EXPECT_EQ(d.fault, DecodeFault::Corrupted);
        EXPECT_EQ(d.project.blocks[0].size(), 1u);
    }

    // A count beyond what the record holds is refused before anything is read.
    Bytes huge = file;
    const std::size_t countAt = at + 12;
    huge[countAt + 3] = 0x7f;
    EXPECT_EQ(DecodeProject(huge).fault, DecodeFault::Corrupted);
}

TEST(CollectionRecord, LaterVersionsAndUnknownTrailersAreLeftAlone)
{
    Project project = ProjectWithPicture();
    project.extension = Extension{{{3, "Fade", 1, 156, 0, -1}}, {}, SampleCollection()};
    const Bytes file = EncodeProject(project);
    const std::size_t at = Find(file, "OXVC");

    // A later collection record: no collection, no fault, the extension read.
    Bytes future = file;
    future[at + 4] = 2;
    DecodedProject d = DecodeProject(future);
    EXPECT_EQ(d.fault, DecodeFault::None);
    ASSERT_TRUE(d.project.extension.has_value());
    EXPECT_TRUE(d.project.extension->collection.empty());
    EXPECT_EQ(d.project.extension->transitions.size(), 1u);

    // A later extension record: its transitions are not applied, but the
    // collection after it still is.
    Bytes laterExtension = file;
    laterExtension[Find(file, "OXVX") + 4] = 2;
    d = DecodeProject(laterExtension);
    EXPECT_EQ(d.fault, DecodeFault::None);
    ASSERT_TRUE(d.project.extension.has_value());
    EXPECT_TRUE(d.project.extension->transitions.empty());
    EXPECT_EQ(d.project.extension->collection, SampleCollection());

    // Bytes after the extension record that are not ours.
    project.extension->collection.clear();
    Bytes trailer = EncodeProject(project);
    for (char c : std::string("ZZZZ and more"))
        trailer.push_back(static_cast<std::uint8_t>(c));
    d = DecodeProject(WithPayloadFixed(trailer));
    EXPECT_EQ(d.fault, DecodeFault::None);
    ASSERT_TRUE(d.project.extension.has_value());
    EXPECT_TRUE(d.project.extension->collection.empty());
}

class CollectionProjectFileTest : public ::testing::Test {
protected:
    std::string dir = testenv::MakeTempSubdir("collection-project");
    std::u16string Path(const std::string& name) const
    {
        const std::string p = dir + "/" + name;
        return std::u16string(p.begin(), p.end());
    }
    RecordingPrompt prompt;
};

TEST_F(CollectionProjectFileTest, SavedWithTheTimelineAndRestoredOnOpen)
{
    LaidOutTimeline t;
    FillWithEveryKind(t);
    const std::vector<CollectionItem> collection = SampleCollection();
    CSubjectFileManager saver;
    ASSERT_EQ(saver.SaveProject(Path("with.oxvan"), t.timeline, &collection), 1);

    LaidOutTimeline loaded;
    std::vector<CollectionItem> restored = {{MediaKind::Picture, "/stale", "/stale", "", "stale", 0}};
    CSubjectFileManager loader(&prompt);
    ASSERT_EQ(loader.LoadProject(Path("with.oxvan"), loaded.timeline, &restored), 1);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(restored, collection);
    // The timeline is what it was without a collection.
    EXPECT_EQ(ProjectInfoJson(loaded.timeline), ProjectInfoJson(t.timeline));

    // A reader that does not ask for the collection loads the same timeline.
    LaidOutTimeline plain;
    ASSERT_EQ(CSubjectFileManager(&prompt).LoadProject(Path("with.oxvan"), plain.timeline), 1);
    EXPECT_EQ(ProjectInfoJson(plain.timeline), ProjectInfoJson(t.timeline));

    // Saving what was loaded, with the restored collection, gives the same bytes.
    ASSERT_EQ(CSubjectFileManager().SaveProject(Path("again.oxvan"), loaded.timeline, &restored), 1);
    EXPECT_EQ(ReadAll(dir + "/again.oxvan"), ReadAll(dir + "/with.oxvan"));
}

TEST_F(CollectionProjectFileTest, AFileWithoutACollectionGivesAnEmptyOne)
{
    LaidOutTimeline t;
    t.Picture(TrackType::Video, 0, "a");
    ASSERT_EQ(CSubjectFileManager().SaveProject(Path("old.oxvan"), t.timeline), 1);
    LaidOutTimeline loaded;
    std::vector<CollectionItem> restored = SampleCollection();
    ASSERT_EQ(CSubjectFileManager(&prompt).LoadProject(Path("old.oxvan"), loaded.timeline, &restored), 1);
    EXPECT_TRUE(restored.empty());

    // A file that cannot be read leaves no stale collection either.
    restored = SampleCollection();
    EXPECT_EQ(CSubjectFileManager(&prompt).LoadProject(Path("missing.oxvan"), loaded.timeline, &restored), 0);
    EXPECT_TRUE(restored.empty());
}

TEST_F(CollectionProjectFileTest, ItemsAFileCannotKeepAreNotSaved)
{
    LaidOutTimeline t;
    for (const CollectionItem& bad :
         {CollectionItem{MediaKind::Title, "/a", "/b", "", "title", 0},
          CollectionItem{MediaKind::Video, "/a", "/b", "/c", "neg", -5},
          CollectionItem{MediaKind::Picture, "/" + std::string(5000, 'x'), "/b", "", "long", 0}}) {
        const std::vector<CollectionItem> collection = {bad};
        CSubjectFileManager saver;
        EXPECT_EQ(saver.SaveProject(Path("bad.oxvan"), t.timeline, &collection), 0) << bad.name;
        EXPECT_FALSE(saver.LastError().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.oxvan"));
}

TEST(CollectionInfo, TheCollectionKeyListsEveryItemInOrder)
{
    LaidOutTimeline t;
    t.Picture(TrackType::Video, 0, "a");
    const std::string without = ProjectInfoJson(t.timeline);
    EXPECT_EQ(without.find("\"collection\""), std::string::npos);

    const std::vector<CollectionItem> none;
    EXPECT_NE(ProjectInfoJson(t.timeline, &none).find(",\n \"collection\": []}\n"), std::string::npos);

    const std::vector<CollectionItem> collection = {SampleCollection()[0], SampleCollection()[2]};
    const std::string json = ProjectInfoJson(t.timeline, &collection);
    // The tracks come first, unchanged.
    EXPECT_EQ(json.substr(0, without.size() - 2), without.substr(0, without.size() - 2));
    EXPECT_NE(json.find("{\"kind\": 2, \"media\": \"/home/me/clip.avi\", \"thumb\": "
                        "\"/prog/videothumb/clip.avi.jpg\",\n   \"sound\": \"/prog/tempmedia/clip.avi.wav\", "
                        "\"name\": \"clip.avi\", \"lengthMs\": 12345}"),
              std::string::npos);
    EXPECT_NE(json.find("\"name\": \"假期 song.mp3\", \"lengthMs\": 200}]}\n"), std::string::npos);
}

TEST_F(CollectionProjectFileTest, TheFuzzSeedWithACollectionLoadsIt)
{
    LaidOutTimeline loaded;
    std::vector<CollectionItem> collection;
    const std::string seed = testenv::SourceDir() + "/tests/fuzz/seeds/collection.oxvan";
    ASSERT_EQ(CSubjectFileManager(&prompt).LoadProject(seed, loaded.timeline, &collection), 1);
    ASSERT_EQ(collection.size(), 3u);
    EXPECT_EQ(collection[0], (CollectionItem{MediaKind::Video, "/home/me/clip.avi", "/prog/videothumb/clip.avi.jpg",
                                             "/prog/tempmedia/clip.avi.wav", "clip.avi", 4000}));
    EXPECT_EQ(collection[2].kind, MediaKind::Audio);
    EXPECT_EQ(loaded.Track(TrackType::Video).ItemCount(), 1u);
}
