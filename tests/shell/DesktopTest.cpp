// The program as a user meets it on the desktop, with the real panes: every
// control shows at the smallest sensible window, the common media types
// import end to end through File > Import, and the collection belongs to the
// project (New empties it, Open brings it back, a change of it is unsaved).
#include "editing/TimeLiningEditEffectDialog.h"
#include "library/DialogEffect.h"
#include "library/ImportPlan.h"
#include "model/ProjectInfoJson.h"
#include "model/TimeLineZone.h"
#include "model/TimeLineZonePart.h"
#include "platform/ProgramFolder.h"
#include "preview/DialogPlayerBar.h"
#include "preview/PlayDialog.h"
#include "shell/ShellApplication.h"
#include "shell/ShellCommands.h"
#include "tests/production/MovieProbe.h"
#include "tests/shell/ShellTestDrops.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace shelltest;

namespace {

// Whether all of a widget lies inside each of its ancestors up to the window
// (nothing of it cut off by a pane that is too small).
bool WhollyInside(const QWidget* widget, std::string* where)
{
    // Maps the widget's own rectangle into each ancestor's coordinates and fails at the first
    // ancestor that does not contain it, writing that ancestor's object name and size into *where,
    // which must not be null. The walk stops after the window, so parents beyond it are never
    // checked.
    const QRect own = widget->rect();
    for (const QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect mapped(widget->mapTo(ancestor, own.topLeft()), own.size());
        if (!ancestor->rect().contains(mapped)) {
            *where = ancestor->objectName().toStdString() + " " + std::to_string(ancestor->width()) + "x" +
                     std::to_string(ancestor->height());
            return false;
        }
        if (ancestor->isWindow())
            break;
    }
    return true;
}

std::string ControlName(const QWidget* widget)
{
    // Buttons and labels are named by their text and everything else by its class name, so the
    // slider is matched as QSlider below.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text().toStdString();
    return widget->metaObject()->className();
}

TEST(Desktop, AtTheSmallestSensibleSizeEveryControlOfThePreviewBarAndTheTimelineShows)
{
    ScriptedPrompt prompt;
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.resize(1024, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Lets pending layout and show events run, so the sizes checked below are final.
    QApplication::processEvents();

    CDialogPlayerBar& bar = static_cast<CPlayDialog&>(shell.Preview()).PlayerBar();
    std::vector<QWidget*> controls;
    // findChildren searches all descendants, so nested controls of the bar count too; hidden ones
    // are left out, since only what shows is checked.
    for (QWidget* child : bar.findChildren<QWidget*>())
        if (child->isVisible())
            controls.push_back(child);
    for (QAbstractButton* button : window.TimelinePane()->findChildren<QAbstractButton*>())
        if (button->isVisible())
            controls.push_back(button);

    std::vector<std::string> names;
    for (const QWidget* control : controls)
        names.push_back(ControlName(control));
    // Names must match exactly, including the trailing space of the rotate button's text; a
    // missing control gives a count of zero.
    for (const char* expected : {"Play", "Stop", "Pause", "QSlider", "Timeline Zoom In", "Timeline Zoom Out", "Rewind",
                                 "Vertical rotate Frame ", "Increase Timeline Length"})
        EXPECT_NE(std::count(names.begin(), names.end(), expected), 0) << expected;

    for (const QWidget* control : controls) {
        std::string where;
        EXPECT_TRUE(WhollyInside(control, &where)) << ControlName(control) << " is cut off by " << where;
        EXPECT_GT(control->width(), 0) << ControlName(control);
        // Nothing of the bar lies over another of its controls.
        for (const QWidget* other : controls) {
            // Only siblings are compared, since geometry() is relative to the parent and a child
            // always lies within its own parent.
            if (other != control && other->parentWidget() == control->parentWidget()) {
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << ControlName(control) << " overlaps " << ControlName(other);
            }
        }
    }
    // Keeps a screenshot of the window at this size for a person to look at; it asserts nothing.
    testenv::SaveForInspection(window.grab().toImage(), "desktop-1024x700");
}

// Short media of the types the first lists lacked, made with the ffmpeg tool.
struct CommonMedia {
    // Paths of the four files MakeCommonMedia writes: m4a and flac hold sound only, while mov and
    // webm hold both picture and sound.
    std::string m4a, flac, mov, webm;
};

CommonMedia MakeCommonMedia(const std::string& dir)
{
    // One-second inputs: a 440 Hz tone and a 160 x 120 test picture at 25 frames per second.
    const std::vector<std::string> tone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1"};
    const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1"};
    const auto make = [&](std::vector<std::string> inputs, const std::vector<std::string>& codecs,
                          const std::string& out) {
        // Arguments are quiet logging and overwrite, then the inputs, the codec options and the
        // output path. A failing ffmpeg run is recorded by EXPECT_EQ, but its path is still
        // returned, so the test goes on and fails later at import.
        std::vector<std::string> args = {"-v", "error", "-y"};
        args.insert(args.end(), inputs.begin(), inputs.end());
        args.insert(args.end(), codecs.begin(), codecs.end());
        args.push_back(out);
        EXPECT_EQ(movieprobe::RunProgram("ffmpeg", args), 0) << out;
        return out;
    };
    // Picture input first, then the tone, so the two-stream files get both; -shortest ends them
    // with the shorter input.
    std::vector<std::string> both = picture;
    both.insert(both.end(), tone.begin(), tone.end());
    CommonMedia media;
    media.m4a = make(tone, {"-c:a", "aac"}, dir + "/tone.m4a");
    media.flac = make(tone, {"-c:a", "flac"}, dir + "/tone.flac");
    media.mov = make(both, {"-c:v", "mpeg4", "-c:a", "aac", "-shortest"}, dir + "/clip.mov");
    media.webm = make(both, {"-c:v", "libvpx", "-b:v", "200k", "-c:a", "libopus", "-shortest"}, dir + "/clip.webm");
    return media;
}

TEST(Desktop, CommonFormatsImportThroughTheFileMenuAndReachTheTimeline)
{
    const std::string dir = testenv::MakeTempSubdir("desktop-media");
    const CommonMedia media = MakeCommonMedia(dir);
    ScriptedPrompt prompt;
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.resize(1280, 800);
    window.show();
    CDialogEffect& collection = shell.Collection();

    // Each openAnswers entry answers the next file dialog: first the two video files, then the two
    // audio files.
    prompt.openAnswers.push_back({media.mov, media.webm});
    window.Action(CommandId::ImportVideo)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!collection.IsImporting(), 60000);
    prompt.openAnswers.push_back({media.m4a, media.flac});
    window.Action(CommandId::ImportAudio)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!collection.IsImporting(), 60000);
    // The streamed message is evaluated only when the assertion fails, so messages[0] is read only
    // when a message exists.
    ASSERT_TRUE(prompt.messages.empty()) << QString::fromStdU16String(prompt.messages[0].second).toStdString();

