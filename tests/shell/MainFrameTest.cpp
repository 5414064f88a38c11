#include "platform/ProgramFolder.h"
#include "shell/IniFile.h"
#include "shell/MainFrame.h"
#include "shell/NavigatorDlg.h"
#include "shell/ShellCommands.h"
#include "shell/UpdateCheck.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>

using namespace shelltest;

namespace {

class MainFrameTest : public ::testing::Test {
protected:
    MainFrameTest()
    {
        CShellParts parts;
        parts.surface = &surface;
        parts.player = &preview;
        parts.activeArea = &activeArea;
        parts.prompt = &prompt;
        parts.recentFilePath = dir + "/recentfilesaver.bin";
        parts.recoveryFilePath = dir + "/recovery.oxvan";
        parts.importMedia = [this](const std::vector<std::string>& paths, int kind) { imported.emplace_back(paths, kind); };
        parts.openUrl = [this](const QUrl& url) { opened.push_back(url); };
        window = std::make_unique<CMainFrame>(std::move(parts));
        window->resize(1280, 800);
        window->show();
    }
    ~MainFrameTest() override
    {
        window.reset();
        EXPECT_TRUE(prompt.unexpected.empty()) << prompt.unexpected.front();
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Clicks a link of the task pane where its text is drawn.
    void ClickLink(const QString& text)
    {
        CNavigatorDlg* navigator = window->Navigator();
        QTextCursor cursor = navigator->document()->find(text);
        ASSERT_FALSE(cursor.isNull()) << text.toStdString();
        cursor.setPosition(cursor.selectionStart() + 2);
        const QRect where = navigator->cursorRect(cursor);
        QTest::mouseClick(navigator->viewport(), Qt::LeftButton, {}, where.center());
    }

    // (id, text) of a menu's entries, separators as (0, "-").
    static std::vector<std::pair<int, std::string>> Entries(QMenu* menu)
    {
        std::vector<std::pair<int, std::string>> entries;
        for (QAction* action : menu->actions())
            entries.emplace_back(action->isSeparator() ? 0 : action->data().toInt(),
                                 action->isSeparator() ? "-" : action->text().toStdString());
        return entries;
    }

    std::string dir = testenv::MakeTempSubdir("mainframe");
    FakeSurface surface;
    FakePreview preview;
    CActiveArea activeArea;
    ScriptedPrompt prompt;
    std::vector<std::pair<std::vector<std::string>, int>> imported;
    std::vector<QUrl> opened;
    std::unique_ptr<CMainFrame> window;
};

TEST_F(MainFrameTest, MenuHoldsEveryCommandWithItsText)
{
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    using Entries_ = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(Entries(menus[0]->menu()), (Entries_{{32848, "New Project(&N)     CTRL+N"},
                                                   {57601, "Open Project(&O)     CTRL+O"},
                                                   {32849, "Save Project(&S)     CTRL+S"},
                                                   {32815, "Save Project As(&A)    F12"},
                                                   {32775, "Save Movie File(&M) CTRL+M"},
                                                   {0, "-"},
                                                   {32778, "Quit(&X)"}}));
    EXPECT_EQ(Entries(menus[1]->menu()), (Entries_{{32779, "Undo(&U)  CTRL+Z"}, {32780, "Redo(&R)  CTRL+Y"}}));
    EXPECT_EQ(Entries(menus[2]->menu()), (Entries_{{32784, "Titles and Credits(T)"},
                                                   {32785, "Video Effects(E)"},
                                                   {32786, "Video Transitions(R)"}}));
    EXPECT_EQ(Entries(menus[3]->menu()),
              (Entries_{{32811, "User Document"}, {32853, "Check For Updates"}, {32813, "About Soft"}}));

    std::vector<int> toolbar;
    for (QAction* action : window->ToolBar()->actions())
        toolbar.push_back(action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(toolbar, (std::vector<int>{32848, 57601, 32849, 32775, 0, 32779, 32780, 0, 57664}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ostrel Vezud Ozuvo"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Ready"));
}

TEST_F(MainFrameTest, RecentEntriesGoBeforeQuitAndFollowTheList)
{
    for (const char* name : {"one.oxvan", "two.oxvan"}) {
        std::ofstream(Path(name)) << "fake:" << name << "\n";
        prompt.openAnswers.push_back({Path(name)});
        window->Command(CommandId::OpenProject);
    }
    using Entries_ = std::vector<std::pair<int, std::string>>;
    Entries_ entries = Entries(window->FileMenu());
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[6], (std::pair<int, std::string>{2001, "1 " + Path("one.oxvan")}));
    EXPECT_EQ(entries[7], (std::pair<int, std::string>{2002, "2 " + Path("two.oxvan")}));
    EXPECT_EQ(entries[8].first, 32778);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("two.oxvan-Ostrel Vezud Ozuvo"));

