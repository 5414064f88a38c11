// The collection panel as a window: selection and preview, Delete, dragging
// an entry onto the editing surface with synthetic mouse events, the context
// menu, files dropped from the file manager, the collection handed to and
// from the project, and what the panel and its notice look like.
#include "library/DialogEffect.h"
#include "library/DialogTip.h"
#include "model/MediaKind.h"
#include "platform/ProgramFolder.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace librarytest;

namespace {

// Pictures of their own colours, and a video and a sound item whose files
// need not exist for the list.
const std::vector<CollectionItem>& SampleItems()
{
    // The list is built on the first call and kept for the whole run, so every test sees the same
    // paths and the pictures are written to disk only once. The order is fixed: three pictures in
    // rows 0 to 2, the video in row 3 and the sound in row 4. Tests pick entries by these indexes.
    static const std::vector<CollectionItem> items = [] {
        const std::string dir = testenv::MakeTempSubdir("panel-items");
        std::vector<CollectionItem> out;
        const std::vector<std::pair<std::string, QColor>> pictures = {
            {"red.png", QColor(230, 30, 30)}, {"green.png", QColor(30, 200, 60)}, {"blue.png", QColor(40, 60, 230)}};
        for (const auto& [name, colour] : pictures) {
            // Each picture is one solid colour, so any pixel of its scaled icon has that colour.
            // The appearance test relies on this when it finds blue in row 2.
            QImage image(120, 90, QImage::Format_RGB888);
            image.fill(colour);
            image.save(QString::fromStdString(dir + "/" + name));
            // A picture is its own thumbnail, has no sound path and has a length of 0. The drop
            // test expects that 0 at the end of the DropMedia call.
            out.push_back({MediaKind::Picture, dir + "/" + name, dir + "/" + name, "", name, 0});
        }
        QImage frame(320, 240, QImage::Format_RGB888);
        frame.fill(QColor(250, 200, 40));
        // Only the video's frame file is written. clip.avi and its .wav are never created, because
        // the list needs only the thumbnail.
        frame.save(QString::fromStdString(dir + "/clip.avi.jpg"));
        out.push_back({MediaKind::Video, dir + "/clip.avi", dir + "/clip.avi.jpg", dir + "/clip.avi.wav", "clip.avi",
                       4000});
        // The sound entry uses a program data file as its thumbnail and its own media path as its
        // sound path. song.mp3 itself is never created.
        out.push_back({MediaKind::Audio, dir + "/song.mp3", ProgramFolder::DataFile("miniaudio.dll"),
                       dir + "/song.mp3", "song.mp3", 2000});
        return out;
    }();
    return items;
}

// Each test gets a fresh panel wired to recording fakes. The panel is declared last, so it is
// built after the collaborators it receives by pointer and destroyed before them.
class DialogEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mode changes in the active area reach the recording listener, which tests read through
        // listener.modes.
        activeArea.SetListener(&listener);
        panel.SetDropTarget(&surface);
        panel.move(100, 100);
        // Items are set without showing the panel, so the tests that never call show() can still
        // work on the list and its pictures.
        panel.SetItems(SampleItems());
    }

    // Synthetic mouse and context-menu events go to the list's viewport, because that is the
    // widget where a Qt item view receives them.
    QWidget* Viewport() { return panel.List()->viewport(); }
    // Gives the centre of a row in viewport coordinates, which is the point used for clicks and
    // presses on that entry.
    QPoint CentreOf(int row) { return panel.List()->visualItemRect(panel.List()->item(row)).center(); }
    // A point of the viewport that lies at a global screen point.
    QPoint AtGlobal(QPoint global) { return Viewport()->mapFromGlobal(global); }
    // Takes a point relative to the fake surface's top-left corner and returns it in viewport
    // coordinates. Mouse moves sent to the viewport can then land over the surface. For example,
    // OnSurface(40, 30) is reported by the surface as "DragOver 40 30 ...".
    QPoint OnSurface(int x, int y) { return AtGlobal(surface.globalRect.topLeft() + QPoint(x, y)); }

    FakePreview preview;
    CActiveArea activeArea;
    RecordingListener listener;
    RecordingPrompt prompt;
    FakeSurface surface;
    CDialogEffect panel{&preview, &activeArea, &prompt};
};

}  // namespace

