/*
 * Tests the main window, CMainFrame, built from CShellParts whose surface, preview, active area,
 * collection store and prompt are fakes, so each command's effect is read back from those fakes
 * and from recorded callbacks instead of real playback or real dialogs. The fixture makes a fresh,
 * shown window for every test and keeps its state, recent list and recovery files in a temporary
 * folder. It can build a second window over the same folder to check what survives a restart.
 * Dialog and question answers are queued on the ScriptedPrompt before the command that asks for
 * them, and the fixture's destructor fails the test if the prompt recorded anything as unexpected.
 * Two tests build a window of their own, to set parts the fixture leaves out.
 */
#include "platform/ProgramFolder.h"
#include "shell/IniFile.h"
#include "shell/MainFrame.h"
#include "shell/NavigatorDlg.h"
#include "shell/ShellCommands.h"
#include "shell/UpdateCheck.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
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

// The collection as the project commands see it.
struct FakeCollection : ICollectionStore {
    // The items the window saves with a project and restores; tests set them directly.
    std::vector<CollectionItem> items;
    // Returns by value, so the window never changes the test's vector through it.
    std::vector<CollectionItem> CollectionItems() const override { return items; }
    // The only way the window can change items, so the empty collection after New further below
    // comes through here.
    void RestoreCollection(const std::vector<CollectionItem>& restored) override { items = restored; }
};

class MainFrameTest : public ::testing::Test {
protected:
    // Every test starts with a shown 1280x800 window built on the fixture's fakes.
    MainFrameTest()
    {
        window = MakeWindow();
        window->resize(1280, 800);
        window->show();
    }

