// A whole session through the main window as the program puts it together.
// The collection and the preview are not built in yet: the media are dropped
// on the editing surface as a drag from the collection drops them, and
// nothing is played.
#include "editing/CreateHeadTail.h"
#include "editing/HeadAskDlg.h"
#include "editing/TimeLiningEditEffectDialog.h"
#include "model/MediaKind.h"
#include "model/ProjectInfoJson.h"
#include "model/TimeLineZonePart.h"
#include "platform/ProgramFolder.h"
#include "production/MediaMaker.h"
#include "render/Catalogues.h"
#include "shell/SaveFilmDlg.h"
#include "shell/ShellApplication.h"
#include "shell/ShellCommands.h"
#include "tests/production/MovieProbe.h"
#include "tests/shell/ShellTestDrops.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using namespace shelltest;

namespace {

// The timeline's JSON without the rows' pixel heights, which follow the
// window's size (--info lays the tracks out for a fixed one).
QJsonDocument WithoutRows(const std::string& json)
{
    QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    QJsonArray tracks = root.value("tracks").toArray();
    for (auto track : tracks) {
        QJsonObject t = track.toObject();
        QJsonArray items = t.value("items").toArray();
        for (auto item : items) {
            QJsonObject i = item.toObject();
            i.remove("top");
            i.remove("bottom");
            item = i;
        }
        t["items"] = items;
        track = t;
    }
    root["tracks"] = tracks;
    return QJsonDocument(root);
}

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
    const std::string clip = media + "/waves.mp4";
    ASSERT_EQ(movieprobe::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                "testsrc=size=320x240:rate=25:duration=3", "-c:v", "mpeg4", clip}),
              0);
    const std::string song = media + "/song.wav";
    ASSERT_EQ(movieprobe::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=4", song}),
              0);

    ScriptedPrompt prompt;
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    CTimeLiningEditEffectDialog& surface = shell.Surface();
    CTimeLineZone& timeline = surface.Editor().Timeline();
    CTimeLineZonePart& video = *timeline.Track(TrackType::Video);

    // A picture and a video on the Video track, a sound on Music/Audio.
    DropMediaAt(surface, TrackType::Video, 0, media + "/field.jpg", MediaKind::Picture, 0);
    DropMediaAt(surface, TrackType::Video, video.TrackEnd() + 2, clip, MediaKind::Video, 3000);
    DropMediaAt(surface, TrackType::Music, 0, song, MediaKind::Audio, 4000);
    ASSERT_EQ(video.ItemCount(), 2u);
    // A transition on their junction, an effect on the video.
    const std::int32_t junction = video.Item(0)->Rect().right;
    POINT at = OnTrack(surface, TrackType::Transition, junction);
    surface.DragOver(at.x, at.y, DragKind::Transition);
    surface.DropTransition(catalogue::VideoPassNames[1], 1);
    EXPECT_EQ(timeline.Track(TrackType::Transition)->ItemCount(), 1u);
    at = OnTrack(surface, TrackType::Video, video.Item(1)->Rect().left + 5);
    surface.DragOver(at.x, at.y, DragKind::Effect);
    surface.DropEffect(catalogue::VideoEffectNames[7], 7);
    EXPECT_EQ(video.Item(1)->Effects().Size(), 1u);
    // A title at the beginning, through the menu, the placement page and the editor.
    window.Command(CommandId::TitlesAndCredits);
    qobject_cast<CHeadAskDlg*>(window.LeftPaneWidget(LeftPane::TitlePlacement))->Activate(QStringLiteral("A1"));
    auto* editor = qobject_cast<CCreateHeadTail*>(window.LeftPaneWidget(LeftPane::TitlesEditor));
    ASSERT_NE(editor, nullptr);
    editor->FirstLine()->setText(QStringLiteral("Summer"));
    QTest::mouseClick(editor->DoneButton(), Qt::LeftButton);
    ASSERT_EQ(video.ItemCount(), 3u);
    const std::string built = ProjectInfoJson(timeline);
    testenv::SaveForInspection(window.grab().toImage(), "session");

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
    EXPECT_EQ(WithoutRows(InfoOf(project)), WithoutRows(built));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("summer.oxvan-Ostrel Vezud Ozuvo"));

    // An AVI through the wizard (Ctrl+M).
    std::int64_t expectedMs = 0;
    for (std::size_t i = 0; i < video.ItemCount(); ++i)
        expectedMs += CMediaMaker::ItemLengthMs(*video.Item(i));
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    CSaveFilmDlg* wizard = window.MovieWizard();
    ASSERT_NE(wizard, nullptr);
    wizard->NameEdit()->setText(QStringLiteral("summer"));
    wizard->FolderEdit()->setText(QString::fromStdString(movies));
    QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
    wizard->FileTypeList()->setCurrentText(QStringLiteral("avi file type"));
    QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
    ASSERT_EQ(wizard->Page(), 3);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (wizard->Page() == 3 && std::chrono::steady_clock::now() < deadline)
        QTest::qWait(50);
    ASSERT_EQ(wizard->Page(), 4);
    ASSERT_EQ(wizard->Result().state, ProductionState::Done) << wizard->Result().message;
    QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
    const std::string movie = movies + "/summer.avi";
    std::string errors;
    EXPECT_TRUE(movieprobe::DecodesCleanly(movie, &errors)) << errors;
    const movieprobe::MovieInfo info = movieprobe::Probe(movie);
    EXPECT_TRUE(info.Has("video"));
    EXPECT_TRUE(info.Has("audio"));
    EXPECT_NEAR(info.durationSeconds, expectedMs / 1000.0, 0.5);
    EXPECT_TRUE(prompt.unexpected.empty());
    EXPECT_TRUE(prompt.messages.empty());
}

}  // namespace
