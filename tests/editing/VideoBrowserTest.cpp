/*
 * Runs the effect browser and the transition browser through the same checks, one instantiation
 * per kBrowsers entry, by driving each dialog with QTest mouse and key events. The fixture wires
 * the dialog to a fake preview, a real CActiveArea that reports to a recording listener, and a
 * fake drop target. After the window is exposed, the drop target's screen rectangle is placed
 * below the list viewport, so a drag can leave the list and land on it. Each test then compares
 * what the fakes recorded: preview requests, player modes and the drop target's call strings. The
 * plain tests at the end check a catalogue whose pictures fail to load, and the window-free
 * CVideoBrowser logic alone.
 */
#include "editing/VideoEffectDialog.h"
#include "editing/VideoPassDialog.h"
#include "platform/ProgramFolder.h"
#include "render/CataloguePictures.h"
#include "tests/editing/BrowserTestFakes.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using Shown = FakePreview::Shown;

// One browser of each kind, shown at a fixed size, with the surface lying
// below it on the screen.
struct BrowserCase {
    // Becomes the suffix of each instantiated test name and of the saved inspection image.
    const char* label;
    // Builds the dialog under test from the fixture's preview, active area and drop target.
    std::function<std::unique_ptr<CVideoBrowserDialog>(IPreview*, CActiveArea*, ITimelineDropTarget*)> make;
    // The number of rows the list must hold once filled.
    int entries;
    int position;             // a list position to click and drag
    const char* name;         // its entry
    // Identifier carried by the entry at position; a drop reports it and a click previews id + 1.
    int id;
    // Source picture for an identifier, scaled in the test to build the expected icon.
    std::function<QImage(int)> picture;
    // Number expected at the end of every DragOver call.
    int dragKind;
    // First word of the drop call the surface records.
    const char* dropVerb;
    // Third field of every preview record.
    int previewSource;
    // Number previewed on showing, which is the first entry's id + 1: effects start at id 0 and
    // give 1, transitions start at id 6 and give 7.
    int shownNumber;
};

// Positions and identifiers differ: effect position 4 carries id 5, and the transition picked is
// position 0 with id 6.
const BrowserCase kBrowsers[] = {
    {"effects",
     [](IPreview* p, CActiveArea* a, ITimelineDropTarget* s) { return std::make_unique<CVideoEffectDialog>(p, a, s); },
     19, 4, "Ease Out", 5, VideoEffectPicture, DragKind::Effect, "DropEffect", PreviewSource::EffectBrowser, 1},
    {"transitions",
     [](IPreview* p, CActiveArea* a, ITimelineDropTarget* s) { return std::make_unique<CVideoPassDialog>(p, a, s); },
     39, 0, "Split,Vertical", 6, VideoPassPicture, DragKind::Transition, "DropTransition",
     PreviewSource::TransitionBrowser, 7},
};

class VideoBrowserTest : public ::testing::TestWithParam<BrowserCase> {
protected:
    void SetUp() override
    {
        // Attached before the dialog exists so the mode change made on the first showing is
        // recorded.
        area.SetListener(&listener);
        // The dialog is built here rather than in the constructor because GetParam is only usable
        // once the parameter is bound.
        browser = GetParam().make(&preview, &area, &surface);
        browser->resize(700, 420);
        browser->show();
        // The viewport's global coordinates are only meaningful once the window is on screen, so
        // the test stops here if it never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.get()));
        QWidget* viewport = browser->List()->viewport();
        // The surface: a strip of screen below the browser.
        surface.globalRect = QRect(viewport->mapToGlobal(QPoint(0, viewport->height() + 60)), QSize(800, 150));
    }

    QWidget* Viewport() const { return browser->List()->viewport(); }
    // Centre of an item's visual rectangle, in viewport coordinates.
    QPoint ItemCentre(int position) const
    {
        return browser->List()->visualItemRect(browser->List()->item(position)).center();
    }
    // A point of the viewport's coordinates that lies on the surface.
    QPoint OnSurface(QPoint surfacePoint) const
    {
        // Offsets are taken from the surface's top-left, and the fake reports them back unchanged:
        // OnSurface(40, 30) yields "DragOver 40 30 ...".
        return Viewport()->mapFromGlobal(surface.globalRect.topLeft() + surfacePoint);
    }

    // Declared before browser, so they outlive it: members are destroyed in reverse order and the
    // dialog goes first while its pointers are still valid.
    FakePreview preview;
    FakeActiveAreaListener listener;
    CActiveArea area;
    FakeDropTarget surface;
    std::unique_ptr<CVideoBrowserDialog> browser;
};