    // A main window on the fakes, keeping its state in this test's folder.
    std::unique_ptr<CMainFrame> MakeWindow()
    {
        // Each part points at a member of this fixture; window is declared last, so it is
        // destroyed before the parts it uses.
        CShellParts parts;
        parts.surface = &surface;
        parts.player = &preview;
        parts.activeArea = &activeArea;
        parts.collectionStore = &collection;
        parts.prompt = &prompt;
        // All state files sit in this test's folder, so a second window made by MakeWindow reads
        // what the first one wrote.
        parts.recentFilePath = dir + "/recentfilesaver.bin";
        parts.recoveryFilePath = dir + "/recovery.oxvan";
        parts.stateFilePath = dir + "/state.ini";
        // Records each import request as its paths and kind instead of importing anything.
        parts.importMedia = [this](const std::vector<std::string>& paths, int kind) { imported.emplace_back(paths, kind); };
        // Records the URL and reports success or failure as desktopOpens says, so a test can act
        // out a desktop with no program for a file.
        parts.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return desktopOpens;
        };
        // Read through the fixture, so a test sets soundDevice before making a new window to act
        // out a missing device.
        parts.soundOutputAvailable = [this] { return soundDevice; };
        return std::make_unique<CMainFrame>(std::move(parts));
    }
    // The window goes first, so anything it asks the prompt while closing is recorded before the
    // check.
    ~MainFrameTest() override
    {
        window.reset();
        // The streamed message, and so front(), is only evaluated when the list is not empty.
        EXPECT_TRUE(prompt.unexpected.empty()) << prompt.unexpected.front();
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Clicks a link of the task pane where its text is drawn.
    void ClickLink(const QString& text)
    {
        // Finds the link text in the task pane's document and clicks the centre of the cursor
        // rectangle two characters into it, which lands on the link's text rather than on its left
        // edge.
        CNavigatorDlg* navigator = window->Navigator();
        QTextCursor cursor = navigator->document()->find(text);
        // A fatal assertion here returns from this helper only; the calling test goes on.
        ASSERT_FALSE(cursor.isNull()) << text.toStdString();
        cursor.setPosition(cursor.selectionStart() + 2);
        const QRect where = navigator->cursorRect(cursor);
        QTest::mouseClick(navigator->viewport(), Qt::LeftButton, {}, where.center());
    }

    // (id, text) of a menu's entries, separators as (0, "-").
    static std::vector<std::pair<int, std::string>> Entries(QMenu* menu)
    {
        // Uses each action's data() as its command id, the same id that Action() and Command()
        // take.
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
    bool desktopOpens = true;
    bool soundDevice = true;
    FakeCollection collection;
    std::unique_ptr<CMainFrame> window;
};

TEST_F(MainFrameTest, MenuHoldsEveryCommandWithItsText)
{
    // Four menus, compared by the command id each entry carries and by its text, shortcut hint
    // included.
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    using Entries_ = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(Entries(menus[0]->menu()), (Entries_{{32848, "New Project(&N)     CTRL+N"},
                                                   {57601, "Open Project(&O)     CTRL+O"},
                                                   {32849, "Save Project(&S)     CTRL+S"},
                                                   {32815, "Save Project As(&A)    F12"},
                                                   {0, "-"},
                                                   {32870, "Import video..."},
                                                   {32871, "Import image..."},
                                                   {32872, "Import audio/music..."},
                                                   {0, "-"},
                                                   {32775, "Save Movie File(&M) CTRL+M"},
                                                   {0, "-"},
                                                   {32778, "Quit(&X)"}}));
    EXPECT_EQ(Entries(menus[1]->menu()), (Entries_{{32779, "Undo(&U)  CTRL+Z"}, {32780, "Redo(&R)  CTRL+Y"}}));
    EXPECT_EQ(Entries(menus[2]->menu()), (Entries_{{32784, "Titles and Credits(T)"},
                                                   {32785, "Video Effects(E)"},
                                                   {32786, "Video Transitions(R)"}}));
    EXPECT_EQ(Entries(menus[3]->menu()),
              (Entries_{{32811, "User Document"}, {32853, "Check For Updates"}, {32813, "About Soft"}}));

    // The toolbar's ids in order, with 0 for each separator.
    std::vector<int> toolbar;
    for (QAction* action : window->ToolBar()->actions())
        toolbar.push_back(action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(toolbar, (std::vector<int>{32848, 57601, 32849, 32775, 0, 32779, 32780, 0, 57664}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ostrel Vezud Ozuvo"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Ready"));
    // Empty because the fixture reports a sound device.
    EXPECT_TRUE(window->StatusNotice()->text().isEmpty());  // a sound device is there
}

TEST_F(MainFrameTest, RecentEntriesGoBeforeQuitAndFollowTheList)
{
    // Each file holds "fake:" and a name; the fake surface's content becomes what follows that
    // prefix, as the content checks in this file show.
    for (const char* name : {"one.oxvan", "two.oxvan"}) {
        std::ofstream(Path(name)) << "fake:" << name << "\n";
        prompt.openAnswers.push_back({Path(name)});
        // Each OpenProject takes the next queued answer, so the two opens consume them in order.
        window->Command(CommandId::OpenProject);
    }
    using Entries_ = std::vector<std::pair<int, std::string>>;
    Entries_ entries = Entries(window->FileMenu());
    // The 12 fixed entries plus two recent ones, with no separator added around them.
    ASSERT_EQ(entries.size(), 14u);
    // Recent ids start at 2001 and each label starts with its number in the list, the project
    // opened first being number 1.
    EXPECT_EQ(entries[11], (std::pair<int, std::string>{2001, "1 " + Path("one.oxvan")}));
    EXPECT_EQ(entries[12], (std::pair<int, std::string>{2002, "2 " + Path("two.oxvan")}));
    EXPECT_EQ(entries[13].first, 32778);
    // The caption names the project opened last.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("two.oxvan-Ostrel Vezud Ozuvo"));

    // The deleted file's entry leaves the list and the menu.
    std::filesystem::remove(Path("one.oxvan"));
    // Triggering the entry of a file that no longer exists drops it from the list.
    window->Action(2001)->trigger();
    entries = Entries(window->FileMenu());
    // The remaining entry takes over id 2001 and number 1.
    ASSERT_EQ(entries.size(), 13u);
    EXPECT_EQ(entries[11], (std::pair<int, std::string>{2001, "1 " + Path("two.oxvan")}));
    // Still the project opened last, so the failed open changed nothing.
    EXPECT_EQ(surface.content, "two.oxvan");
}

TEST_F(MainFrameTest, UndoAndRedoFollowTheCountsAndTheKeysAreBound)
{
    // With both counts at zero, nothing can be undone or redone.
    window->UpdateCommandStates();
    EXPECT_FALSE(window->Action(CommandId::Undo)->isEnabled());
    EXPECT_FALSE(window->Action(CommandId::Redo)->isEnabled());
    surface.undoCount = 2;
    window->UpdateCommandStates();
    EXPECT_TRUE(window->Action(CommandId::Undo)->isEnabled());
    EXPECT_FALSE(window->Action(CommandId::Redo)->isEnabled());

    // Shortcuts reach the window only while it is active, so the key presses wait for that.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);  // disabled: nothing to redo
    surface.redoCount = 1;
    window->UpdateCommandStates();
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    // Only one redo reached the surface: the one sent after redoCount was set and the states were
    // refreshed.
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"undo", "redo"}));

    // The other bound keys reach their commands.
    surface.calls.clear();
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    // Ctrl+N clears at once: nothing was edited, and no answer is queued for a question.
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"clear"}));
    // An empty open answer and empty save answers act as cancelled dialogs.
    prompt.openAnswers.push_back({});
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    prompt.saveAnswers.push_back("");
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    prompt.saveAnswers.push_back("");
    QTest::keyClick(window.get(), Qt::Key_F12);
    QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
    // One filter per file dialog shown, for Open, Save and Save As; Ctrl+M shows no dialog, only
    // the message that there is nothing to save.
    EXPECT_EQ(prompt.filters.size(), 3u);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].second, u"there are not resources to save movie in timeline area");

    // Ctrl+Q quits as the desktop's other programs do.
    ASSERT_TRUE(window->isVisible());
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    // The window closes without a question, as nothing was edited.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainFrameTest, TaskPaneLinksShowAndHideTheUpperLeftPanes)
{
    // Lets the shown window settle its layout, so visibility can be read.
    QApplication::processEvents();
    EXPECT_EQ(window->VisibleLeftPane(), LeftPane::Collection);
    EXPECT_TRUE(window->LeftPaneWidget(LeftPane::Collection)->isVisible());
    EXPECT_EQ(window->LeftPaneWidget(LeftPane::Effects), nullptr);  // made at its first showing

    // Each link shows its pane and hides the one shown before.
    ClickLink(QStringLiteral("View video effects"));
    EXPECT_EQ(window->VisibleLeftPane(), LeftPane::Effects);
    EXPECT_TRUE(window->LeftPaneWidget(LeftPane::Effects)->isVisible());
    EXPECT_FALSE(window->LeftPaneWidget(LeftPane::Collection)->isVisible());

    ClickLink(QStringLiteral("View video transitions"));
    EXPECT_TRUE(window->LeftPaneWidget(LeftPane::Transitions)->isVisible());
    EXPECT_FALSE(window->LeftPaneWidget(LeftPane::Effects)->isVisible());

    // The titles pane takes the task pane's place as well, so every other upper left pane is
    // hidden.
    ClickLink(QStringLiteral("Make titles and credits"));
    EXPECT_TRUE(window->LeftPaneWidget(LeftPane::TitlePlacement)->isVisible());
    EXPECT_FALSE(window->Navigator()->isVisible());
    for (LeftPane other : {LeftPane::Collection, LeftPane::Effects, LeftPane::Transitions})
        EXPECT_FALSE(window->LeftPaneWidget(other)->isVisible());

    // The Video Effects command brings the task pane back.
    window->Command(CommandId::VideoEffects);
    EXPECT_TRUE(window->Navigator()->isVisible());
    ClickLink(QStringLiteral("Show collections"));
    EXPECT_TRUE(window->LeftPaneWidget(LeftPane::Collection)->isVisible());
    EXPECT_FALSE(window->LeftPaneWidget(LeftPane::Effects)->isVisible());

    // The page shows three headings and no upload link.
    const QString text = window->Navigator()->toPlainText();
    for (const char* heading : {"1.Import collections", "2.Edit movie", "3.Finish movie"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
    // The fragment matches the link text in either capitalisation.
    EXPECT_FALSE(text.contains(QStringLiteral("pload")));
    // The link's id still works when activated directly, and it opens the upload dialog.
    window->Navigator()->ActivateLink(QLatin1String(NavigatorLink::UploadToWeb));
    ASSERT_NE(window->UploadDialog(), nullptr);
    EXPECT_EQ(window->UploadDialog()->windowTitle(), QStringLiteral("upload to video web sites"));

    // "Save to my computer" is Save Movie File.
    ClickLink(QStringLiteral("Save to my computer"));
    // With no video items, the link only gives a message.
    ASSERT_EQ(prompt.messages.size(), 1u);
    surface.videoItems = true;
    ClickLink(QStringLiteral("Save to my computer"));
    // Once the surface has video items, the same link opens the movie wizard.
    ASSERT_NE(window->MovieWizard(), nullptr);
    EXPECT_TRUE(window->MovieWizard()->isVisible());
    window->MovieWizard()->Cancel();
}

TEST_F(MainFrameTest, ImportLinksAndMenuEntriesHandTheChosenFilesToTheCollection)
{
    // The link text, its command, the filter its dialog must get and the kind the import must
    // carry.
    struct Case {
        const char* link;
        int command;
        const char* filter;
        int kind;
    } cases[] = {
        {"Import video", CommandId::ImportVideo,
         "Video File(*.avi;*.mpg;*.mpeg;*.mkv;*.rm;*.rmvb;*.wmv;*.flv;*.mp4;*.swf;*.mov;*.m4v;*.webm;*.3gp;*.ts;*.mts;"
         "*.m2ts;*.ogv)|*.avi;*.mpg;*.mpeg;*.mkv;*.rm;*.rmvb;*.wmv;*.flv;*.mp4;*.swf;*.mov;*.m4v;*.webm;*.3gp;*.ts;*.mts;"
         "*.m2ts;*.ogv|All files(*.*)|*.*||",
         2},
        {"Import image", CommandId::ImportImage,
         "Image File(*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.webp;*.tif;*.tiff)|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.webp;*.tif;"
         "*.tiff|All files(*.*)|*.*||",
         1},
        {"Import audio/music", CommandId::ImportAudio,
         "Audio file(*.wav;*.wma;*.mp3;*.rm;*.m4a;*.aac;*.ogg;*.oga;*.flac;*.opus)|*.wav;*.wma;*.mp3;*.rm;*.m4a;*.aac;"
         "*.ogg;*.oga;*.flac;*.opus|All files(*.*)|*.*||",
         3},
    };
    // Moves the upper left pane away from the collection, so each import can be seen bringing the
    // collection back.
    window->Command(CommandId::VideoTransitions);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Every import runs once from the task pane link and once from the menu entry.
        for (bool fromMenu : {false, true}) {
            imported.clear();
            preview.seekingEnabled.clear();
            const auto choose = [&] {
                if (fromMenu)
                    window->Action(c.command)->trigger();
                else
                    ClickLink(QString::fromUtf8(c.link));
            };
            prompt.openAnswers.push_back({});  // cancelled: nothing happens
            choose();
            EXPECT_TRUE(imported.empty());
            prompt.openAnswers.push_back({"/media/a", "/media/b"});
            choose();
            // The dialog was given the filter for its kind and allowed more than one file.
            EXPECT_EQ(prompt.filters.back(), c.filter);
            EXPECT_TRUE(prompt.multipleSelection.back());
            // A single import call carries every chosen file, in order, with the kind of the
            // command.
            ASSERT_EQ(imported.size(), 1u);
            EXPECT_EQ(imported[0].first, (std::vector<std::string>{"/media/a", "/media/b"}));
            EXPECT_EQ(imported[0].second, c.kind);
            // The window and the shared active area both switch to 2, and seeking is turned off
            // once.
            EXPECT_EQ(window->ActiveArea(), 2);
            EXPECT_EQ(activeArea.Mode(), 2);
            EXPECT_EQ(preview.seekingEnabled, std::vector<bool>{false});
            EXPECT_EQ(window->VisibleLeftPane(), LeftPane::Collection);
            // Shows the effects pane again, so the next round starts away from the collection.
            window->Command(CommandId::VideoEffects);
        }
    }
}

TEST_F(MainFrameTest, EachKindOfFileDialogStartsInTheFolderLastUsedForIt)
{
    // Before any choice: the home folder (this home has no Videos, Pictures,
    // Music or Documents folder), never the working folder.
    const std::string home = QDir::homePath().toStdString();
    // The three import commands, in the same order as folders[0] to folders[2] below.
    const int kinds[] = {CommandId::ImportVideo, CommandId::ImportImage, CommandId::ImportAudio};
    for (int command : kinds) {
        prompt.openAnswers.push_back({});
        window->Command(command);
        EXPECT_EQ(prompt.startFolders.back(), home) << command;
    }
    prompt.openAnswers.push_back({});
    window->Command(CommandId::OpenProject);
    EXPECT_EQ(prompt.startFolders.back(), home);

    // A choice in each kind of dialog, each in a folder of its own.
    const std::string folders[] = {Path("clips"), Path("photos"), Path("songs"), Path("projects")};
    for (const std::string& folder : folders)
        std::filesystem::create_directories(folder);
    // The folder remembered is the one holding the chosen files.
    prompt.openAnswers.push_back({folders[0] + "/a.mov", folders[0] + "/b.mov"});
    window->Command(CommandId::ImportVideo);
    prompt.openAnswers.push_back({folders[1] + "/a.webp"});
    window->Command(CommandId::ImportImage);
    prompt.openAnswers.push_back({folders[2] + "/a.flac"});
    window->Command(CommandId::ImportAudio);
    // A saved project's folder is remembered for project dialogs.
    prompt.saveAnswers.push_back(folders[3] + "/trip");
    window->Command(CommandId::SaveProjectAs);

    // Each dialog starts where its own kind was last chosen, also in the
    // next session of the program.
    const auto expectStarts = [&](CMainFrame& frame) {
        for (int i = 0; i < 3; ++i) {
            prompt.openAnswers.push_back({});
            frame.Command(kinds[i]);
            EXPECT_EQ(prompt.startFolders.back(), folders[i]) << kinds[i];
        }
        prompt.openAnswers.push_back({});
        frame.Command(CommandId::OpenProject);
        EXPECT_EQ(prompt.startFolders.back(), folders[3]);
        prompt.saveAnswers.push_back("");
        frame.Command(CommandId::SaveProjectAs);
        EXPECT_EQ(prompt.startFolders.back(), folders[3]);
    };
    expectStarts(*window);
    // A new window on the same state file must start in the same folders.
    window.reset();
    window = MakeWindow();
    expectStarts(*window);

    // A folder that is gone gives way to the home folder.
    std::filesystem::remove_all(folders[2]);
    prompt.openAnswers.push_back({});
    window->Command(CommandId::ImportAudio);
    EXPECT_EQ(prompt.startFolders.back(), home);
}

TEST_F(MainFrameTest, TheMovieWizardStartsInTheFolderOfTheLastMovieMade)
{
    surface.videoItems = true;
    window->Command(CommandId::SaveMovie);
    ASSERT_NE(window->MovieWizard(), nullptr);
    // No movie made yet, so the folder box starts at home.
    EXPECT_EQ(window->MovieWizard()->FolderEdit()->text(), QDir::homePath());
    const std::string movies = Path("movies");
    std::filesystem::create_directories(movies);
    window->MovieWizard()->FolderEdit()->setText(QString::fromStdString(movies));
    window->MovieWizard()->Cancel();  // nothing made: nothing kept
    // Lets the cancelled wizard finish closing before the command opens one again.
    QApplication::processEvents();
    window->Command(CommandId::SaveMovie);
    EXPECT_EQ(window->MovieWizard()->FolderEdit()->text(), QDir::homePath());

    // A movie made: its folder is where the next one goes.
    CSaveFilmDlg* wizard = window->MovieWizard();
    wizard->FolderEdit()->setText(QString::fromStdString(movies));
    // Two Next steps reach page 3, where Tick reads the surface's progress and outcome.
    wizard->Next();
    wizard->Next();
    ASSERT_EQ(wizard->Page(), 3);
    surface.progress = 100;
    surface.outcome = {ProductionState::Done, movies + "/movie_.wmv", ""};
    // Progress 100 with a Done outcome moves the wizard to page 4.
    wizard->Tick();
    ASSERT_EQ(wizard->Page(), 4);
    wizard->Next();  // Finish
    QApplication::processEvents();
    window->Command(CommandId::SaveMovie);
    ASSERT_NE(window->MovieWizard(), nullptr);
    // The folder of the finished movie is offered next.
    EXPECT_EQ(window->MovieWizard()->FolderEdit()->text().toStdString(), movies);
    window->MovieWizard()->Cancel();
}

TEST_F(MainFrameTest, ActiveAreaRedrawsTheCaptionAndDecidesSeeking)
{
    // An area, the kind of the item shown in it if any, and whether seeking must end up on.
    struct Case {
        int area;
        std::optional<int> kind;
        bool seeking;
    } cases[] = {
        {2, std::nullopt, false}, {2, 1, false}, {2, 2, true}, {2, 3, true},
        {3, std::nullopt, true},  {5, std::nullopt, true}, {4, std::nullopt, false},
    };
    // Each call must redraw the caption exactly once and switch seeking once: area 2 allows it
    // only for kinds 2 and 3, so kind 1 or no kind turns it off, while areas 3 and 5 turn it on
    // and area 4 turns it off.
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
    // Timeline mode appears in the window as area 3.
    EXPECT_EQ(window->ActiveArea(), 3);
    // Without a hook for the item's kind, an item disables seeking.
    preview.seekingEnabled.clear();
    activeArea.Set(PlayerMode::Item);
    EXPECT_EQ(preview.seekingEnabled, std::vector<bool>{false});
}

TEST_F(MainFrameTest, SplitterRowsAndColumnsFollowTheirRules)
{
    // At 900 the rows are 500 and 400, at 600 they split evenly, and at 120 the upper row gets 0
    // and the lower row all of it.
    struct Case { int height; int upper; int lower; } rows[] = {{900, 500, 400}, {600, 300, 300}, {120, 0, 120}};
    for (const Case& c : rows)
        EXPECT_EQ(CMainFrame::RowHeights(c.height), std::make_pair(c.upper, c.lower)) << c.height;
    // At 1280 the columns are 960 and 320; at 240 the left keeps 200 and the right gets 40; at 150
    // the left still gets 200 and the right 0.
    struct Width { int width; int left; int right; } columns[] = {{1280, 960, 320}, {240, 200, 40}, {150, 200, 0}};
    for (const Width& c : columns)
        EXPECT_EQ(CMainFrame::ColumnWidths(c.width), std::make_pair(c.left, c.right)) << c.width;

    // After a new size, the splitters must split again by the same rules.
    window->resize(1400, 900);
    QApplication::processEvents();
    const auto [upper, lower] = CMainFrame::RowHeights(window->Rows()->height());
    const QList<int> sizes = window->Rows()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    // The tolerance is the handle width plus one, as the handle takes its pixels out of the panes.
    EXPECT_NEAR(sizes[0], upper, window->Rows()->handleWidth() + 1);
    EXPECT_NEAR(sizes[1], lower, window->Rows()->handleWidth() + 1);
    const QList<int> widths = window->Columns()->sizes();
    const auto [left, right] = CMainFrame::ColumnWidths(window->Columns()->width());
    EXPECT_NEAR(widths[0], left, window->Columns()->handleWidth() + 1);
    EXPECT_NEAR(widths[1], right, window->Columns()->handleWidth() + 1);
    // Saves a picture of the window for a person to look at; nothing is compared.
    testenv::SaveForInspection(window->grab().toImage(), "main-frame");
}

TEST_F(MainFrameTest, CloseAsksAboutUnsavedWorkAndCancelKeepsTheWindow)
{
    // Leaves unsaved work, so closing must ask.
    surface.Edit("music only");
    prompt.answers.push_back(Answer::Cancel);
    // Cancel refuses the close and the window stays.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    prompt.answers.push_back(Answer::No);
    // No closes without saving, also when the Quit command starts the close.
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
    // The manual went to openUrl, which the fixture reports as opened, so no message follows.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(prompt.messages.empty());
    // No update address is set: the command says so and starts nothing.
    window->Command(CommandId::CheckForUpdates);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_NE(prompt.messages[0].second.find(u"No update source is configured"), std::u16string::npos);
    EXPECT_FALSE(window->UpdateChecker()->IsRunning());
}

TEST_F(MainFrameTest, CheckForUpdatesStartsTheWorkerWhenASourceIsSet)
{
    // The source goes into the program's writable ini, outside this test's folder, so it is
    // removed at the end to leave other tests without an update source.
    const std::string ini = ProgramFolder::WritableFile("oxvplus.ini");
    CIniFile::Write(ini, "config", "updateurl", "http://127.0.0.1:1/LiveUpdate.ini");  // nobody listens
    // updatetime starts at "0", so the check can be seen writing a new value.
    CIniFile::Write(ini, "config", "updatetime", "0");
    std::vector<int> outcomes;
    // Connected with the window as context, so the slot is dropped when the window goes.
    QObject::connect(window->UpdateChecker(), &CUpdateChecker::Finished, window.get(),
                     [&](int outcome) { outcomes.push_back(outcome); });
    window->Command(CommandId::CheckForUpdates);
    QTRY_VERIFY_WITH_TIMEOUT(!outcomes.empty(), 30000);
    // The unreachable source ends the check as DescriptionFailed.
    EXPECT_EQ(outcomes[0], static_cast<int>(UpdateOutcome::DescriptionFailed));
    EXPECT_TRUE(prompt.messages.empty());  // failures stay silent
    // The time is written even though the check failed.
    EXPECT_NE(CIniFile::Read(ini, "config", "updatetime", "0"), "0");
    std::filesystem::remove(ini);
}

TEST_F(MainFrameTest, AFileFromOutsideAsksAboutUnsavedWorkThenOpens)
{
    std::ofstream(Path("outside.oxvan")) << "fake:outside\n";
    // Unsaved edits make opening ask first.
    surface.Edit("unsaved");
    prompt.answers.push_back(Answer::Cancel);
    window->OpenFromOutside(QString::fromStdString(Path("outside.oxvan")));
    // Cancel leaves the current work in place.
    EXPECT_EQ(surface.content, "unsaved");
    // Not while the movie wizard is open.
    surface.videoItems = true;
    window->Command(CommandId::SaveMovie);
    ASSERT_NE(window->MovieWizard(), nullptr);
    // No answer is queued, so while the wizard is open the window must not even ask.
    window->OpenFromOutside(QString::fromStdString(Path("outside.oxvan")));
    EXPECT_EQ(surface.content, "unsaved");
    window->MovieWizard()->Cancel();
    prompt.answers.push_back(Answer::No);
    // No discards the edits and opens the file.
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
    // DroppedProject picks the project out of the dropped URLs and skips other files; with no
    // project it returns an empty string.
    EXPECT_EQ(CMainFrame::DroppedProject(&data).toStdString(), Path("dropped.oxvan"));
    QMimeData none;
    none.setUrls({QUrl::fromLocalFile(QStringLiteral("/media/clip.mp4"))});
    EXPECT_TRUE(CMainFrame::DroppedProject(&none).isEmpty());

    // As the desktop delivers it: the drag enters, then drops.
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    // The drag is accepted on entry because it carries a project.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    // Lets any work queued by the drop finish before the content is checked.
    QApplication::processEvents();
    EXPECT_EQ(surface.content, "dropped");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("dropped.oxvan-Ostrel Vezud Ozuvo"));
}