    // The deleted file's entry leaves the list and the menu.
    std::filesystem::remove(Path("one.oxvan"));
    window->Action(2001)->trigger();
    entries = Entries(window->FileMenu());
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[6], (std::pair<int, std::string>{2001, "1 " + Path("two.oxvan")}));
    EXPECT_EQ(surface.content, "two.oxvan");
}

TEST_F(MainFrameTest, UndoAndRedoFollowTheCountsAndTheKeysAreBound)
{
    window->UpdateCommandStates();
    EXPECT_FALSE(window->Action(CommandId::Undo)->isEnabled());
    EXPECT_FALSE(window->Action(CommandId::Redo)->isEnabled());
    surface.undoCount = 2;
    window->UpdateCommandStates();
    EXPECT_TRUE(window->Action(CommandId::Undo)->isEnabled());
    EXPECT_FALSE(window->Action(CommandId::Redo)->isEnabled());

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);  // disabled: nothing to redo
    surface.redoCount = 1;
    window->UpdateCommandStates();
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"undo", "redo"}));

    // The other bound keys reach their commands.
    surface.calls.clear();
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"clear"}));
    prompt.openAnswers.push_back({});
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    prompt.saveAnswers.push_back("");
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    prompt.saveAnswers.push_back("");
    QTest::keyClick(window.get(), Qt::Key_F12);
    QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(prompt.filters.size(), 3u);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].second, u"there are not resources to save movie in timeline area");
}