TEST_P(VideoBrowserTest, ListsTheOfferedEntriesWithTheirPictures)
{
    const BrowserCase& c = GetParam();
    QListWidget* list = browser->List();
    ASSERT_EQ(list->count(), c.entries);
    QListWidgetItem* item = list->item(c.position);
    EXPECT_EQ(item->text().toStdString(), c.name);
    EXPECT_EQ(item->data(Qt::UserRole).toInt(), c.id);
    EXPECT_EQ(browser->Browser().IdentifierAt(c.position), c.id);
    EXPECT_EQ(list->iconSize(), QSize(95, 80));
    // The expected icon goes through the same 95 x 80 smooth scaling and RGB32 conversion as the
    // shown one, so the two images compare pixel for pixel.
    const QImage expected = c.picture(c.id)
                                .scaled(95, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    const QImage shown = item->icon().pixmap(QSize(95, 80)).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(list->currentRow(), 0);
    // The list fills the 700 x 420 dialog apart from one column on the left and a 45 px band on
    // top: 1 + 699 = 700 and 45 + 375 = 420.
    EXPECT_EQ(list->geometry(), QRect(1, 45, 699, 375));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor ends with the filling";
}

TEST_P(VideoBrowserTest, ShowingPreviewsTheFirstEntryAndActivatesThePane)
{
    const BrowserCase& c = GetParam();
    // The path every preview request names, whichever entry is previewed.
    const std::string sample = ProgramFolder::DataFile("sample1.dll");
    ASSERT_EQ(preview.shown.size(), 1u);
    // Showing previews the first entry with shownNumber, not the entry at c.position.
    EXPECT_EQ(preview.shown[0], (Shown{sample, c.shownNumber, c.previewSource}));
    EXPECT_EQ(area.Mode(), PlayerMode::Item);
    EXPECT_FALSE(listener.modes.empty());

    // Hiding and showing again fires a second show, which previews again but does not refill the
    // list.
    browser->hide();
    browser->show();
    ASSERT_EQ(preview.shown.size(), 2u) << "every showing previews again";
    EXPECT_EQ(browser->List()->count(), c.entries) << "the list is filled once";
}

TEST_P(VideoBrowserTest, ClickPreviewsTheClickedEntry)
{
    const BrowserCase& c = GetParam();
    const std::string sample = ProgramFolder::DataFile("sample1.dll");
    // The pane is put back to Timeline first so the switch to Item caused by the click can be
    // seen.
    area.SetQuietly(PlayerMode::Timeline);
    preview.shown.clear();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, ItemCentre(c.position));
    ASSERT_EQ(preview.shown.size(), 1u);
    // The previewed number is id + 1; effects position 4 has id 5 and previews 6.
    EXPECT_EQ(preview.shown[0], (Shown{sample, c.id + 1, c.previewSource}));
    EXPECT_EQ(area.Mode(), PlayerMode::Item);
    // A press and release with no movement starts no drag, so the surface hears nothing.
    EXPECT_TRUE(surface.calls.empty());

    // Off the items: the pane becomes active, nothing is previewed.
    area.SetQuietly(PlayerMode::Timeline);
    // The bottom-right corner, 3 px inside, is taken to lie past the last item.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, QPoint(Viewport()->width() - 3, Viewport()->height() - 3));
    EXPECT_EQ(preview.shown.size(), 1u);
    EXPECT_EQ(area.Mode(), PlayerMode::Item);
}

TEST_P(VideoBrowserTest, DragOntoTheSurfaceAttachesTheEntry)
{
    const BrowserCase& c = GetParam();
    const QPoint start = ItemCentre(c.position);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, start);
    // A 12 px move is enough to start the drag.
    QTest::mouseMove(Viewport(), start + QPoint(12, 0));
    ASSERT_TRUE(browser->Browser().IsDragging());
    ASSERT_NE(browser->DragImage(), nullptr);
    EXPECT_EQ(browser->DragImage()->size(), QSize(95, 80));
    // The drag image follows the cursor in global coordinates, offset 8 px up and left of it.
    EXPECT_EQ(browser->DragImage()->pos(), Viewport()->mapToGlobal(start + QPoint(12, 0)) - QPoint(8, 8));
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ForbiddenCursor) << "not over the surface yet";
    EXPECT_TRUE(surface.calls.empty());

    // Moving onto the surface turns the cursor back to an arrow and reports a DragOver.
    QTest::mouseMove(Viewport(), OnSurface(QPoint(40, 30)));
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(Viewport(), OnSurface(QPoint(50, 35)));
    // The release point is not reported as a DragOver; only the two moves and the drop reach the
    // surface.
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, OnSurface(QPoint(52, 36)));

    // The kind is appended as a plain decimal number.
    const std::string kind = std::to_string(c.dragKind);
    const std::vector<std::string> expected = {
        "DragOver 40 30 " + kind,
        "DragOver 50 35 " + kind,
        std::string(c.dropVerb) + " " + c.name + " " + std::to_string(c.id),
    };
    EXPECT_EQ(surface.calls, expected);
    // A drop ends the drag and removes its image.
    EXPECT_FALSE(browser->Browser().IsDragging());
    EXPECT_EQ(browser->DragImage(), nullptr);
}