TEST_F(MainFrameTest, TheUserDocumentIsTheManualBesideTheProgram)
{
    // The build renders the manual into the program folder, where an
    // installed copy has it too.
    const QString manual = CMainFrame::UserManualPath();
    // The manual sits beside the program as manual.html.
    EXPECT_EQ(manual.toStdString(), ProgramFolder::Path() + "/manual.html");
    QFile file(manual);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    // The page must be the manual, with a heading for each area of the program.
    EXPECT_TRUE(page.contains(QStringLiteral("<title>oxv+ User Manual</title>")));
    for (const char* heading : {"Importing media", "The timeline", "Video effects", "Transitions", "Titles and credits",
                                "The preview", "Projects", "Producing the movie", "Keyboard shortcuts"})
        EXPECT_TRUE(page.contains(QLatin1String(heading))) << heading;

    // Help > "User Document" from the menu opens it with the desktop.
    QAction* entry = window->Action(CommandId::UserDocument);
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ASSERT_EQ(opened.size(), 1u);
    // It goes to openUrl as a local file URL.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(manual));
    EXPECT_TRUE(prompt.messages.empty());

    // A desktop without a program for it: the user is told where the file is.
    desktopOpens = false;
    entry->trigger();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].first, u"ostrel vezud ozuvo");
    EXPECT_NE(QString::fromStdU16String(prompt.messages[0].second).indexOf(manual), -1);
    // The message carries the program's name as its title and gives the manual's path.
    EXPECT_NE(prompt.messages[0].second.find(u"no program to open"), std::u16string::npos);
}

