// The program as it is put together: the real panes that exist, on the
// stand-in surface, driven through the main window.
#include "editing/CreateHeadTail.h"
#include "editing/HeadAskDlg.h"
#include "model/MediaKind.h"
#include "model/ProjectInfoJson.h"
#include "model/TimeLineZonePart.h"
#include "model/TimeLineZone.h"
#include "preview/AudioSink.h"
#include "shell/NavigatorDlg.h"
#include "shell/ShellApplication.h"
#include "shell/ShellCommands.h"
#include "editing/TimeLiningEditEffectDialog.h"
#include "tests/shell/ShellTestDrops.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace shelltest;

namespace {

TEST(ShellApplication, TitlesAndCreditsGoThroughThePlacementPageAndTheEditor)
{
    ScriptedPrompt prompt;
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.resize(1280, 800);
    window.show();

    window.Command(CommandId::TitlesAndCredits);
    auto* page = qobject_cast<CHeadAskDlg*>(window.LeftPaneWidget(LeftPane::TitlePlacement));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(window.Navigator()->isVisible());

    // Cancel on the page brings the task pane and the collection back.
    page->Activate(QStringLiteral("ID_CANCEL"));
    EXPECT_EQ(window.VisibleLeftPane(), LeftPane::Collection);
    EXPECT_TRUE(window.Navigator()->isVisible());

    // A placement opens the editor; Done with a text adds the title.
    window.Command(CommandId::TitlesAndCredits);
    page->Activate(QStringLiteral("A1"));
    auto* editor = qobject_cast<CCreateHeadTail*>(window.LeftPaneWidget(LeftPane::TitlesEditor));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Placement(), 1);
    QApplication::processEvents();
    testenv::SaveForInspection(window.grab().toImage(), "main-frame-titles-editor");
    editor->FirstLine()->setText(QStringLiteral("Our trip"));
    QTest::mouseClick(editor->DoneButton(), Qt::LeftButton);
    EXPECT_EQ(window.VisibleLeftPane(), LeftPane::Collection);
    CTimeLiningEditEffectDialog& surface = shell.Surface();
    EXPECT_TRUE(surface.HasVideoItems());
    EXPECT_TRUE(surface.IsModified());
    EXPECT_EQ(surface.UndoCount(), 1);
    window.UpdateCommandStates();
    EXPECT_TRUE(window.Action(CommandId::Undo)->isEnabled());

    // "Modify Title Or Credit" of the surface opens the editor on that title.
    CMediaPart* title = surface.Editor().Timeline().Track(TrackType::Video)->Item(0);
    editor->FirstLine()->clear();
    window.OpenTitleEditor(title);
    EXPECT_EQ(window.VisibleLeftPane(), LeftPane::TitlesEditor);
    EXPECT_TRUE(editor->IsEditing());
    EXPECT_EQ(editor->FirstLine()->text(), QStringLiteral("Our trip"));
    QTest::mouseClick(editor->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(window.VisibleLeftPane(), LeftPane::Collection);
    EXPECT_TRUE(prompt.unexpected.empty());
}

TEST(ShellApplication, SaveNewAndOpenRoundTripThroughTheWindow)
{
    const std::string dir = testenv::MakeTempSubdir("roundtrip");
    ScriptedPrompt prompt;
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.resize(1280, 800);
    window.show();
    CTimeLiningEditEffectDialog& surface = shell.Surface();
    CTimeLineZone& timeline = surface.Editor().Timeline();
    DropMediaAt(surface, TrackType::Video, 0, "/media/sun.jpg", MediaKind::Picture, 0);
    DropMediaAt(surface, TrackType::Music, 0, "/media/song.mp3", MediaKind::Audio, 30000);
    ASSERT_TRUE(surface.IsModified());
    const std::string built = ProjectInfoJson(timeline);

    // New asks about the unsaved work: Yes saves it first.
    prompt.answers.push_back(Answer::Yes);
    prompt.saveAnswers.push_back(dir + "/holiday");
    window.Command(CommandId::NewProject);
    EXPECT_FALSE(surface.HasItems());
    prompt.openAnswers.push_back({dir + "/holiday.oxvan"});
    window.Command(CommandId::OpenProject);
    EXPECT_EQ(ProjectInfoJson(timeline), built);

    window.Command(CommandId::SaveProject);  // the open project's own file
    EXPECT_TRUE(prompt.saveAnswers.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("holiday.oxvan-Ostrel Vezud Ozuvo"));
    EXPECT_FALSE(window.Project().HasUnsavedWork());

    window.Command(CommandId::NewProject);
    EXPECT_FALSE(surface.HasItems());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ostrel Vezud Ozuvo"));

    prompt.openAnswers.push_back({dir + "/holiday.oxvan"});
    window.Command(CommandId::OpenProject);
    EXPECT_EQ(ProjectInfoJson(timeline), built);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("holiday.oxvan-Ostrel Vezud Ozuvo"));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(prompt.unexpected.empty());
}

// Without a sound server the window finds no device at start, and every
// player with sound finds none either: one notice in the status bar, not one
// from the window and another from the players.
TEST(ShellApplication, NoSoundIsSaidExactlyOnce)
{
    ScriptedPrompt prompt;
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.show();
    ReportNoSound();  // the first player with sound
    std::thread player([] { ReportNoSound(); });  // another, from its own thread
    player.join();
    ReportNoSound();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(window.StatusNotice()->text(), QString::fromStdU16String(ShellText::kNoSoundDevice));
    EXPECT_FALSE(window.statusBar()->currentMessage().contains(QStringLiteral("sound")))
        << window.statusBar()->currentMessage().toStdString();
    int notices = 0;
    for (const QLabel* label : window.statusBar()->findChildren<QLabel*>())
        notices += label->text().contains(QStringLiteral("without sound")) ? 1 : 0;
    EXPECT_EQ(notices, 1);
}

}  // namespace
