// The collection and the preview as the program puts them together: an item
// chosen in the collection plays in the preview, seekable when it is a video
// or a sound.
#include "library/DialogEffect.h"
#include "preview/DialogPlayerBar.h"
#include "preview/PlayDialog.h"
#include "preview/PlayerMode.h"
#include "preview/PlayingWnd.h"
#include "shell/ShellApplication.h"
#include "tests/production/MovieProbe.h"
#include "tests/shell/ShellTestDrops.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QImage>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

TEST(CollectionPreview, ChosenVideosAndSoundsAreSeekablePicturesAreNot)
{
    const std::string media = testenv::MakeTempSubdir("collection-preview");
    QImage picture(160, 120, QImage::Format_RGB888);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QString::fromStdString(media + "/leaf.png")));
    // ffmpeg makes a 2 s, 160 x 120 MPEG-4 test clip; a non-zero exit stops the test before the
    // program starts.
    ASSERT_EQ(movieprobe::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                "testsrc=size=160x120:rate=25:duration=2", "-c:v", "mpeg4",
                                                media + "/clip.mp4"}),
              0);

    ScriptedPrompt prompt;
    // ScriptedPrompt collects any messages the program shows, and each test ends by checking that
    // none appeared.
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.resize(1280, 800);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CDialogEffect& collection = shell.Collection();
    collection.ImportFiles({media + "/leaf.png", media + "/clip.mp4"}, 0);
    // Import runs in the background; QTRY polls for up to 60 s until it has finished.
    QTRY_VERIFY_WITH_TIMEOUT(!collection.IsImporting(), 60000);
    ASSERT_EQ(collection.Items().size(), 2u);

    // The seek slider sits in the preview's player bar; its enabled state is what tells seekable
    // items apart.
    QSlider* seek = static_cast<CPlayDialog&>(shell.Preview()).PlayerBar().Slider();
    QWidget* viewport = collection.List()->viewport();
    const auto clickRow = [&](int row) {
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          collection.List()->visualItemRect(collection.List()->item(row)).center());
    };
    // Rows are taken to follow Items() order: the item whose kind is 2 is clicked as the clip and
    // the other row as the picture, whichever order the import gave.
    const int videoRow = collection.Items()[0].kind == 2 ? 0 : 1;
    clickRow(videoRow);
    // Clicking a collection row switches the main window's player to Item mode.
    EXPECT_EQ(window.ActiveArea(), PlayerMode::Item);
    EXPECT_TRUE(seek->isEnabled());
    clickRow(1 - videoRow);
    // The same slider is now disabled, because a still picture has nothing to seek.
    EXPECT_FALSE(seek->isEnabled());
    EXPECT_TRUE(prompt.messages.empty());
}

// A collection item shown in the preview, then a drop on the timeline: the
// preview shows the timeline's picture at the play cursor (the dropped item),
// not the item it showed before; a second drop shows the timeline as it is
// after it.
TEST(CollectionPreview, ADropShowsTheTimelineNotTheItemShownBefore)
{
    const std::string media = testenv::MakeTempSubdir("drop-preview");
    // Three uniform colours, so the preview's centre pixel alone tells which picture is shown.
    const struct {
        const char* name;
        Qt::GlobalColor colour;
    } pictures[] = {{"leaf", Qt::green}, {"rose", Qt::red}, {"sea", Qt::blue}};
    std::vector<std::string> paths;
    for (const auto& p : pictures) {
        QImage picture(160, 120, QImage::Format_RGB888);
        picture.fill(p.colour);
        paths.push_back(media + "/" + p.name + ".png");
        ASSERT_TRUE(picture.save(QString::fromStdString(paths.back())));
    }

    ScriptedPrompt prompt;
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.resize(1280, 800);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CDialogEffect& collection = shell.Collection();
    collection.ImportFiles({paths[0]}, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!collection.IsImporting(), 60000);
    ASSERT_EQ(collection.Items().size(), 1u);

    auto& preview = static_cast<CPlayDialog&>(shell.Preview());
    // Reads the colour at the middle of the preview's video rectangle in a snapshot of the playing
    // window.
    const auto centre = [&] {
        const RECT r = preview.VideoRect();
        return QColor(preview.PlayingWindow().Snapshot().pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    QTest::mouseClick(collection.List()->viewport(), Qt::LeftButton, {},
                      collection.List()->visualItemRect(collection.List()->item(0)).center());
    ASSERT_EQ(window.ActiveArea(), PlayerMode::Item);
    ASSERT_EQ(centre(), QColor(Qt::green)) << "the collection's picture shows";

    // Dropping the red picture at time 0 puts it under the play cursor, so the centre must turn
    // red and not stay the collection's green.
    DropMediaAt(shell.Surface(), TrackType::Video, 0, paths[1], MediaKind::Picture, 0);
    EXPECT_EQ(window.ActiveArea(), PlayerMode::Timeline);
    EXPECT_EQ(centre(), QColor(Qt::red)) << "the dropped picture shows at the cursor";

    const CTimeLineEditor& editor = shell.Surface().Editor();
    // The first item's right edge is where the second picture is dropped, so it follows the first;
    // the play cursor moves there and must show blue.
    const std::int32_t end = shell.Surface().Editor().Timeline().Track(TrackType::Video)->Item(0)->Rect().right;
    DropMediaAt(shell.Surface(), TrackType::Video, end, paths[2], MediaKind::Picture, 0);
    EXPECT_EQ(editor.PlayCursor(), end);
    EXPECT_EQ(centre(), QColor(Qt::blue)) << "the timeline as it is after the second drop";
    EXPECT_TRUE(prompt.messages.empty());
}

}  // namespace