TEST_F(MainFrameTest, AMovieTheDesktopCannotPlayIsNamedWithItsPath)
{
    const std::string movies = Path("made");
    std::filesystem::create_directories(movies);
    surface.videoItems = true;
    desktopOpens = false;
    window->Command(CommandId::SaveMovie);
    CSaveFilmDlg* wizard = window->MovieWizard();
    ASSERT_NE(wizard, nullptr);
    wizard->FolderEdit()->setText(QString::fromStdString(movies));
    wizard->Next();
    wizard->Next();
    const std::string movie = movies + "/movie_.wmv";
    // The movie file is written so that it exists when the wizard hands it on.
    std::ofstream(movie) << "a movie";
    surface.progress = 100;
    surface.outcome = {ProductionState::Done, movie, ""};
    // Progress 100 and Done move the wizard to its last page, where the play box can be ticked.
    wizard->Tick();
    wizard->PlayCheck()->setChecked(true);
    wizard->Next();  // Finish, "play movie when I click finish"
    ASSERT_EQ(opened.size(), 1u);
    // The movie still goes to openUrl; the refusal is then reported in a message giving the
    // movie's path.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(movie)));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_NE(prompt.messages[0].second.find(QString::fromStdString(movie).toStdU16String()), std::u16string::npos);

    // A file that is not there is named as missing, and not handed on.
    EXPECT_FALSE(window->OpenUrl(QUrl::fromLocalFile(QString::fromStdString(Path("gone.mp4")))));
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[1].second, QStringLiteral("The file cannot be found:\n%1")
                                             .arg(QString::fromStdString(Path("gone.mp4")))
                                             .toStdU16String());
}

