// The import commands of the whole program, several files at a time: the
// chosen files go from the open dialog's answer through the main window to
// the collection, and every one of them arrives, in the order chosen.
#include "library/DialogEffect.h"
#include "model/MediaKind.h"
#include "shell/ShellApplication.h"
#include "shell/QtShellPrompt.h"
#include "shell/ShellCommands.h"
#include "tests/production/MovieProbe.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace shelltest;

namespace {

struct ImportMedia {
    std::string clipA, clipB, green, blue, song;
};

// Two videos with sound, two pictures and a sound, made once.
const ImportMedia& Media()
{
    // A function-local static built by an immediately called lambda, so the files are made on the
    // first call only and both tests of this file reuse them; C++ runs this initialisation once
    // even if it is reached from several threads.
    static const ImportMedia media = [] {
        const std::string folder = testenv::MakeTempSubdir("import-command-media");
        ImportMedia m{folder + "/clipA.mp4", folder + "/clipB.mp4", folder + "/g1.png", folder + "/b1.png",
                      folder + "/song.mp3"};
        // Prepends "-v error -y" so ffmpeg prints only errors and overwrites files left by an
        // earlier run; a nonzero exit is recorded as a failure, but generation goes on with the
        // next file.
        const auto make = [](std::vector<std::string> args) {
            args.insert(args.begin(), {"-v", "error", "-y"});
            EXPECT_EQ(movieprobe::RunProgram("ffmpeg", args), 0);
        };
        // A 4 s, 160x120 test pattern at 25 frames per second muxed with a 4 s sine tone, encoded
        // as MPEG-4 video and AAC audio; -shortest ends the file at the shorter of the two inputs.
        make({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-f", "lavfi", "-i",
              "sine=frequency=440:duration=4", "-c:v", "mpeg4", "-c:a", "aac", "-shortest", m.clipA});
        // Same size, length and codecs as clipA, with another pattern and tone frequency, so the
        // two clips are different files.
        make({"-f", "lavfi", "-i", "smptebars=size=160x120:rate=25:duration=4", "-f", "lavfi", "-i",
              "sine=frequency=330:duration=4", "-c:v", "mpeg4", "-c:a", "aac", "-shortest", m.clipB});
        // A 2 s sine tone only, encoded with the libmp3lame encoder, which the installed ffmpeg
        // must provide.
        make({"-f", "lavfi", "-i", "sine=frequency=550:duration=2", "-c:a", "libmp3lame", m.song});
        // The pictures come from Qt rather than ffmpeg: each is a 64x48 image filled with one
        // colour and saved in the format its file suffix names.
        for (const auto& [path, colour] : {std::pair{m.green, Qt::darkGreen}, std::pair{m.blue, Qt::blue}}) {
            QImage picture(64, 48, QImage::Format_RGB888);
            picture.fill(colour);
            EXPECT_TRUE(picture.save(QString::fromStdString(path)));
        }
        return m;
    }();
    return media;
}

// One import command and the files the scripted prompt hands back from the open dialog that
// command shows.
struct Choice {
    int command;
    std::vector<std::string> files;
};

TEST(ImportCommand, EveryFileChosenAtOnceReachesTheCollection)
{
    const ImportMedia& m = Media();
    const struct Case {
        const char* name;
        std::vector<Choice> choices;  // one dialog each, the next while the import before runs
        std::vector<std::pair<std::string, int>> expected;  // media path and kind, in order
    } cases[] = {
        {"two videos", {{CommandId::ImportVideo, {m.clipA, m.clipB}}},
         {{m.clipA, MediaKind::Video}, {m.clipB, MediaKind::Video}}},
        {"two videos, the second first", {{CommandId::ImportVideo, {m.clipB, m.clipA}}},
         {{m.clipB, MediaKind::Video}, {m.clipA, MediaKind::Video}}},
        {"two pictures", {{CommandId::ImportImage, {m.green, m.blue}}},
         {{m.green, MediaKind::Picture}, {m.blue, MediaKind::Picture}}},
        {"three of mixed kinds, one dialog after the other",
         {{CommandId::ImportVideo, {m.clipA}}, {CommandId::ImportImage, {m.blue}}, {CommandId::ImportAudio, {m.song}}},
         {{m.clipA, MediaKind::Video}, {m.blue, MediaKind::Picture}, {m.song, MediaKind::Audio}}},
        {"two videos and two pictures in two dialogs",
         {{CommandId::ImportVideo, {m.clipA, m.clipB}}, {CommandId::ImportImage, {m.green, m.blue}}},
         {{m.clipA, MediaKind::Video},
          {m.clipB, MediaKind::Video},
          {m.green, MediaKind::Picture},
          {m.blue, MediaKind::Picture}}},
    };
    // Each case builds its own application and window, so the collection starts empty and nothing
    // carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        CShellApplication shell(&prompt, false);
        CMainFrame& window = shell.Window();
        window.resize(1280, 800);
        window.show();
        CDialogEffect& collection = shell.Collection();
        for (const Choice& choice : c.choices) {
            // The answer is queued before the command runs, so the dialog the command shows finds
            // it waiting.
            prompt.openAnswers.push_back(choice.files);
            window.Command(choice.command);
        }
        // Polls for up to 60 s while processing events, which lets the queued imports run until
        // the collection reports none left.
        QTRY_VERIFY_WITH_TIMEOUT(!collection.IsImporting(), 60000);

        std::vector<std::pair<std::string, int>> imported;
        // A set drops repeated paths, so its size equals the number of items only when no two
        // items share a thumbnail file.
        std::set<std::string> thumbnails;
        for (const CollectionItem& item : collection.Items()) {
            imported.emplace_back(item.mediaPath, item.kind);
            thumbnails.insert(item.thumbPath);
        }
        EXPECT_EQ(imported, c.expected);
        EXPECT_EQ(thumbnails.size(), c.expected.size()) << "each file shows its own thumbnail";
        // The list widget must also show one row per collected item.
        EXPECT_EQ(collection.List()->count(), static_cast<int>(c.expected.size()));
        // Nothing imported here may raise a message box.
        EXPECT_TRUE(prompt.messages.empty());
        // gtest builds the streamed message only when the expectation fails, so front() runs only
        // on a non-empty list.
        EXPECT_TRUE(prompt.unexpected.empty()) << prompt.unexpected.front();
    }
}