    // Items are expected in the order they were imported.
    const std::vector<std::pair<std::string, int>> expected = {
        {media.mov, MediaKind::Video}, {media.webm, MediaKind::Video},
        {media.m4a, MediaKind::Audio}, {media.flac, MediaKind::Audio}};
    ASSERT_EQ(collection.Items().size(), expected.size());
    const QImage standIn(QString::fromStdString(ProgramFolder::DataFile("videoThumb.dll")));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CollectionItem& item = collection.Items()[i];
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.mediaPath, expected[i].first);  // read as it is: nothing converted
        EXPECT_EQ(item.kind, expected[i].second);
        // Each made file is 1 s long, and a tolerance of 120 ms is allowed.
        EXPECT_NEAR(static_cast<double>(item.lengthMs), 1000.0, 120.0);
        if (item.kind == MediaKind::Video) {
            // Its own picture (a clip shorter than 3 s has the stand-in) and its sound.
            EXPECT_FALSE(QImage(QString::fromStdString(item.thumbPath)).isNull());
            // The sound file may still be empty when the import is over, so its content is polled
            // for up to 20 s.
            QTRY_VERIFY_WITH_TIMEOUT(ImportPlan::HasContent(item.soundPath), 20000);
        }
    }
    // The leading asterisk marks unsaved changes, and importing alone sets it.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("*Ostrel Vezud Ozuvo"));  // the collection changed

    // Each reaches the timeline as the collection's drop hands it over.
    CTimeLiningEditEffectDialog& surface = shell.Surface();
    for (const CollectionItem& item : collection.Items()) {
        // Video items go to the video track and audio items to the music track, each dropped at
        // that track's current end so they follow one another.
        const std::int32_t track = item.kind == MediaKind::Video ? TrackType::Video : TrackType::Music;
        surface.SetSoundPath(item.soundPath);
        const POINT at = OnTrack(surface, track, surface.Editor().Timeline().Track(track)->TrackEnd());
        // The sound path is set first, and DragOver places the point over the track end before
        // DropMedia adds the item.
        surface.DragOver(at.x, at.y, item.kind);
        surface.DropMedia(item.mediaPath, item.thumbPath, item.kind, item.lengthMs);
    }
    // The project's JSON must name every original path, showing the files reached the timeline
    // unconverted.
    const std::string json = ProjectInfoJson(surface.Editor().Timeline());
    for (const std::string& path : {media.mov, media.webm, media.m4a, media.flac})
        EXPECT_NE(json.find(path), std::string::npos) << path;
    EXPECT_TRUE(surface.HasVideoItems());
    EXPECT_TRUE(prompt.unexpected.empty());
}