TEST_F(DialogEffectTest, ShowingThePanelPreviewsTheFirstEntry)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Showing the panel selects row 0 and sends that picture's thumbnail to the preview.
    EXPECT_EQ(panel.List()->currentRow(), 0);
    ASSERT_FALSE(preview.shown.empty());
    EXPECT_EQ(preview.shown.back(), (FakePreview::Shown{SampleItems()[0].thumbPath, MediaKind::Picture, 1}));
    EXPECT_EQ(activeArea.Mode(), PlayerMode::Item);
    EXPECT_FALSE(listener.modes.empty());
    EXPECT_TRUE(panel.List()->hasFocus());
}

TEST_F(DialogEffectTest, SelectingAnEntryPreviewsItAndTellsTheMainWindow)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    preview.shown.clear();
    listener.modes.clear();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CentreOf(3));
    const CollectionItem& video = SampleItems()[3];
    ASSERT_EQ(preview.shown.size(), 1u);
    // For a video, the preview receives the thumbnail path and the media path joined by "|". A
    // picture receives only its thumbnail path.
    EXPECT_EQ(preview.shown[0], (FakePreview::Shown{video.thumbPath + "|" + video.mediaPath, MediaKind::Video, 1}));
    EXPECT_FALSE(listener.modes.empty());
    EXPECT_EQ(listener.modes.back(), PlayerMode::Item);

    // A click on the entry already selected only tells the main window.
    listener.modes.clear();
    // A second click on row 3 does not preview it again (the preview count stays at 1), but it
    // still reports one Item mode.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CentreOf(3));
    EXPECT_EQ(preview.shown.size(), 1u);
    EXPECT_EQ(listener.modes, std::vector<int>{PlayerMode::Item});

    // In this list, Right moves the selection from row 3 to row 4, the sound entry, which is
    // previewed in the same joined form as the video.
    QTest::keyClick(panel.List(), Qt::Key_Right);
    const CollectionItem& sound = SampleItems()[4];
    ASSERT_EQ(preview.shown.size(), 2u);
    EXPECT_EQ(preview.shown[1], (FakePreview::Shown{sound.thumbPath + "|" + sound.mediaPath, MediaKind::Audio, 1}));
}

TEST_F(DialogEffectTest, DeletingTheOnlyEntryLeavesAnEmptyListWithNothingSelected)
{
    panel.SetItems({SampleItems()[0]});
    panel.List()->setCurrentRow(0);
    // Items, Images and the list rows shrink together. After the only row is removed, nothing is
    // current.
    panel.DeleteSelected();
    EXPECT_EQ(panel.List()->count(), 0);
    EXPECT_TRUE(panel.Items().empty());
    EXPECT_TRUE(panel.Images().empty());
    EXPECT_EQ(panel.List()->currentRow(), -1);
    EXPECT_TRUE(panel.List()->selectedItems().isEmpty());
    // Nothing selected: Delete does nothing more.
    panel.DeleteSelected();
    EXPECT_EQ(panel.List()->count(), 0);
}

TEST_F(DialogEffectTest, DeletingInTheMiddleRenumbersThePictures)
{
    // The items are copied before deleting, so expected values do not depend on what the panel now
    // holds.
    const auto items = SampleItems();
    // Entry 3 (the video frame) is captured now, because after row 1 is deleted it should sit at
    // index 2.
    const QImage before3 = panel.Images()[3].toImage();
    panel.List()->setCurrentRow(1);
    panel.DeleteSelected();

    ASSERT_EQ(panel.List()->count(), 4);
    ASSERT_EQ(panel.Items().size(), 4u);
    ASSERT_EQ(panel.Images().size(), 4u);
    // Maps each row left over to its original index. Deleting row 1 (green.png) of five leaves the
    // originals 0, 2, 3 and 4.
    const std::vector<std::size_t> left = {0, 2, 3, 4};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(panel.Items()[static_cast<std::size_t>(row)], items[left[static_cast<std::size_t>(row)]]);
        EXPECT_EQ(panel.List()->item(row)->text().toStdString(), items[left[static_cast<std::size_t>(row)]].name);
        // Each entry points at its own picture, now one place up.
        EXPECT_EQ(panel.ImageIndexOf(row), row);
        // Each icon is drawn at 96 x 86 and compared pixel for pixel with the stored picture. Both
        // sides are converted to RGB888 so only the colours are compared.
        const QImage shown = panel.List()->item(row)->icon().pixmap(QSize(96, 86)).toImage().convertToFormat(
            QImage::Format_RGB888);
        EXPECT_EQ(shown, panel.Images()[static_cast<std::size_t>(row)].toImage().convertToFormat(
                             QImage::Format_RGB888));
    }
    EXPECT_EQ(panel.Images()[2].toImage(), before3);
    // The entry at the same position is selected: the one after the deleted.
    EXPECT_EQ(panel.List()->currentRow(), 1);
    EXPECT_EQ(panel.Items()[1].name, "blue.png");

    // Deleting the last entry selects the one before it.
    panel.List()->setCurrentRow(3);
    panel.DeleteSelected();
    EXPECT_EQ(panel.List()->currentRow(), 2);
}