TEST_P(VideoBrowserTest, DropOutsideTheSurfaceDoesNothing)
{
    const BrowserCase& c = GetParam();
    const QPoint start = ItemCentre(c.position);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, start);
    // The first move, 15 px down, starts the drag; neither move reaches the surface rectangle.
    QTest::mouseMove(Viewport(), start + QPoint(0, 15));
    QTest::mouseMove(Viewport(), start + QPoint(30, 25));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, start + QPoint(30, 25));
    EXPECT_TRUE(surface.calls.empty());
    EXPECT_FALSE(browser->Browser().IsDragging());
    EXPECT_EQ(browser->DragImage(), nullptr);
    // Releasing away from the surface restores the arrow set in place of the forbidden cursor.
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_P(VideoBrowserTest, DragThatLeavesTheSurfaceClearsItsMarkerAndDropsNothing)
{
    const BrowserCase& c = GetParam();
    const QPoint start = ItemCentre(c.position);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, start);
    // A single move straight onto the surface both starts the drag and reports a DragOver.
    QTest::mouseMove(Viewport(), OnSurface(QPoint(10, 10)));
    QTest::mouseMove(Viewport(), OnSurface(QPoint(-5, 10)));
    // Both points lie left of the surface, yet only one DragLeave is recorded: leaving is reported
    // once.
    QTest::mouseMove(Viewport(), OnSurface(QPoint(-9, 10)));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, OnSurface(QPoint(-9, 10)));
    const std::vector<std::string> expected = {"DragOver 10 10 " + std::to_string(c.dragKind), "DragLeave"};
    EXPECT_EQ(surface.calls, expected);
}

TEST_P(VideoBrowserTest, HidingDuringADragAbandonsIt)
{
    const BrowserCase& c = GetParam();
    const QPoint start = ItemCentre(c.position);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(Viewport(), OnSurface(QPoint(10, 10)));
    // Hiding the dialog mid-drag ends the drag and tells the surface the drag has left, with no
    // drop.
    browser->hide();
    EXPECT_FALSE(browser->Browser().IsDragging());
    EXPECT_EQ(browser->DragImage(), nullptr);
    const std::vector<std::string> expected = {"DragOver 10 10 " + std::to_string(c.dragKind), "DragLeave"};
    EXPECT_EQ(surface.calls, expected);
}

TEST_P(VideoBrowserTest, MovingTheSelectionActivatesThePane)
{
    area.SetQuietly(PlayerMode::Timeline);
    listener.modes.clear();
    browser->List()->setFocus();
    // The list steps sideways, so Right moves the current row from 0 to 1.
    QTest::keyClick(browser->List(), Qt::Key_Right);
    EXPECT_EQ(browser->List()->currentRow(), 1);
    EXPECT_EQ(area.Mode(), PlayerMode::Item);
    // Exactly one mode notification, for Item.
    EXPECT_EQ(listener.modes, (std::vector<int>{PlayerMode::Item}));
    EXPECT_EQ(preview.shown.size(), 1u) << "only a click previews";
}

TEST_P(VideoBrowserTest, PressOffTheItemsStartsNoDrag)
{
    // Same off-item corner as in the click test.
    const QPoint empty(Viewport()->width() - 3, Viewport()->height() - 3);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, empty);
    // No drag was started, so even a move onto the surface produces no calls.
    QTest::mouseMove(Viewport(), OnSurface(QPoint(10, 10)));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, OnSurface(QPoint(10, 10)));
    EXPECT_TRUE(surface.calls.empty());
}

TEST_P(VideoBrowserTest, LooksAsDescribed)
{
    const QImage image = browser->grab().toImage();
    // White background with the vertical line at the left edge.
    EXPECT_EQ(image.pixelColor(0, 100), QColor(0x00, 0x80, 0xFF));
    // Top band, above the list.
    EXPECT_EQ(image.pixelColor(300, 2), QColor(Qt::white));
    // The grab is saved when the test has already failed or when OXV_TEST_OUTPUT is set.
    if (HasFailure() || std::getenv("OXV_TEST_OUTPUT"))
        testenv::SaveForInspection(image, std::string("browser-") + GetParam().label);
}

// Names the instances after label, e.g. ClickPreviewsTheClickedEntry/effects.
INSTANTIATE_TEST_SUITE_P(Browsers, VideoBrowserTest, ::testing::ValuesIn(kBrowsers),
                         [](const auto& info) { return std::string(info.param.label); });

