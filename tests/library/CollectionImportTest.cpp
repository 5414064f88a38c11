// Importing generated media through the collection panel, with the real
// FFmpeg tool in the background and a fake preview player.
#include "library/CollectionImporter.h"
#include "library/DialogEffect.h"
#include "library/DialogTip.h"
#include "library/ImportPlan.h"
#include "model/MediaKind.h"
#include "model/WaveFile.h"
#include "platform/ProgramFolder.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QImageReader>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <filesystem>

using namespace librarytest;

namespace {

// Thumbnails and sound made from imported media are expected under "videothumb" and "tempmedia" in
// this folder.
std::string Writable(const std::string& name)
{
    return ProgramFolder::WritablePath() + "/" + name;
}

class CollectionImportTest : public ::testing::Test {
protected:
    // TestMedia() is called only for its effect of having the shared media ready; its result is
    // not kept here.
    void SetUp() override
    {
        (void)TestMedia();
        // Each test starts without the files earlier imports derived.
        std::error_code ec;
        // The tests expect exact derived names such as clip.avi.jpg and check that files do not
        // exist, so files left by an earlier test would turn names into "(2)" forms or fail those
        // checks. The error_code overload keeps a missing folder from throwing.
        for (const char* folder : {"videothumb", "tempmedia"})
            std::filesystem::remove_all(Writable(folder), ec);
        activeArea.SetListener(&listener);
    }

    // Imports and waits for the end.
    void Import(CDialogEffect& panel, const std::vector<std::string>& paths, int kind)
    {
        // ImportFiles returns how many paths it took, not how many were imported: a test below
        // passes three paths with one broken and still expects 3 here.
        EXPECT_EQ(panel.ImportFiles(paths, kind), static_cast<int>(paths.size()));
        // ImportFiles returns while the work goes on, so this polls IsImporting. A failed ASSERT
        // here returns only from this helper, and the calling test then fails on its own checks.
        ASSERT_TRUE(WaitUntil([&] { return !panel.IsImporting(); }));
    }

    // The player answers lengths by path from its lengths map, refuses the paths in cannotOpen,
    // and records in probed each path it was asked about. The prompt collects each message as a
    // pair of title and text.
    FakePreview preview;
    CActiveArea activeArea;
    RecordingListener listener;
    RecordingPrompt prompt;
};

}  // namespace

TEST_F(CollectionImportTest, AVideoThePlayerOpensGetsItsThumbnailSoundAndLength)
{
    const Media& m = TestMedia();
    // The entry's length comes from the player, so the expected 4000 ms is whatever is set here.
    preview.lengths[m.clip] = 4000;
    CDialogEffect panel(&preview, &activeArea, &prompt);
    Import(panel, {m.clip}, MediaKind::Video);

    ASSERT_EQ(panel.Items().size(), 1u);
    const CollectionItem& item = panel.Items()[0];
    EXPECT_EQ(item.kind, MediaKind::Video);
    EXPECT_EQ(item.mediaPath, m.clip);
    EXPECT_EQ(item.name, "clip.avi");
    // Derived names keep the source's whole file name, extension included, and add ".jpg" or
    // ".wav".
    EXPECT_EQ(item.thumbPath, Writable("videothumb/clip.avi.jpg"));
    EXPECT_EQ(item.soundPath, Writable("tempmedia/clip.avi.wav"));
    EXPECT_EQ(item.lengthMs, 4000);
    EXPECT_TRUE(prompt.messages.empty());
    // A video the player opens is asked about once and not converted.
    EXPECT_EQ(preview.probed, std::vector<std::string>{m.clip});

    // The thumbnail is the frame at 3 s, 320 x 240, not the default picture.
    const QImage thumb(QString::fromStdString(item.thumbPath));
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.size(), QSize(320, 240));
    EXPECT_EQ(QImageReader(QString::fromStdString(item.thumbPath)).format(), "jpeg");

    // The video's sound was extracted to the sound path, a WAV the
    // waveform reader takes; nothing half written is left beside it.
    CWaveFile wave(item.soundPath);
    EXPECT_EQ(wave.Channels(), 2);
    EXPECT_EQ(wave.BitsPerSample(), 16);
    // 44100 × 4 × 3 = 529,200 bytes, which is three seconds of 44.1 kHz stereo 16-bit sound, so
    // more than three seconds were extracted.
    EXPECT_GT(wave.AvailableDataSize(), 44100u * 4u * 3u);
    EXPECT_FALSE(std::filesystem::exists(item.soundPath + ".part"));

    // The list shows it, selected, with the name under the picture.
    ASSERT_EQ(panel.List()->count(), 1);
    EXPECT_EQ(panel.List()->item(0)->text().toStdString(), "clip.avi");
    EXPECT_EQ(panel.List()->currentRow(), 0);
    // The progress notice is hidden once the import has ended.
    EXPECT_FALSE(panel.Tip()->isVisible());
}