TEST_F(DialogEffectTest, DraggingAVideoOntoTheSurfaceDropsItWithItsSound)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const CollectionItem& video = SampleItems()[3];
    // A press followed by a move of 12 pixels starts a drag. A click with no move does not (see
    // AClickWithoutMovingIsNoDrag).
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CentreOf(3));
    QTest::mouseMove(Viewport(), CentreOf(3) + QPoint(12, 0));
    ASSERT_TRUE(panel.IsDragging());
    // The drag picture follows the pointer, hanging 8 pixels up and left.
    EXPECT_TRUE(panel.DragImage()->isVisible());
    // The drag picture's top-left corner is the pointer's global position minus (8, 8).
    EXPECT_EQ(panel.DragImage()->pos(), Viewport()->mapToGlobal(CentreOf(3) + QPoint(12, 0)) - QPoint(8, 8));
    EXPECT_EQ(panel.DragImage()->size(), QSize(96, 86));
    // Not over the surface yet: the "no" cursor, nothing told.
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_TRUE(surface.calls.empty());

    // Each move over the surface sends DragOver with coordinates relative to the surface and the
    // kind (2 for this video).
    QTest::mouseMove(Viewport(), OnSurface(40, 30));
    QTest::mouseMove(Viewport(), OnSurface(100, 35));
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(panel.DragImage()->pos(), surface.globalRect.topLeft() + QPoint(100 - 8, 35 - 8));
    // The release also sends a DragOver at the release point, before the drop itself.
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, OnSurface(120, 40));

    // The sound path is set before the media is dropped. DropMedia carries the media path, the
    // thumbnail, the kind and the length of 4000.
    EXPECT_EQ(surface.calls, (std::vector<std::string>{
                                 "DragOver 40 30 2",
                                 "DragOver 100 35 2",
                                 "DragOver 120 40 2",
                                 "SetSoundPath " + video.soundPath,
                                 "DropMedia " + video.mediaPath + " " + video.thumbPath + " 2 4000",
                             }));
    EXPECT_FALSE(panel.IsDragging());
    EXPECT_FALSE(panel.DragImage()->isVisible());
    // The cursor is reset after the drop, so the "no" cursor does not stay on the list.
    EXPECT_NE(Viewport()->cursor().shape(), Qt::ForbiddenCursor);
}

TEST_F(DialogEffectTest, APictureDropsWithoutSoundAndWithNoLength)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const CollectionItem& picture = SampleItems()[2];
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CentreOf(2));
    // A single move straight onto the surface both starts the drag and puts it over the surface.
    QTest::mouseMove(Viewport(), OnSurface(10, 10));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, OnSurface(10, 10));
    EXPECT_EQ(surface.Count("SetSoundPath"), 0);
    ASSERT_EQ(surface.Count("DropMedia"), 1);
    // A picture gets no SetSoundPath call and drops with kind 1 and length 0.
    EXPECT_EQ(surface.calls.back(), "DropMedia " + picture.mediaPath + " " + picture.thumbPath + " 1 0");
}