TEST_F(MainFrameTest, TaskPaneLinksShowAndHideTheUpperLeftPanes)
{
    QApplication::processEvents();
    EXPECT_EQ(window->VisibleLeftPane(), LeftPane::Collection);
    EXPECT_TRUE(window->LeftPaneWidget(LeftPane::Collection)->isVisible());
    EXPECT_EQ(window->LeftPaneWidget(LeftPane::Effects), nullptr);  // made at its first showing

    ClickLink(QStringLiteral("View video effects"));
    EXPECT_EQ(window->VisibleLeftPane(), LeftPane::Effects);
    EXPECT_TRUE(window->LeftPaneWidget(LeftPane::Effects)->isVisible());
    EXPECT_FALSE(window->LeftPaneWidget(LeftPane::Collection)->isVisible());

    ClickLink(QStringLiteral("View video transitions"));
    EXPECT_TRUE(window->LeftPaneWidget(LeftPane::Transitions)->isVisible());
    EXPECT_FALSE(window->LeftPaneWidget(LeftPane::Effects)->isVisible());

    ClickLink(QStringLiteral("Make titles and credits"));
    EXPECT_TRUE(window->LeftPaneWidget(LeftPane::TitlePlacement)->isVisible());
    EXPECT_FALSE(window->Navigator()->isVisible());
    for (LeftPane other : {LeftPane::Collection, LeftPane::Effects, LeftPane::Transitions})
        EXPECT_FALSE(window->LeftPaneWidget(other)->isVisible());

    window->Command(CommandId::VideoEffects);
    EXPECT_TRUE(window->Navigator()->isVisible());
    ClickLink(QStringLiteral("Show collections"));
    EXPECT_TRUE(window->LeftPaneWidget(LeftPane::Collection)->isVisible());
    EXPECT_FALSE(window->LeftPaneWidget(LeftPane::Effects)->isVisible());

    // The page shows three headings and no upload link.
    const QString text = window->Navigator()->toPlainText();
    for (const char* heading : {"1.Import collections", "2.Edit movie", "3.Finish movie"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
    EXPECT_FALSE(text.contains(QStringLiteral("pload")));
    window->Navigator()->ActivateLink(QLatin1String(NavigatorLink::UploadToWeb));
    ASSERT_NE(window->UploadDialog(), nullptr);
    EXPECT_EQ(window->UploadDialog()->windowTitle(), QStringLiteral("upload to video web sites"));

    // "Save to my computer" is Save Movie File.
    ClickLink(QStringLiteral("Save to my computer"));
    ASSERT_EQ(prompt.messages.size(), 1u);
    surface.videoItems = true;
    ClickLink(QStringLiteral("Save to my computer"));
    ASSERT_NE(window->MovieWizard(), nullptr);
    EXPECT_TRUE(window->MovieWizard()->isVisible());
    window->MovieWizard()->Cancel();
}

TEST_F(MainFrameTest, ImportLinksHandTheChosenFilesToTheCollection)
{
    struct Case {
        const char* link;
        const char* filter;
        int kind;
    } cases[] = {
        {"Import video",
         "Video File(*.avi;*.mpg;*.mpeg;*.mkv;*.rm;*.rmvb;*.wmv;*.flv;*.mp4;*.swf)|"
         "*.avi;*.mpg;*.mpeg;*.mkv;*.rm;*.rmvb;*.wmv;*.flv;*.mp4;*.swf||",
         2},
        {"Import image", "Image File(*.jpg;*.jpeg;*.png;*.bmp;*.gif)|*.jpg;*.jpeg;*.png;*.bmp;*.gif||", 1},
        {"Import audio/music", "Audio file(*.wav;*.wma;*.mp3;*.rm)|*.wav;*.wma;*.mp3;*.rm||", 3},
    };
    window->Command(CommandId::VideoTransitions);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        imported.clear();
        preview.seekingEnabled.clear();
        prompt.openAnswers.push_back({});  // cancelled: nothing happens
        ClickLink(QString::fromUtf8(c.link));
        EXPECT_TRUE(imported.empty());
        prompt.openAnswers.push_back({"/media/a", "/media/b"});
        ClickLink(QString::fromUtf8(c.link));
        EXPECT_EQ(prompt.filters.back(), c.filter);
        EXPECT_TRUE(prompt.multipleSelection.back());
        ASSERT_EQ(imported.size(), 1u);
        EXPECT_EQ(imported[0].first, (std::vector<std::string>{"/media/a", "/media/b"}));
        EXPECT_EQ(imported[0].second, c.kind);
        EXPECT_EQ(window->ActiveArea(), 2);
        EXPECT_EQ(activeArea.Mode(), 2);
        EXPECT_EQ(preview.seekingEnabled, std::vector<bool>{false});
        EXPECT_EQ(window->VisibleLeftPane(), LeftPane::Collection);
    }
}

TEST_F(MainFrameTest, ActiveAreaRedrawsTheCaptionAndDecidesSeeking)
{
    struct Case {
        int area;
        std::optional<int> kind;
        bool seeking;
    } cases[] = {
        {2, std::nullopt, false}, {2, 1, false}, {2, 2, true}, {2, 3, true},
        {3, std::nullopt, true},  {5, std::nullopt, true}, {4, std::nullopt, false},
    };
    for (const Case& c : cases) {
        preview.seekingEnabled.clear();
        const int redraws = preview.captionRedraws;
        window->SetActiveArea(c.area, c.kind);
        EXPECT_EQ(window->ActiveArea(), c.area);
        EXPECT_EQ(preview.captionRedraws, redraws + 1);
        EXPECT_EQ(preview.seekingEnabled, std::vector<bool>{c.seeking}) << c.area;
    }
    // A pane changing the shared mode reaches the main window.
    activeArea.Set(PlayerMode::Timeline);
    EXPECT_EQ(window->ActiveArea(), 3);
    // Without a hook for the item's kind, an item disables seeking.
    preview.seekingEnabled.clear();
    activeArea.Set(PlayerMode::Item);
    EXPECT_EQ(preview.seekingEnabled, std::vector<bool>{false});
}

TEST_F(MainFrameTest, SplitterRowsAndColumnsFollowTheirRules)
{
    struct Case { int height; int upper; int lower; } rows[] = {{900, 500, 400}, {600, 300, 300}, {120, 0, 120}};
    for (const Case& c : rows)
        EXPECT_EQ(CMainFrame::RowHeights(c.height), std::make_pair(c.upper, c.lower)) << c.height;
    struct Width { int width; int left; int right; } columns[] = {{1280, 960, 320}, {240, 200, 40}, {150, 200, 0}};
    for (const Width& c : columns)
        EXPECT_EQ(CMainFrame::ColumnWidths(c.width), std::make_pair(c.left, c.right)) << c.width;

    window->resize(1400, 900);
    QApplication::processEvents();
    const auto [upper, lower] = CMainFrame::RowHeights(window->Rows()->height());
    const QList<int> sizes = window->Rows()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_NEAR(sizes[0], upper, window->Rows()->handleWidth() + 1);
    EXPECT_NEAR(sizes[1], lower, window->Rows()->handleWidth() + 1);
    const QList<int> widths = window->Columns()->sizes();
    const auto [left, right] = CMainFrame::ColumnWidths(window->Columns()->width());
    EXPECT_NEAR(widths[0], left, window->Columns()->handleWidth() + 1);
    EXPECT_NEAR(widths[1], right, window->Columns()->handleWidth() + 1);
    testenv::SaveForInspection(window->grab().toImage(), "main-frame");
}

TEST_F(MainFrameTest, CloseAsksAboutUnsavedWorkAndCancelKeepsTheWindow)
{
    surface.Edit("music only");
    prompt.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    prompt.answers.push_back(Answer::No);
    window->Action(CommandId::Quit)->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainFrameTest, HelpCommandsAndTheAboutBox)
{
    window->Command(CommandId::AboutToolbar);
    ASSERT_NE(window->AboutDialog(), nullptr);
    EXPECT_EQ(window->AboutDialog()->windowTitle(), QStringLiteral("About Ostrel Vezud Ozuvo"));
    window->AboutDialog()->accept();
    window->Command(CommandId::UserDocument);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(opened[0].toLocalFile()));  // the manual beside the program
    // No update address is set: the command says so and starts nothing.
    window->Command(CommandId::CheckForUpdates);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_NE(prompt.messages[0].second.find(u"No update source is configured"), std::u16string::npos);
    EXPECT_FALSE(window->UpdateChecker()->IsRunning());
}

