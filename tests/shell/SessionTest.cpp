// A whole session through the main window as the program puts it together.
// The collection, the timeline window and the preview are not built in yet:
// the media go onto the timeline directly where a drag from the collection
// would put them; everything else goes through the window.
#include "editing/CreateHeadTail.h"
#include "editing/HeadAskDlg.h"
#include "model/MediaKind.h"
#include "model/ProjectInfoJson.h"
#include "model/TimeLineZonePart.h"
#include "platform/ProgramFolder.h"
#include "shell/NavigatorDlg.h"
#include "shell/SaveFilmDlg.h"
#include "shell/ShellApplication.h"
#include "shell/ShellCommands.h"
#include "shell/StandInSurface.h"
#include "tests/production/MovieProbe.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using namespace shelltest;

namespace {

std::string InfoOf(const std::string& project)
{
    QProcess info;
    info.start(QString::fromStdString(ProgramFolder::DataFile("oxv+")),
               {QStringLiteral("--info"), QString::fromStdString(project)});
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return "failed: " + info.readAllStandardError().toStdString();
    return info.readAllStandardOutput().toStdString();
}

TEST(Session, BuildSaveReopenAndProduceThroughTheMainWindow)
{
    const std::string media = testenv::MakeTempSubdir("session-media");
    const std::string movies = testenv::MakeTempSubdir("session-movies");
    QImage picture(320, 240, QImage::Format_RGB888);
    picture.fill(QColor(200, 140, 40));
    ASSERT_TRUE(picture.save(QString::fromStdString(media + "/field.jpg")));

    ScriptedPrompt prompt;
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.resize(1280, 800);
    window.show();
    auto& surface = static_cast<CStandInSurface&>(shell.Surface());
    CTimeLineZone& timeline = surface.Timeline();

    // The picture where a drop at the start of the Video track puts it.
    const POINT video{0, timeline.Track(TrackType::Video)->TrackRect().top + 2};
    ASSERT_NE(timeline.PlaceMedia(media + "/field.jpg", media + "/field.jpg", MediaKind::Picture, video, 3000, "",
                                  false),
              nullptr);
    // A title at the beginning, through the menu, the placement page and the editor.
    window.Command(CommandId::TitlesAndCredits);
    qobject_cast<CHeadAskDlg*>(window.LeftPaneWidget(LeftPane::TitlePlacement))->Activate(QStringLiteral("A1"));
    auto* editor = qobject_cast<CCreateHeadTail*>(window.LeftPaneWidget(LeftPane::TitlesEditor));
    ASSERT_NE(editor, nullptr);
    editor->FirstLine()->setText(QStringLiteral("Summer"));
    QTest::mouseClick(editor->DoneButton(), Qt::LeftButton);
    ASSERT_EQ(timeline.Track(TrackType::Video)->ItemCount(), 2u);
    const std::string built = ProjectInfoJson(timeline);

    // Save (Ctrl+S asks for a name), New, Open: the same timeline, also for --info.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    prompt.saveAnswers.push_back(movies + "/summer");
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    const std::string project = movies + "/summer.oxvan";
    ASSERT_TRUE(FileExists(project));
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(surface.HasItems());
    prompt.openAnswers.push_back({project});
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(ProjectInfoJson(timeline), built);
    EXPECT_EQ(InfoOf(project), built);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("summer.oxvan-Ostrel Vezud Ozuvo"));

    // An AVI through the wizard (Ctrl+M).
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    CSaveFilmDlg* wizard = window.MovieWizard();
    ASSERT_NE(wizard, nullptr);
    wizard->NameEdit()->setText(QStringLiteral("summer"));
    wizard->FolderEdit()->setText(QString::fromStdString(movies));
    QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
    wizard->FileTypeList()->setCurrentText(QStringLiteral("avi file type"));
    QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
    ASSERT_EQ(wizard->Page(), 3);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (wizard->Page() == 3 && std::chrono::steady_clock::now() < deadline)
        QTest::qWait(50);
    ASSERT_EQ(wizard->Page(), 4);
    ASSERT_EQ(wizard->Result().state, ProductionState::Done) << wizard->Result().message;
    QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
    const std::string movie = movies + "/summer.avi";
    std::string errors;
    EXPECT_TRUE(movieprobe::DecodesCleanly(movie, &errors)) << errors;
    const movieprobe::MovieInfo info = movieprobe::Probe(movie);
    // The title's 36 frames of 80 ms, then the picture's 3 s.
    EXPECT_NEAR(info.durationSeconds, 2.88 + 3.0, 0.3);
    EXPECT_TRUE(prompt.unexpected.empty());
    EXPECT_TRUE(prompt.messages.empty());
}

}  // namespace