TEST_F(DialogEffectTest, ADropOutsideTheSurfaceDropsNothing)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    struct Case {
        const char* what;
        bool passesOverSurface;
    };
    // Both cases drag the sound entry, row 4. One leaves the list and goes straight to a point
    // beside the surface; the other first passes over the surface.
    for (const Case& c : {Case{"never over the surface", false}, Case{"over it, then away", true}}) {
        SCOPED_TRACE(c.what);
        surface.calls.clear();
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, CentreOf(4));
        QTest::mouseMove(Viewport(), CentreOf(4) + QPoint(0, 20));
        if (c.passesOverSurface)
            QTest::mouseMove(Viewport(), OnSurface(5, 5));
        // A point 50 pixels beyond the surface's bottom-right corner, outside the surface in both
        // directions.
        const QPoint away = AtGlobal(surface.globalRect.bottomRight() + QPoint(50, 50));
        QTest::mouseMove(Viewport(), away);
        EXPECT_EQ(Viewport()->cursor().shape(), Qt::ForbiddenCursor);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, away);
        EXPECT_EQ(surface.Count("SetSoundPath"), 0);
        EXPECT_EQ(surface.Count("DropMedia"), 0);
        // A surface that showed the marker is told the drag left it.
        EXPECT_EQ(surface.Count("DragLeave"), c.passesOverSurface ? 1 : 0);
        EXPECT_FALSE(panel.IsDragging());
        EXPECT_FALSE(panel.DragImage()->isVisible());
    }
    // Escape abandons a drag over the surface: it is left, nothing dropped.
    surface.calls.clear();
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CentreOf(0));
    QTest::mouseMove(Viewport(), OnSurface(5, 5));
    // Escape is sent to the list while the button is still held. The drag ends there, so the later
    // release over the surface drops nothing and the calls end with DragLeave.
    QTest::keyClick(panel.List(), Qt::Key_Escape);
    EXPECT_FALSE(panel.IsDragging());
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, OnSurface(5, 5));
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"DragOver 5 5 1", "DragLeave"}));
}

TEST_F(DialogEffectTest, AClickWithoutMovingIsNoDrag)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CentreOf(1));
    EXPECT_FALSE(panel.IsDragging());
    EXPECT_TRUE(surface.calls.empty());
    // A click with no move still selects row 1.
    EXPECT_EQ(panel.List()->currentRow(), 1);
}

TEST_F(DialogEffectTest, TheContextMenuDeletesTheSelectedEntry)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.List()->setCurrentRow(2);
    listener.modes.clear();
    const QPoint at = CentreOf(2);
    // The context menu event goes straight to the viewport at row 2's centre, with its global
    // position found by mapping that point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Viewport()->mapToGlobal(at));
    QApplication::sendEvent(Viewport(), &event);
    EXPECT_EQ(listener.modes, std::vector<int>{PlayerMode::Item});
    ASSERT_TRUE(panel.ContextMenu()->isVisible());
    // The menu opens 5 pixels below the click point, in global coordinates.
    EXPECT_EQ(panel.ContextMenu()->pos(), Viewport()->mapToGlobal(at + QPoint(0, 5)));
    ASSERT_EQ(panel.ContextMenu()->actions().size(), 1);
    EXPECT_EQ(panel.DeleteAction()->text(), "Delete");
    // The action carries a fixed integer in its data, and the test pins that value.
    EXPECT_EQ(panel.DeleteAction()->data().toInt(), 32839);
    // Triggering the action deletes row 2 (blue.png), so clip.avi moves up to index 2. The menu is
    // then hidden so it does not stay open.
    panel.DeleteAction()->trigger();
    panel.ContextMenu()->hide();
    EXPECT_EQ(panel.Items().size(), 4u);
    EXPECT_EQ(panel.Items()[2].name, "clip.avi");

    // Nothing selected: no menu, but the main window is told.
    panel.SetItems({});
    listener.modes.clear();
    QContextMenuEvent empty(QContextMenuEvent::Mouse, QPoint(10, 10), Viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(Viewport(), &empty);
    EXPECT_FALSE(panel.ContextMenu()->isVisible());
    EXPECT_EQ(listener.modes, std::vector<int>{PlayerMode::Item});
}

TEST_F(DialogEffectTest, FilesDroppedFromTheFileManagerAreImported)
{
    const Media& m = TestMedia();
    panel.SetItems({});
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(m.picture)),
                  QUrl::fromLocalFile(QString::fromStdString(m.picture3))});
    // The enter and drop events are sent directly, and each is checked for acceptance. The drop is
    // the one that starts the import.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The import runs in the background, so the test waits for it to finish before reading the
    // items. They appear in the same order as the URLs.
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsImporting(); }));
    ASSERT_EQ(panel.Items().size(), 2u);
    EXPECT_EQ(panel.Items()[0].mediaPath, m.picture);
    EXPECT_EQ(panel.Items()[1].mediaPath, m.picture3);

    // Text that is not a file is not taken.
    QMimeData text;
    text.setText("hello");
    // Text with no file URLs is refused at enter, so no drop would follow.
    QDragEnterEvent textEnter(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
}