TEST_F(CollectionImportTest, SoundsKeepTheirPathOrAreConvertedFromRealMedia)
{
    const Media& m = TestMedia();
    preview.lengths[m.song] = 2000;
    // The RealMedia song is converted to this WAV, and its length is asked of the player under the
    // converted path, so the length is registered there.
    preview.lengths[Writable("tempmedia/song.rm.wav")] = 2100;
    CDialogEffect panel(&preview, &activeArea, &prompt);
    Import(panel, {m.song, m.realSong}, MediaKind::Audio);

    ASSERT_EQ(panel.Items().size(), 2u);
    const CollectionItem& mp3 = panel.Items()[0];
    EXPECT_EQ(mp3.kind, MediaKind::Audio);
    EXPECT_EQ(mp3.mediaPath, m.song);
    EXPECT_EQ(mp3.soundPath, m.song);
    // An audio entry has no picture of its own; it shows a fixed file from the program's data
    // folder.
    EXPECT_EQ(mp3.thumbPath, ProgramFolder::DataFile("miniaudio.dll"));
    EXPECT_EQ(mp3.lengthMs, 2000);

    const CollectionItem& rm = panel.Items()[1];
    EXPECT_EQ(rm.mediaPath, Writable("tempmedia/song.rm.wav"));
    // The converted WAV serves as both media and sound path, while the name shown stays that of
    // the source file.
    EXPECT_EQ(rm.soundPath, rm.mediaPath);
    EXPECT_EQ(rm.name, "song.rm");
    EXPECT_EQ(rm.lengthMs, 2100);
    EXPECT_NO_THROW(CWaveFile{rm.mediaPath});
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(CollectionImportTest, OfThreeVideosTheBrokenSecondIsLeftOutAndToldAbout)
{
    const Media& m = TestMedia();
    // The player opens neither the broken file nor anything made of it.
    preview.cannotOpen = {m.notVideo, Writable("tempmedia/notes.avi.mpg")};
    CDialogEffect panel(&preview, &activeArea, &prompt);
    Import(panel, {m.clip, m.notVideo, m.bars}, MediaKind::Video);

    ASSERT_EQ(panel.Items().size(), 2u);
    EXPECT_EQ(panel.Items()[0].mediaPath, m.clip);
    EXPECT_EQ(panel.Items()[1].mediaPath, m.bars);
    // Each shows its own thumbnail: different pictures, in the list as well.
    const QImage first(QString::fromStdString(panel.Items()[0].thumbPath));
    const QImage second(QString::fromStdString(panel.Items()[1].thumbPath));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first, second);
    // The panel's image list holds one image per entry, and the second entry points at the second
    // image.
    ASSERT_EQ(panel.Images().size(), 2u);
    EXPECT_NE(panel.Images()[0].toImage(), panel.Images()[1].toImage());
    EXPECT_EQ(panel.ImageIndexOf(1), 1);
    panel.resize(480, 330);
    // The grab is only saved for a person to look at; nothing is asserted on it.
    testenv::SaveForInspection(panel.grab().toImage(), "collection-imported-videos");

    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].first, "ostrel vezud ozuvo");
    // A single rejected file gets the singular heading; several get "These files were not
    // imported:", one line per file.
    EXPECT_EQ(prompt.messages[0].second, "This file was not imported:\n" + m.notVideo + ": " +
                                             ImportReasons::kVideoNotConverted);
    // Nothing of the broken file is left in the program's folders.
    EXPECT_FALSE(std::filesystem::exists(Writable("tempmedia/notes.avi.mpg")));
    // Both the failed MPEG-2 copy and any extracted sound of the broken file are removed.
    EXPECT_FALSE(std::filesystem::exists(Writable("tempmedia/notes.avi.wav")));
}