TEST_F(MainFrameTest, CheckForUpdatesStartsTheWorkerWhenASourceIsSet)
{
    const std::string ini = ProgramFolder::WritableFile("oxvplus.ini");
    CIniFile::Write(ini, "config", "updateurl", "http://127.0.0.1:1/LiveUpdate.ini");  // nobody listens
    CIniFile::Write(ini, "config", "updatetime", "0");
    std::vector<int> outcomes;
    QObject::connect(window->UpdateChecker(), &CUpdateChecker::Finished, window.get(),
                     [&](int outcome) { outcomes.push_back(outcome); });
    window->Command(CommandId::CheckForUpdates);
    QTRY_VERIFY_WITH_TIMEOUT(!outcomes.empty(), 30000);
    EXPECT_EQ(outcomes[0], static_cast<int>(UpdateOutcome::DescriptionFailed));
    EXPECT_TRUE(prompt.messages.empty());  // failures stay silent
    EXPECT_NE(CIniFile::Read(ini, "config", "updatetime", "0"), "0");
    std::filesystem::remove(ini);
}

TEST_F(MainFrameTest, AFileFromOutsideAsksAboutUnsavedWorkThenOpens)
{
    std::ofstream(Path("outside.oxvan")) << "fake:outside\n";
    surface.Edit("unsaved");
    prompt.answers.push_back(Answer::Cancel);
    window->OpenFromOutside(QString::fromStdString(Path("outside.oxvan")));
    EXPECT_EQ(surface.content, "unsaved");
    // Not while the movie wizard is open.
    surface.videoItems = true;
    window->Command(CommandId::SaveMovie);
    ASSERT_NE(window->MovieWizard(), nullptr);
    window->OpenFromOutside(QString::fromStdString(Path("outside.oxvan")));
    EXPECT_EQ(surface.content, "unsaved");
    window->MovieWizard()->Cancel();
    prompt.answers.push_back(Answer::No);
    window->OpenFromOutside(QString::fromStdString(Path("outside.oxvan")));
    EXPECT_EQ(surface.content, "outside");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("outside.oxvan-Ostrel Vezud Ozuvo"));
}

TEST_F(MainFrameTest, AProjectDroppedFromTheDesktopOpens)
{
    std::ofstream(Path("dropped.oxvan")) << "fake:dropped\n";
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/media/clip.mp4")),
                  QUrl::fromLocalFile(QString::fromStdString(Path("dropped.oxvan")))});
    EXPECT_EQ(CMainFrame::DroppedProject(&data).toStdString(), Path("dropped.oxvan"));
    QMimeData none;
    none.setUrls({QUrl::fromLocalFile(QStringLiteral("/media/clip.mp4"))});
    EXPECT_TRUE(CMainFrame::DroppedProject(&none).isEmpty());

    // As the desktop delivers it: the drag enters, then drops.
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QApplication::processEvents();
    EXPECT_EQ(surface.content, "dropped");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("dropped.oxvan-Ostrel Vezud Ozuvo"));
}

TEST(MainFrameItemKind, TheCollectionItemShownDecidesSeeking)
{
    FakeSurface surface;
    FakePreview preview;
    CActiveArea activeArea;
    ScriptedPrompt prompt;
    std::optional<int> shownKind;
    CShellParts parts;
    parts.surface = &surface;
    parts.player = &preview;
    parts.activeArea = &activeArea;
    parts.prompt = &prompt;
    parts.keepState = false;
    parts.previewedItemKind = [&] { return shownKind; };
    CMainFrame window(std::move(parts));
    struct Case {
        std::optional<int> kind;
        bool seeking;
    } cases[] = {{2, true}, {3, true}, {1, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        shownKind = c.kind;
        preview.seekingEnabled.clear();
        activeArea.Set(PlayerMode::Item);
        EXPECT_EQ(preview.seekingEnabled, std::vector<bool>{c.seeking});
    }
}

}  // namespace