TEST_F(DialogEffectTest, TheCollectionComesBackFromTheProjectAsItWas)
{
    // The items set in SetUp come back unchanged, and each row's image index equals its row.
    EXPECT_EQ(panel.Items(), SampleItems());
    EXPECT_EQ(panel.List()->count(), 5);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(panel.ImageIndexOf(row), row);
    // A video whose thumbnail was cleared away shows the default picture.
    std::vector<CollectionItem> items = {SampleItems()[3]};
    // The thumbnail path lies in the program's videothumb folder and the file is removed. SetItems
    // then writes the default picture there, which the next check compares against the data file.
    items[0].thumbPath = ProgramFolder::WritablePath() + "/videothumb/gone.avi.jpg";
    std::filesystem::remove(items[0].thumbPath);
    panel.SetItems(items);
    EXPECT_EQ(QImage(QString::fromStdString(items[0].thumbPath)),
              QImage(QString::fromStdString(ProgramFolder::DataFile("videoThumb.dll"))));

    // A project naming some other file as a thumbnail never has it replaced
    // (not even through ".." out of the thumbnail folder).
    const std::string dir = testenv::MakeTempSubdir("not-thumbnails");
    // Two thumbnail paths outside the videothumb folder: one in a temp folder, and one that starts
    // inside videothumb but climbs out with "..". Each file keeps its text and the entry is still
    // listed.
    for (const std::string& path :
         {dir + "/notes.txt", ProgramFolder::WritablePath() + "/videothumb/../notes.txt"}) {
        SCOPED_TRACE(path);
        std::ofstream(path) << "my notes";
        items[0].thumbPath = path;
        panel.SetItems(items);
        std::ifstream in(path);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "my notes");
        EXPECT_EQ(panel.List()->count(), 1);
    }
}

TEST_F(DialogEffectTest, ThePanelAndItsNoticeLookAsDesigned)
{
    // The panel's size is fixed so that the pixel positions checked below are fixed too.
    panel.resize(480, 330);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // The grab is converted to RGB32 so that pixel() returns values that can be compared with
    // qRgb.
    const QImage shot = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    testenv::SaveForInspection(shot, "collection-panel");
    // White ground, the blue line down the left edge from y = 50.
    EXPECT_EQ(shot.pixel(200, 2), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(0, 30), qRgb(255, 255, 255));
    // The list covers x >= 1 from y = 45; the line shows at x = 0.
    EXPECT_EQ(shot.pixel(0, 60), qRgb(0, 128, 255));
    EXPECT_EQ(shot.pixel(0, 300), qRgb(0, 128, 255));
    EXPECT_EQ(shot.pixel(0, 315), qRgb(255, 255, 255));
    // The list starts at (1, 45) and fills the rest of the 480 x 330 panel. That leaves column 0
    // free for the blue line checked above.
    EXPECT_EQ(panel.List()->geometry(), QRect(1, 45, 479, 285));
    // The headings: dark text in the top rows.
    int dark = 0;
    // Counts pixels with a grey level below 100 in the top 44 rows and left 300 columns. More than
    // 100 of them means heading text was drawn.
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 300; ++x)
            dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 100);
    // Each entry shows its picture at 96 x 86 (the first is selected, so
    // shaded: look at the third).
    const QRect third = panel.List()->visualItemRect(panel.List()->item(2));
    // A point in the third entry: the list's origin in the panel plus the item's top-left corner,
    // centred across and 40 pixels down, inside the picture.
    const QPoint inThird = panel.List()->geometry().topLeft() + third.topLeft() + QPoint(third.width() / 2, 40);
    EXPECT_EQ(shot.pixel(inThird), qRgb(40, 60, 230));

    CDialogTip& tip = *panel.Tip();
    // These arguments produce the text "File 2 of 3: clip.avi", checked below.
    tip.SetProgress(2, 3, "clip.avi");
    tip.ShowCentred(&panel);
    const QImage notice = tip.grab().toImage().convertToFormat(QImage::Format_RGB32);
    testenv::SaveForInspection(notice, "collection-notice");
    EXPECT_EQ(notice.pixel(2, 2), qRgb(0, 253, 189));
    EXPECT_EQ(tip.ProgressText().toStdString(), "File 2 of 3: clip.avi");
    int text = 0;
    // Counts dark pixels in the notice's top 52 rows across its full width. More than 100 means
    // text was drawn.
    for (int y = 0; y < 52; ++y)
        for (int x = 0; x < notice.width(); ++x)
            text += qGray(notice.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(text, 100);
    // Centred over the panel.
    EXPECT_EQ(tip.pos(), panel.mapToGlobal(panel.rect().center()) - QPoint(tip.width() / 2, tip.height() / 2));
    tip.hide();
}
