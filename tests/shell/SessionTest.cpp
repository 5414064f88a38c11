// A whole session through the main window as the program puts it together:
// import, drags from the collection and the browsers onto the timeline, a
// title, a moment of play, save, new, open, and a movie through the wizard.
#include "editing/CreateHeadTail.h"
#include "editing/HeadAskDlg.h"
#include "editing/TimeLineDialog.h"
#include "editing/DownView.h"
#include "editing/TimeLiningEditEffectDialog.h"
#include "editing/VideoBrowserDialog.h"
#include "library/DialogEffect.h"
#include "shell/NavigatorDlg.h"
#include "model/MediaKind.h"
#include "model/ProjectInfoJson.h"
#include "model/TimeLineZonePart.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf16.h"
#include "production/MediaMaker.h"
#include "render/Catalogues.h"
#include "shell/SaveFilmDlg.h"
#include "shell/ShellApplication.h"
#include "shell/ShellCommands.h"
#include "tests/production/MovieProbe.h"
#include "tests/shell/ShellTestDrops.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace shelltest;

namespace {

// The timeline's JSON without the rows' pixel heights, which follow the
// window's size (--info lays the tracks out for a fixed one), and without the
// collection (checked on its own).
QJsonDocument WithoutRows(const std::string& json)
{
    // Removes "collection" and each item's "top" and "bottom". Iterating a non-const QJsonArray
    // yields QJsonValueRef, so assigning to item or track writes back into the array, and each
    // edited array is then stored back into its parent.
    QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    root.remove("collection");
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

// Drags with the mouse from a list's entry to a point of the editing surface
// (window coordinates), as the user does.
void DragToSurface(QListWidget* list, int row, CTimeLiningEditEffectDialog& surface, POINT at)
{
    // Presses at the centre of the list entry and maps the surface point to viewport coordinates
    // through global coordinates, because the list and the surface are different widgets.
    QWidget* viewport = list->viewport();
    const QPoint start = list->visualItemRect(list->item(row)).center();
    const QPoint target = viewport->mapFromGlobal(surface.mapToGlobal(QPoint(at.x, at.y)));
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // A first step of 12 px away from the press turns the press into a drag. The last two steps
    // arrive just short of the target and then on it, so the release happens exactly at the drop
    // point.
    QTest::mouseMove(viewport, start + QPoint(12, 0));
    QTest::mouseMove(viewport, target + QPoint(-4, 0));
    QTest::mouseMove(viewport, target);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, target);
}

bool WaitUntil(const std::function<bool()>& done, int seconds)
{
    // Polls every 20 ms while processing events. The final call of done() counts a condition that
    // became true right at the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        QTest::qWait(20);
    return done();
}

std::string InfoOf(const std::string& project)
{
    // Runs the program with --info on the saved project and a 60000 ms limit. A non-zero status
    // returns "failed: " and the error output, so a failing comparison shows why.
    const testproc::Result info = testproc::Run(ProgramFolder::DataFile("oxv+"), {"--info", project}, {}, 60000);
    if (info.status != 0)
        return "failed: " + info.err;
    return info.out;
}

TEST(Session, BuildSaveReopenAndProduceThroughTheMainWindow)
{
    const std::string media = testenv::MakeTempSubdir("session-media");
    const std::string movies = testenv::MakeTempSubdir("session-movies");
    QImage picture(320, 240, QImage::Format_RGB888);
    picture.fill(QColor(200, 140, 40));
    ASSERT_TRUE(picture.save(QString::fromStdString(media + "/field.jpg")));
    const std::string clip = media + "/waves.mp4";
    // Makes a 3 s test clip with a 440 Hz sine sound track, and below a 4 s sine WAV; each ffmpeg
    // run must exit with status 0.
    ASSERT_EQ(movieprobe::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                "testsrc=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
                                                "sine=frequency=440:duration=3", "-shortest", "-c:v", "mpeg4",
                                                "-c:a", "aac", clip}),
              0);
    const std::string song = media + "/song.wav";
    ASSERT_EQ(movieprobe::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=4", song}),
              0);

    ScriptedPrompt prompt;
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CTimeLiningEditEffectDialog& surface = shell.Surface();
    CTimeLineZone& timeline = surface.Editor().Timeline();
    CTimeLineZonePart& video = *timeline.Track(TrackType::Video);
    CDialogEffect& collection = shell.Collection();

    // Import a picture, a video and a sound through the task pane's links.
    const std::pair<const char*, std::string> imports[] = {
        {NavigatorLink::ImportImage, media + "/field.jpg"},
        {NavigatorLink::ImportVideo, clip},
        {NavigatorLink::ImportAudio, song},
    };
    // Each import queues the file as the answer to the open dialog, follows the task pane link,
    // and waits up to 120 s for the collection to finish importing.
    for (const auto& [link, path] : imports) {
        prompt.openAnswers.push_back({path});
        window.NavigatorLink(QLatin1String(link));
        ASSERT_TRUE(WaitUntil([&] { return !collection.IsImporting(); }, 120)) << path;
    }
    // On failure the first message the prompt showed, if any, is printed.
    ASSERT_EQ(collection.Items().size(), 3u) << (prompt.messages.empty() ? "" : ToUtf8(prompt.messages[0].second));
    QApplication::processEvents();

    // Drag them onto the timeline: the picture and the video onto Video, the
    // sound onto Music/Audio.
    DragToSurface(collection.List(), 0, surface, OnTrack(surface, TrackType::Video, 2));
    // The video is dropped 4 px past the current end of the Video track, so it comes after the
    // picture.
    DragToSurface(collection.List(), 1, surface, OnTrack(surface, TrackType::Video, video.TrackEnd() + 4));
    DragToSurface(collection.List(), 2, surface, OnTrack(surface, TrackType::Music, 2));
    ASSERT_EQ(video.ItemCount(), 2u);
    // Dropping the video also puts its sound on Audio1, so Audio1 holds one item although nothing
    // was dropped on it.
    EXPECT_EQ(timeline.Track(TrackType::Audio1)->ItemCount(), 1u);  // the video's sound
    EXPECT_EQ(timeline.Track(TrackType::Music)->ItemCount(), 1u);

    // A transition on their junction and an effect on the video, from the browsers.
    window.Command(CommandId::VideoTransitions);
    auto* transitions = qobject_cast<CVideoBrowserDialog*>(window.LeftPaneWidget(LeftPane::Transitions));
    ASSERT_NE(transitions, nullptr);
    QApplication::processEvents();
    // The transition is dropped at the right edge of the first video item, which is where it meets
    // the second.
    DragToSurface(transitions->List(), 1, surface, OnTrack(surface, TrackType::Transition, video.Item(0)->Rect().right));
    EXPECT_EQ(timeline.Track(TrackType::Transition)->ItemCount(), 1u);
    window.Command(CommandId::VideoEffects);
    auto* effects = qobject_cast<CVideoBrowserDialog*>(window.LeftPaneWidget(LeftPane::Effects));
    ASSERT_NE(effects, nullptr);
    QApplication::processEvents();
    // The effect is dropped 6 px inside the left edge of the second video item.
    DragToSurface(effects->List(), 1, surface, OnTrack(surface, TrackType::Video, video.Item(1)->Rect().left + 6));
    EXPECT_EQ(video.Item(1)->Effects().Size(), 1u);

    // A title at the beginning, through the menu, the placement page and the editor.
    window.Command(CommandId::TitlesAndCredits);
    // Activating "A1" on the placement page opens the titles editor, whose Done button adds the
    // title as a third Video item.
    qobject_cast<CHeadAskDlg*>(window.LeftPaneWidget(LeftPane::TitlePlacement))->Activate(QStringLiteral("A1"));
    auto* editor = qobject_cast<CCreateHeadTail*>(window.LeftPaneWidget(LeftPane::TitlesEditor));
    ASSERT_NE(editor, nullptr);
    editor->FirstLine()->setText(QStringLiteral("Summer"));
    QTest::mouseClick(editor->DoneButton(), Qt::LeftButton);
    ASSERT_EQ(video.ItemCount(), 3u);
    // The timeline JSON and the collection are captured here, to compare with what Open brings
    // back.
    const std::string built = ProjectInfoJson(timeline);
    const std::vector<CollectionItem> imported = collection.Items();

    // Play a moment from the timeline window.
    CTimeLineDialog& timelineWindow = shell.TimelineWindow().TimeLine();
    QTest::mouseClick(timelineWindow.Button(TimeLineControl::Play), Qt::LeftButton);
    EXPECT_TRUE(shell.Preview().IsTimelinePlaying());
    EXPECT_EQ(window.ActiveArea(), PlayerMode::Timeline);
    EXPECT_TRUE(WaitUntil([&] { return surface.Editor().PlayCursor() > 0; }, 10));
    shell.Preview().StopTimeline();
    testenv::SaveForInspection(window.grab().toImage(), "session");

    // Save (Ctrl+S asks for a name), New, Open: the same timeline, also for --info.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The save dialog's answer has no extension; the file saved is expected with ".oxvan" added.
    prompt.saveAnswers.push_back(movies + "/holiday");
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    const std::string project = movies + "/holiday.oxvan";
    ASSERT_TRUE(FileExists(project));
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(surface.HasItems());
    prompt.openAnswers.push_back({project});
    // The collection is emptied before Open, so a matching collection afterwards can only have
    // come from the project file.
    collection.SetItems({});
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(ProjectInfoJson(timeline), built);
    EXPECT_EQ(collection.Items(), imported);  // the collection came back with the project
    // The program run with --info lays the tracks out for a fixed size, so the row heights and the
    // collection are removed from both sides before comparing.
    EXPECT_EQ(WithoutRows(InfoOf(project)), WithoutRows(built));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("holiday.oxvan-Ostrel Vezud Ozuvo"));

    // An AVI through the wizard (Ctrl+M).
    std::int64_t expectedMs = 0;
    // The movie's expected length is the sum of the Video items' lengths; the probe below allows
    // 0.5 s either way.
    for (std::size_t i = 0; i < video.ItemCount(); ++i)
        expectedMs += video.Item(i)->LengthMs();
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    CSaveFilmDlg* wizard = window.MovieWizard();
    ASSERT_NE(wizard, nullptr);
    // The wizard proposes the saved project's name, "holiday", which is replaced by "summer"
    // before going on.
    EXPECT_EQ(wizard->NameEdit()->text(), QStringLiteral("holiday"));  // the project's name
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
    EXPECT_TRUE(FileExists(project));
    EXPECT_TRUE(prompt.unexpected.empty());
    EXPECT_TRUE(prompt.messages.empty());
}

}  // namespace