// The program's own open dialog, driven as a person would: names typed in
// its file name box at once (before its list has loaded, or after), every
// named file handed over.
TEST(ImportCommand, TheOpenDialogHandsOverEveryFileTypedOrSelected)
{
    const ImportMedia& m = Media();
    // The generated files' folder, used as the dialog's start folder and, through its parent, for
    // the case that starts one level up.
    const std::string folder = std::filesystem::path(m.clipA).parent_path().string();
    // Filters in the pipe-separated description|pattern form that the import commands also pass to
    // their dialogs.
    const std::string videoFilter = "Video File(*.mp4)|*.mp4|All files(*.*)|*.*||";
    const std::string pictureFilter = "Image File(*.png)|*.png|All files(*.*)|*.*||";
    const struct Case {
        const char* name;
        std::string filter;
        std::string startFolder;
        // Paths of the generated media files, all in one temporary folder; Media() fills them on
        // its first call.
        bool waitForList;
        std::string typed;
        std::vector<std::string> expected;  // in the order typed
    } cases[] = {
        {"two videos typed at once", videoFilter, folder, false, "\"clipA.mp4\" \"clipB.mp4\"", {m.clipA, m.clipB}},
        {"two videos typed into the loaded list", videoFilter, folder, true, "\"clipA.mp4\" \"clipB.mp4\"",
         {m.clipA, m.clipB}},
        {"two pictures, the later one first", pictureFilter, folder, true, "\"g1.png\" \"b1.png\"",
         {m.green, m.blue}},
        {"two pictures by their whole paths", pictureFilter, folder, true,
         "\"" + m.green + "\" \"" + m.blue + "\"", {m.green, m.blue}},
        {"two videos by their whole paths from the folder above", videoFilter,
         std::filesystem::path(folder).parent_path().string(), true, "\"" + m.clipA + "\" \"" + m.clipB + "\"",
         {m.clipA, m.clipB}},
        {"one name without quotes", videoFilter, folder, true, "clipB.mp4", {m.clipB}},
        {"two videos, the later one first", videoFilter, folder, true, "\"clipB.mp4\" \"clipA.mp4\"",
         {m.clipB, m.clipA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QFileDialog> dialog = MakeOpenFileDialog(nullptr, c.filter, true, c.startFolder);
        // open() shows the dialog and returns at once, unlike exec(), so the test can go on to
        // type into it.
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // A file name box with this object name exists only in Qt's own widget-based dialog; a
        // native dialog would leave the pointer null and stop the case.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // 300 ms gives the dialog's file system model time to fill its list before typing.
        if (c.waitForList)
            QTest::qWait(300);
        name->setFocus();
        // Typed character by character, quotes included; the dialog reads several names as
        // space-separated quoted strings.
        QTest::keyClicks(name, QString::fromStdString(c.typed));
        QTest::keyClick(name, Qt::Key_Return);
        // Return accepts the dialog, which may finish on a later event, so the result is polled
        // for up to 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->result(), static_cast<int>(QDialog::Accepted), 5000);
        // ChosenFiles must give full paths in typed order, whether the names were relative to the
        // start folder or already full paths.
        EXPECT_EQ(ChosenFiles(*dialog), c.expected);
    }
}

}  // namespace