TEST(Desktop, TheCollectionBelongsToTheProject)
{
    const std::string dir = testenv::MakeTempSubdir("desktop-project");
    QImage picture(64, 48, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir + "/sky.webp")));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir + "/sea.tif")));
    ScriptedPrompt prompt;
    CShellApplication shell(&prompt, false);
    CMainFrame& window = shell.Window();
    window.resize(1280, 800);
    window.show();
    CDialogEffect& collection = shell.Collection();

    // WebP and TIFF files are imported as pictures through the image command.
    prompt.openAnswers.push_back({dir + "/sky.webp", dir + "/sea.tif"});
    window.Action(CommandId::ImportImage)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!collection.IsImporting(), 60000);
    ASSERT_EQ(collection.Items().size(), 2u);
    EXPECT_TRUE(window.Project().HasUnsavedWork());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("*Ostrel Vezud Ozuvo"));

    // New asks; the collection saved with the project; then empty.
    prompt.answers.push_back(Answer::Yes);
    // Yes to saving answers New's question; the save dialog gets dir/pictures, and the project
    // file is later found as pictures.oxvan.
    prompt.saveAnswers.push_back(dir + "/pictures");
    window.Command(CommandId::NewProject);
    EXPECT_TRUE(collection.Items().empty());
    EXPECT_EQ(collection.List()->count(), 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ostrel Vezud Ozuvo"));

    // Open shows the project's collection and nothing else; unmodified.
    prompt.openAnswers.push_back({dir + "/pictures.oxvan"});
    // Opening restores both items in their import order and clears the unsaved mark.
    window.Command(CommandId::OpenProject);
    ASSERT_EQ(collection.Items().size(), 2u);
    EXPECT_EQ(collection.Items()[0].mediaPath, dir + "/sky.webp");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("pictures.oxvan-Ostrel Vezud Ozuvo"));

    // Deleting an entry is unsaved work: the mark, and Quit asks.
    collection.List()->setCurrentRow(0);
    collection.DeleteSelected();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("*pictures.oxvan-Ostrel Vezud Ozuvo"));
    // Cancel to the quit question keeps the window open; it is the second question, after New's.
    prompt.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(window.close());
    EXPECT_EQ(prompt.questions.size(), 2u);

    // An edit of the timeline shows the mark too (the window looks on its own).
    window.Command(CommandId::SaveProject);
    // Saving has cleared the mark, so the drop below is what must set it again.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("pictures.oxvan-Ostrel Vezud Ozuvo"));
    DropMediaAt(shell.Surface(), TrackType::Video, 0, dir + "/sea.tif", MediaKind::Picture, 0);
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("*pictures.oxvan-Ostrel Vezud Ozuvo"));
    // No to the quit question closes the window without saving.
    prompt.answers.push_back(Answer::No);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(prompt.unexpected.empty());
}

}  // namespace