TEST_F(CollectionImportTest, AVideoThePlayerCannotOpenIsConvertedToMpeg2)
{
    const Media& m = TestMedia();
    const std::string copy = Writable("tempmedia/bars.avi.mpg");
    preview.cannotOpen = {m.bars};
    // The length comes from the converted copy, so it is registered under the copy's path.
    preview.lengths[copy] = 3960;
    CDialogEffect panel(&preview, &activeArea, &prompt);
    Import(panel, {m.bars}, MediaKind::Video);

    ASSERT_EQ(panel.Items().size(), 1u);
    const CollectionItem& item = panel.Items()[0];
    EXPECT_EQ(item.mediaPath, copy);
    EXPECT_EQ(item.lengthMs, 3960);
    EXPECT_EQ(item.thumbPath, Writable("videothumb/bars.avi.jpg"));
    EXPECT_EQ(item.soundPath, Writable("tempmedia/bars.avi.wav"));
    // The player is asked about the original first and, after the conversion, about the copy.
    EXPECT_EQ(preview.probed, (std::vector<std::string>{m.bars, copy}));
    EXPECT_GT(std::filesystem::file_size(copy), 1000u);
    EXPECT_TRUE(std::filesystem::exists(item.soundPath));
    EXPECT_TRUE(prompt.messages.empty());

    // The file converted is known as the entry's file: it is not taken twice.
    Import(panel, {m.bars}, MediaKind::Video);
    EXPECT_EQ(panel.Items().size(), 1u);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].second,
              "This file was not imported:\n" + m.bars + ": " + ImportReasons::kAlreadyInCollection);
}

TEST_F(CollectionImportTest, TwoVideosOfTheSameNameKeepTheirOwnThumbnailsAndSound)
{
    const Media& m = TestMedia();
    // Same file name in another folder, with the content of bars.avi, so its thumbnail must differ
    // from the first clip's.
    const std::string other = testenv::MakeTempSubdir("other-folder") + "/clip.avi";
    std::filesystem::copy_file(m.bars, other);
    CDialogEffect panel(&preview, &activeArea, &prompt);
    Import(panel, {m.clip}, MediaKind::Video);
    Import(panel, {other}, MediaKind::Video);
    ASSERT_EQ(panel.Items().size(), 2u);
    const CollectionItem first = panel.Items()[0];
    const CollectionItem second = panel.Items()[1];
    EXPECT_EQ(second.name, "clip.avi");
    // The clash is resolved by inserting "(2)" before the extension, giving clip(2).avi.jpg.
    EXPECT_EQ(second.thumbPath, Writable("videothumb/clip(2).avi.jpg"));
    EXPECT_EQ(second.soundPath, Writable("tempmedia/clip(2).avi.wav"));
    EXPECT_EQ(first.thumbPath, Writable("videothumb/clip.avi.jpg"));
    EXPECT_NE(QImage(QString::fromStdString(first.thumbPath)), QImage(QString::fromStdString(second.thumbPath)));
    EXPECT_TRUE(std::filesystem::exists(first.soundPath));
    EXPECT_TRUE(std::filesystem::exists(second.soundPath));

    // Deleted, the same file comes again under its own names.
    panel.List()->setCurrentRow(0);
    panel.DeleteSelected();
    Import(panel, {m.clip}, MediaKind::Video);
    ASSERT_EQ(panel.Items().size(), 2u);
    // After the first entry is deleted, the "(2)" entry moves to index 0 and the re-imported clip
    // lands at index 1.
    EXPECT_EQ(panel.Items()[1].thumbPath, first.thumbPath);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(CollectionImportTest, AFileAlreadyInTheCollectionIsToldAboutAndNotAddedAgain)
{
    const Media& m = TestMedia();
    CDialogEffect panel(&preview, &activeArea, &prompt);
    int changes = 0;
    panel.SetChangeListener([&] { ++changes; });
    Import(panel, {m.clip, m.picture}, 0);
    ASSERT_EQ(panel.Items().size(), 2u);
    // The listener is called once for each entry added: two files, two calls.
    EXPECT_EQ(changes, 2);

    // Again: the same paths, the same file by another spelling of its path,
    // and a file given twice in one choice.
    const std::string spelledOtherwise = m.folder + "/./../" +
                                         std::filesystem::path(m.folder).filename().string() + "/clip.avi";
    Import(panel, {m.clip, spelledOtherwise, m.picture, m.picture2, m.picture2}, 0);
    ASSERT_EQ(panel.Items().size(), 3u);
    EXPECT_EQ(panel.Items()[2].mediaPath, m.picture2);
    // Of five paths only the first picture2 is new, so one more change; the second picture2 is
    // then a duplicate of it.
    EXPECT_EQ(changes, 3);
    const std::string reason = std::string(": ") + ImportReasons::kAlreadyInCollection;
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].second, "These files were not imported:\n" + m.clip + reason + "\n" +
                                             spelledOtherwise + reason + "\n" + m.picture + reason + "\n" +
                                             m.picture2 + reason);
    // Pins the reason's wording, which users see in the message.
    EXPECT_EQ(std::string(ImportReasons::kAlreadyInCollection), "it is already in the collection");

    // The same file as another kind is another entry: a video's sound taken
    // as music.
    Import(panel, {m.clip}, MediaKind::Audio);
    ASSERT_EQ(panel.Items().size(), 4u);
    EXPECT_EQ(panel.Items()[3].kind, MediaKind::Audio);

    // A project's collection put in is no change of the user's.
    panel.SetItems(panel.Items());
    // Putting a list in with SetItems leaves the count at 4; the deletion after it counts as a
    // change.
    EXPECT_EQ(changes, 4);
    panel.List()->setCurrentRow(0);
    panel.DeleteSelected();
    EXPECT_EQ(changes, 5);
}