TEST_F(MainFrameTest, TheWindowOpensWhereItWasClosed)
{
    // Destroys the fixture's window, so the next one reads the state afresh.
    window.reset();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    // The first start is maximized; leaving it gives the normal size that
    // suits the screen, not the panes' smallest size.
    window = MakeWindow();
    // With no place stored yet, showing at the last place means maximized.
    window->ShowAtLastPlace();
    QApplication::processEvents();
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    QApplication::processEvents();
    // (The platform may shift a window by its frame.)
    const QRect normal = CMainFrame::DefaultNormalGeometry(available);
    EXPECT_EQ(window->size(), normal.size());
    EXPECT_LE((window->pos() - normal.topLeft()).manhattanLength(), 8);
    // Never smaller than 1024x700 unless the screen is.
    EXPECT_GE(window->width(), std::min(1024, available.width()));
    EXPECT_GE(window->height(), std::min(700, available.height()));

    // Closed as a normal window: the next start has that place.
    const QRect place(available.topLeft() + QPoint(20, 30), QSize(500, 400));
    window->setGeometry(place);
    QApplication::processEvents();
    // Closing writes the normal place to the state file.
    ASSERT_TRUE(window->close());
    window = MakeWindow();
    window->ShowAtLastPlace();
    QApplication::processEvents();
    EXPECT_FALSE(window->isMaximized());
    // Reopened exactly there, not maximized.
    EXPECT_EQ(window->geometry(), place);

    // Closed maximized: maximized again, over the same normal place.
    window->showMaximized();
    QApplication::processEvents();
    // Closed while maximized, the state still keeps the normal place beneath it.
    ASSERT_TRUE(window->close());
    window = MakeWindow();
    window->ShowAtLastPlace();
    QApplication::processEvents();
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), place);

    // A run that keeps no state neither reads nor writes the place.
    CShellParts parts;
    parts.surface = &surface;
    parts.prompt = &prompt;
    parts.keepState = false;
    CMainFrame traceless(std::move(parts));
    EXPECT_TRUE(traceless.StateFilePath().empty());
}