// Pictures that cannot be loaded leave their entries listed, without a picture;
// such an entry still drags.
TEST(VideoBrowserPictures, MissingPicturesLeaveEmptySlots)
{
    // The transition catalogue, with every picture replaced by a null image.
    VideoBrowserCatalogue catalogue = CVideoPassDialog::PassCatalogue();
    catalogue.picture = [](int) { return QImage(); };
    FakeDropTarget surface;
    // No preview or active area is given; only the surface is wired.
    CVideoBrowserDialog browser(catalogue, nullptr, nullptr, &surface);
    browser.resize(600, 400);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    QListWidget* list = browser.List();
    ASSERT_EQ(list->count(), 39);
    EXPECT_TRUE(list->item(0)->icon().isNull());
    EXPECT_EQ(list->item(38)->text(), "Reveal,Right");

    QWidget* viewport = list->viewport();
    // The surface's top-left lies 500 px below the viewport's origin, so viewport point (5, 505)
    // is surface point (5, 5).
    surface.globalRect = QRect(viewport->mapToGlobal(QPoint(0, 500)), QSize(300, 100));
    const QPoint start = list->visualItemRect(list->item(1)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // One move to the surface starts the drag and reports the hover.
    QTest::mouseMove(viewport, QPoint(5, 505));
    ASSERT_NE(browser.DragImage(), nullptr);
    // Even without a picture the drag image keeps the 95 x 80 size.
    EXPECT_EQ(browser.DragImage()->size(), QSize(95, 80));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(5, 505));
    // Item 1 is "Split,Horizontal" with id 7, one past the first transition's 6.
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"DragOver 5 5 4", "DropTransition Split,Horizontal 7"}));
}

// Without a window: the map from list positions and the drop range.
TEST(VideoBrowserLogic, PositionsMapToIdentifiersWithoutHiddenRows)
{
    FakeDropTarget surface;
    surface.globalRect = QRect(0, 0, 100, 100);
    CVideoBrowser effects(CVideoEffectDialog::EffectCatalogue(), nullptr, nullptr, &surface);
    CVideoBrowser passes(CVideoPassDialog::PassCatalogue(), nullptr, nullptr, &surface);
    // Effects have 19 rows reaching identifiers 0 to 27, transitions 39 rows reaching 6 to 59; a
    // position past the end or negative maps to -1.
    struct { CVideoBrowser* browser; int position; int id; } cases[] = {
        {&effects, 0, 0}, {&effects, 3, 3}, {&effects, 4, 5}, {&effects, 7, 9}, {&effects, 10, 15},
        {&effects, 14, 21}, {&effects, 18, 27}, {&effects, 19, -1}, {&effects, -1, -1},
        {&passes, 0, 6}, {&passes, 7, 13}, {&passes, 8, 20}, {&passes, 13, 27}, {&passes, 25, 40},
        {&passes, 26, 42}, {&passes, 27, 43}, {&passes, 28, 45}, {&passes, 33, 52}, {&passes, 34, 53},
        {&passes, 35, 56}, {&passes, 38, 59}, {&passes, 39, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.browser->IdentifierAt(c.position), c.id) << c.position;

    // Position 19 is one past the last effect, so no drag begins.
    EXPECT_FALSE(effects.BeginDrag(19));
    EXPECT_FALSE(effects.IsDragging());
    ASSERT_TRUE(effects.BeginDrag(18));
    // A drop inside the 100 x 100 surface is reported without any DragMove before it.
    effects.Drop(QPoint(5, 5));
    ASSERT_TRUE(passes.BeginDrag(38));
    passes.Drop(QPoint(5, 5));
    // The last row of each catalogue: Sepia Tone with 27 and Reveal,Right with 59.
    const std::vector<std::string> expected = {"DropEffect Sepia Tone 27", "DropTransition Reveal,Right 59"};
    EXPECT_EQ(surface.calls, expected);
}

TEST(VideoBrowserLogic, WithoutPreviewOrSurfaceNothingHappens)
{
    CVideoBrowser browser(CVideoEffectDialog::EffectCatalogue(), nullptr, nullptr, nullptr);
    // With no preview, area or surface, showing and clicking do nothing observable.
    browser.Shown();
    browser.Click(2);
    // A drag can still begin, but DragMove reports false with no surface to hover, and Drop just
    // ends the drag.
    ASSERT_TRUE(browser.BeginDrag(2));
    EXPECT_FALSE(browser.DragMove(QPoint(1, 1)));
    browser.Drop(QPoint(1, 1));
    EXPECT_FALSE(browser.IsDragging());
}

}  // namespace