TEST_F(CollectionImportTest, AVideoWithoutSoundGetsNoSoundFileAndNothingFails)
{
    const Media& m = TestMedia();
    CDialogEffect panel(&preview, &activeArea, &prompt);
    Import(panel, {m.silent}, MediaKind::Video);
    ASSERT_EQ(panel.Items().size(), 1u);
    EXPECT_EQ(panel.Items()[0].soundPath, Writable("tempmedia/silent.avi.wav"));
    // A video without sound still gets a derived sound path, but no file is written there and none
    // is left half written.
    EXPECT_FALSE(std::filesystem::exists(panel.Items()[0].soundPath));
    EXPECT_FALSE(std::filesystem::exists(panel.Items()[0].soundPath + ".part"));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(CollectionImportTest, FilesThatAreNotMediaAreLeftOutOneLineEach)
{
    const Media& m = TestMedia();
    // As the real player would: none of the hostile files opens.
    preview.cannotOpen = {m.notVideo, m.truncated, m.emptyVideo, Writable("tempmedia/notes.avi.mpg"),
                          Writable("tempmedia/cut.mp4.mpg"), Writable("tempmedia/empty.avi.mpg")};
    CDialogEffect panel(&preview, &activeArea, &prompt);
    // A path to no file is rejected with its own reason.
    const std::string missing = TestMedia().folder + "/gone.avi";
    Import(panel, {m.notVideo, m.truncated, m.emptyVideo, missing, m.clip}, MediaKind::Video);
    Import(panel, {m.emptyPicture, m.notVideo, m.picture}, MediaKind::Picture);

    ASSERT_EQ(panel.Items().size(), 2u);
    EXPECT_EQ(panel.Items()[0].mediaPath, m.clip);
    EXPECT_EQ(panel.Items()[1].mediaPath, m.picture);
    // An imported picture serves as its own thumbnail.
    EXPECT_EQ(panel.Items()[1].thumbPath, m.picture);
    EXPECT_EQ(panel.List()->count(), 2);

    // One message for each import call that rejected something, with its files in the order given.
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[0].second,
              "These files were not imported:\n" + m.notVideo + ": " + ImportReasons::kVideoNotConverted + "\n" +
                  m.truncated + ": " + ImportReasons::kVideoNotConverted + "\n" + m.emptyVideo + ": " +
                  ImportReasons::kVideoNotConverted + "\n" + missing + ": " + ImportReasons::kMissing);
    EXPECT_EQ(prompt.messages[1].second, "These files were not imported:\n" + m.emptyPicture + ": " +
                                             ImportReasons::kNotPicture + "\n" + m.notVideo + ": " +
                                             ImportReasons::kNotPicture);
}

TEST_F(CollectionImportTest, ABrokenVideoThumbnailIsTheDefaultPicture)
{
    // The player opens the truncated file (as some would): it is imported,
    // and its thumbnail, which the tool could not make, is the default one.
    const Media& m = TestMedia();
    CDialogEffect panel(&preview, &activeArea, &prompt);
    Import(panel, {m.truncated}, MediaKind::Video);
    ASSERT_EQ(panel.Items().size(), 1u);
    const QImage thumb(QString::fromStdString(panel.Items()[0].thumbPath));
    const QImage standIn(QString::fromStdString(ProgramFolder::DataFile("videoThumb.dll")));
    ASSERT_FALSE(standIn.isNull());
    EXPECT_EQ(thumb, standIn);
}

TEST_F(CollectionImportTest, FilesDroppedFromTheFileManagerAreImportedByTheirExtension)
{
    const Media& m = TestMedia();
    CDialogEffect panel(&preview, &activeArea, &prompt);
    const std::string text = TestMedia().folder + "/readme.txt";
    std::ofstream(text) << "hello\n";
    // Kind 0 chooses each file's kind by its extension; entries follow the order given, and the
    // text file is rejected as of unknown type.
    Import(panel, {m.picture2, m.song, m.clip, text}, 0);
    ASSERT_EQ(panel.Items().size(), 3u);
    EXPECT_EQ(panel.Items()[0].kind, MediaKind::Picture);
    EXPECT_EQ(panel.Items()[1].kind, MediaKind::Audio);
    EXPECT_EQ(panel.Items()[2].kind, MediaKind::Video);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].second,
              "This file was not imported:\n" + text + ": " + ImportReasons::kUnknownType);
}