TEST(MainFrameGeometry, TheFirstNormalPlaceIsAtLeast1024x700OrTheScreen)
{
    struct Case {
        QRect available;
        QRect expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, {192, 108, 1536, 864}},  // 80 % of a large screen
        {{0, 0, 1366, 768}, {137, 34, 1092, 700}},    // at least 700 high
        {{0, 28, 1280, 772}, {128, 64, 1024, 700}},   // below a panel
        {{0, 0, 1024, 700}, {0, 0, 1024, 700}},
        {{0, 0, 800, 600}, {0, 0, 800, 600}},         // a small screen: all of it
        {{1920, 0, 1280, 1024}, {2048, 102, 1024, 819}},  // the second screen
    };
    // The result is 80 % of the available size, at least 1024x700 but never more than the screen,
    // centred in it. For example, 1366x768 gives 1092.8 cut to 1092 wide and 614.4 raised to 700
    // high, at x (1366-1092)/2 = 137 and y (768-700)/2 = 34. Below a panel, y is 28 + (772-700)/2
    // = 64. On the second screen, x is 1920 + 128 = 2048 and 819.2 is cut to 819.
    for (const Case& c : cases)
        EXPECT_EQ(CMainFrame::DefaultNormalGeometry(c.available), c.expected) << c.available.width();
}