namespace {

// A conversion that runs until it is cancelled, as a long one would.
struct SlowTools {
    // Counts calls to the thumbnail tool, so a test can tell that no later file reached it.
    std::atomic<int> started{0};
    ImportTools Tools()
    {
        ImportTools tools = DefaultImportTools();
        // Only the thumbnail step is replaced. It polls the cancellation every 2 ms and never ends
        // until that is set, so each test using it depends on the panel cancelling.
        tools.makeThumbnail = [this](std::string, std::string, const ToolRunOptions& options) {
            ++started;
            while (!options.cancellation->IsCancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return 0;
        };
        return tools;
    }
};

}  // namespace

TEST_F(CollectionImportTest, CancelEndsTheRunningToolAndKeepsWhatWasImported)
{
    const Media& m = TestMedia();
    SlowTools slow;
    CDialogEffect panel(&preview, &activeArea, &prompt, nullptr, nullptr, slow.Tools());
    panel.show();
    // The picture and the song need no thumbnail tool and are already entries; the clip is the
    // third file, so it is the one stuck in the tool.
    EXPECT_EQ(panel.ImportFiles({m.picture, m.song, m.clip, m.bars}, 0), 4);
    // The window stays responsive: the call returned and the notice tells
    // which file is being worked on.
    ASSERT_TRUE(WaitUntil([&] { return slow.started == 1; }));
    EXPECT_TRUE(panel.IsImporting());
    EXPECT_TRUE(panel.Tip()->isVisible());
    EXPECT_EQ(panel.Tip()->ProgressText().toStdString(), "File 3 of 4: clip.avi");
    EXPECT_EQ(panel.Items().size(), 2u);

    // Cancelling ends the running tool; bars.avi never starts, so started stays 1, and the clip is
    // not added and leaves no thumbnail.
    panel.Tip()->CancelButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsImporting(); }));
    EXPECT_EQ(slow.started, 1);
    ASSERT_EQ(panel.Items().size(), 2u);
    EXPECT_EQ(panel.Items()[0].mediaPath, m.picture);
    EXPECT_EQ(panel.Items()[1].mediaPath, m.song);
    EXPECT_FALSE(panel.Tip()->isVisible());
    // A cancel is not reported as a rejection.
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(Writable("videothumb/clip.avi.jpg")));

    // The next import runs as usual.
    Import(panel, {m.picture3}, MediaKind::Picture);
    EXPECT_EQ(panel.Items().size(), 3u);
}

TEST_F(CollectionImportTest, ClosingThePanelDuringAnImportEndsTheTool)
{
    const Media& m = TestMedia();
    SlowTools slow;
    {
        // The panel is destroyed while the tool is still looping; only a destructor that cancels
        // and joins the tool's thread lets this block end.
        CDialogEffect panel(&preview, &activeArea, &prompt, nullptr, nullptr, slow.Tools());
        panel.ImportFiles({m.clip}, MediaKind::Video);
        ASSERT_TRUE(WaitUntil([&] { return slow.started == 1; }));
    }
    // The destructor returned: the tool's thread was ended and joined.
    SUCCEED();
}

TEST_F(CollectionImportTest, TheRealToolIsCancelledToo)
{
    // A conversion of a long clip, ended by Cancel: no partial copy stays.
    const Media& m = TestMedia();
    const std::string longClip = TestMedia().folder + "/long.avi";
    if (!std::filesystem::exists(longClip)) {
        // A 60-second test pattern clip is made once with FFmpeg and reused by later runs.
        ASSERT_EQ(RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc=size=320x240:rate=25:duration=60", "-c:v", "mpeg4",
                                        longClip}),
                  0);
    }
    // Refused by the player, the long clip has to be converted, which keeps the real tool busy.
    preview.cannotOpen = {longClip};
    CDialogEffect panel(&preview, &activeArea, &prompt);
    panel.ImportFiles({longClip, m.clip}, MediaKind::Video);
    const std::string copy = Writable("tempmedia/long.avi.mpg");
    // Waiting for the copy to appear makes sure the cancel reaches a tool that is already writing.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(copy); }));
    panel.CancelImport();
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsImporting(); }, 20));
    EXPECT_TRUE(panel.Items().empty());
    // The cancel falls on the first file: the clip after it is never imported, and the partial
    // copy is removed.
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(prompt.messages.empty());
}