TEST_F(MainFrameTest, TheCaptionMarksUnsavedWork)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ostrel Vezud Ozuvo"));
    // An edit of the timeline: the mark follows without a command.
    surface.Edit("clip");
    // An edit marks the caption with a leading star; it is polled because the mark follows the
    // surface's change, not a command.
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("*Ostrel Vezud Ozuvo"));
    prompt.saveAnswers.push_back(Path("trip"));
    window->Command(CommandId::SaveProject);
    // Saving under "trip" names the project after that file and drops the mark.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("trip.oxvan-Ostrel Vezud Ozuvo"));
    surface.Edit("more");
    // Here the mark comes with the next refresh of the command states.
    window->UpdateCommandStates();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("*trip.oxvan-Ostrel Vezud Ozuvo"));
    window->Command(CommandId::SaveProject);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("trip.oxvan-Ostrel Vezud Ozuvo"));

    // A change of the collection is unsaved work too, at once.
    window->CollectionChanged();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("*trip.oxvan-Ostrel Vezud Ozuvo"));
    window->Command(CommandId::SaveProject);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("trip.oxvan-Ostrel Vezud Ozuvo"));
}

TEST_F(MainFrameTest, NewEmptiesTheCollectionAndACollectionChangeIsAskedAbout)
{
    // A video item of kind 2 in the collection; reporting the change makes the window treat it as
    // unsaved work.
    CollectionItem clip;
    clip.kind = 2;
    clip.mediaPath = "/media/clip.mp4";
    collection.items = {clip};
    window->CollectionChanged();

    // New asks about the changed collection; Cancel keeps everything.
    prompt.answers.push_back(Answer::Cancel);
    window->Command(CommandId::NewProject);
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(prompt.questions[0].second, u"Do you want to save current project?");
    // Cancel leaves the collection as it was.
    EXPECT_EQ(collection.items.size(), 1u);

    prompt.answers.push_back(Answer::No);
    window->Command(CommandId::NewProject);
    // No empties the collection through RestoreCollection and leaves the caption without a project
    // name.
    EXPECT_TRUE(collection.items.empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ostrel Vezud Ozuvo"));

    // Quit asks too, and closes without asking once the change is saved.
    window->CollectionChanged();
    prompt.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(window->close());
    // Three questions so far: two from New and this one from closing.
    EXPECT_EQ(prompt.questions.size(), 3u);
    prompt.saveAnswers.push_back(Path("kept"));
    window->Command(CommandId::SaveProject);
    // Saving to "kept" clears the change, so closing asks nothing more.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompt.questions.size(), 3u);
}

TEST_F(MainFrameTest, NoSoundDeviceIsSaidOnceInTheStatusBar)
{
    soundDevice = false;
    // A new window is built after the flag changes, and it reports the missing device at once.
    window.reset();
    window = MakeWindow();
    window->show();
    const QString said = QStringLiteral("No sound device was found: the preview plays without sound.");
    EXPECT_EQ(window->StatusNotice()->text(), said);
    EXPECT_TRUE(window->StatusNotice()->isVisible());
    // A pane's notice reaches the same place through the active area; a
    // notice already given is not given again.
    activeArea.Notice("The sound server cannot be reached.");
    // A pane's notice replaces the one shown.
    EXPECT_EQ(window->StatusNotice()->text(), QStringLiteral("The sound server cannot be reached."));
    window->ShowStatusNotice(said);
    EXPECT_EQ(window->StatusNotice()->text(), QStringLiteral("The sound server cannot be reached."));
    // Menu hints passing over the status bar leave it in place.
    QStatusTipEvent tip(QString{});
    // An empty status tip, as Qt sends when a menu hint ends, must leave the notice's text as it
    // is.
    QApplication::sendEvent(window.get(), &tip);
    EXPECT_EQ(window->StatusNotice()->text(), QStringLiteral("The sound server cannot be reached."));
}

TEST_F(MainFrameTest, MediaDroppedOnTheWindowGoToTheCollection)
{
    // Shows the effects pane first, so the drop can be seen bringing the collection back.
    window->Command(CommandId::VideoEffects);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/media/clip.webm")),
                  QUrl::fromLocalFile(QStringLiteral("/media/song.opus")), QUrl(QStringLiteral("https://x.org/a.mp4"))});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    // Accepted because at least one URL is a local file.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QApplication::processEvents();
    ASSERT_EQ(imported.size(), 1u);
    // Only the two local files are imported, in order; the web URL is left out.
    EXPECT_EQ(imported[0].first, (std::vector<std::string>{"/media/clip.webm", "/media/song.opus"}));
    EXPECT_EQ(imported[0].second, 0);  // each by its extension
    EXPECT_EQ(window->VisibleLeftPane(), LeftPane::Collection);

    // Nothing local: nothing to take.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://x.org/a.mp4"))});
    QDragEnterEvent webEnter(QPoint(400, 300), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &webEnter);
    EXPECT_FALSE(webEnter.isAccepted());
}

TEST(MainFrameItemKind, TheCollectionItemShownDecidesSeeking)
{
    // Built without the fixture in order to set previewedItemKind, which the fixture leaves out,
    // and with keepState false so nothing is written.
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
    // The hook reads shownKind by reference, so each case changes what it reports.
    parts.previewedItemKind = [&] { return shownKind; };
    CMainFrame window(std::move(parts));
    struct Case {
        std::optional<int> kind;
        bool seeking;
    } cases[] = {{2, true}, {3, true}, {1, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        shownKind = c.kind;
        preview.seekingEnabled.clear();
        // Entering item mode asks the hook: kinds 2 and 3 allow seeking, while kind 1 and no item
        // turn it off.
        activeArea.Set(PlayerMode::Item);
        EXPECT_EQ(preview.seekingEnabled, std::vector<bool>{c.seeking});
    }
}

}  // namespace
