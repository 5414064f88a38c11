// The player in real time through the wall-clock sink: states, the clock,
// the end-of-stream event, and editing what it draws while it plays.
#include "model/MediaKind.h"
#include "model/TimeLineZone.h"
#include "model/TimeLineZonePart.h"
#include "model/VideoPassMediaPart.h"
#include "preview/DshowPlayer.h"
#include "preview/FrameSurface.h"
#include "preview/PlayerEvents.h"
#include "preview/PlayerMode.h"
#include "render/SubtitleEffectPlay.h"
#include "tests/preview/PlayerTestMedia.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

using playertest::FrameNumberAt;
using playertest::Media;

class EventCounter : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (IsGraphEvent(this, e)) {
            names.push_back(static_cast<CGraphEvent*>(e)->PlayerName());
            return true;
        }
        return QObject::event(e);
    }
    std::vector<std::string> names;
};

// Runs the event loop until `done` holds; a guard of 20 s stops a hang.
template <typename Done>
bool Await(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return true;
}

TEST(PlayerStates, FollowTheLifecycle)
{
    CDshowPlayer player("video1", AudioSinkChoice::WallClock);
    EXPECT_EQ(player.State(), PlayerState::Closed);
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    EXPECT_EQ(player.State(), PlayerState::Opened);
    EXPECT_EQ(player.Pause(), 0);  // only a running player pauses
    EXPECT_EQ(player.Play(), 1);
    EXPECT_EQ(player.State(), PlayerState::Running);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Play(), 1);
    EXPECT_EQ(player.Pause(), 1);
    EXPECT_EQ(player.State(), PlayerState::Paused);
    EXPECT_EQ(player.Play(), 1);
    EXPECT_EQ(player.State(), PlayerState::Running);
    player.SetFlipVertical(true);
    EXPECT_EQ(player.Stop(), 1);
    EXPECT_EQ(player.State(), PlayerState::Closed);
    EXPECT_FALSE(player.FlipVertical());
    // A stopped player has no file: Play fails until it is opened again.
    EXPECT_EQ(player.Play(), 0);
    EXPECT_EQ(player.Stop(), 0);
    EXPECT_EQ(player.PositionSeconds(), 0.0);
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    EXPECT_EQ(player.Play(), 1);
    EXPECT_EQ(player.Close(), 1);
    EXPECT_EQ(player.State(), PlayerState::Closed);
}

TEST(PlayerPlayback, ShowsFramesAtTheirTimeAndPostsTheEnd)
{
    EventCounter receiver;
    CFrameSurface surface(64, 48);
    CDshowPlayer player("music1", AudioSinkChoice::WallClock);
    player.Attach(&receiver, &surface, RECT{0, 0, 64, 48});
    ASSERT_EQ(player.Open(Media().shortClip(), 0), 1);
    ASSERT_EQ(player.Play(), 1);
    ASSERT_TRUE(Await([&] { return !receiver.names.empty(); }));
    EXPECT_EQ(receiver.names, std::vector<std::string>{"music1"});
    long code = 0;
    ASSERT_TRUE(player.ReadEvent(&code, nullptr, nullptr));
    EXPECT_EQ(code, GraphEventCode::Complete);
    EXPECT_EQ(FrameNumberAt(surface.Snapshot()), 24);  // the last frame
    const auto stats = player.GetStatistics();
    EXPECT_EQ(stats.framesShown + stats.framesDropped, 25);
    EXPECT_NEAR(player.PositionSeconds(), player.DurationSeconds(), 1e-9);
    std::int64_t position = 0, duration = 0;
    EXPECT_FLOAT_EQ(player.GetProgress(&position, &duration), 1.0f);
    EXPECT_EQ(position, duration);
    // Still running until the host stops it, as the host does on the event.
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Stop(), 1);
}

TEST(PlayerPlayback, SoundFilePostsTheEndOfItsSound)
{
    EventCounter receiver;
    CDshowPlayer player("music3", AudioSinkChoice::WallClock);
    player.Attach(&receiver, nullptr, RECT{});
    ASSERT_EQ(player.Open(Media().tone(), 0), 1);
    player.SeekMs(1500);
    player.WaitForSeeks();
    ASSERT_EQ(player.Play(), 1);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(Await([&] { return !receiver.names.empty(); }));
    // Half a second of sound was left to play at the sink's pace.
    EXPECT_GE(timer.elapsed(), 400);
    EXPECT_NEAR(player.PositionSeconds(), 2.0, 1e-9);
}

// A file whose data stops before its index says: it plays what it has and
// ends there.
TEST(PlayerPlayback, TruncatedFileEndsWhereItsDataEnds)
{
    EventCounter receiver;
    CFrameSurface surface(64, 48);
    CDshowPlayer player("video1", AudioSinkChoice::WallClock);
    player.Attach(&receiver, &surface, RECT{0, 0, 64, 48});
    ASSERT_EQ(player.Open(Media().truncatedIndexed(), 0), 1);
    player.SeekMs(200);
    player.WaitForSeeks();
    ASSERT_EQ(player.Play(), 1);
    ASSERT_TRUE(Await([&] { return !receiver.names.empty(); }));
    EXPECT_GT(player.GetStatistics().framesShown, 2);
    EXPECT_NEAR(player.PositionSeconds(), player.DurationSeconds(), 1e-9);
    EXPECT_EQ(player.Stop(), 1);
}

TEST(PlayerPlayback, PositionAdvancesWhilePlayingAndHoldsWhilePaused)
{
    CDshowPlayer player("video1", AudioSinkChoice::WallClock);
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    player.SeekMs(2000);
    player.WaitForSeeks();
    ASSERT_EQ(player.Play(), 1);
    QThread::msleep(300);
    const double playing = player.PositionSeconds();
    EXPECT_GT(playing, 2.1);
    EXPECT_LT(playing, 3.5);
    ASSERT_EQ(player.Pause(), 1);
    const double paused = player.PositionSeconds();
    QThread::msleep(100);
    EXPECT_EQ(player.PositionSeconds(), paused);
    ASSERT_EQ(player.Play(), 1);
    QThread::msleep(100);
    EXPECT_GT(player.PositionSeconds(), paused);
}

// The interface thread edits what the frames are drawn with, and replaces or
// destroys the title player it handed over, while the frames are drawn: the
// player draws from its own copies, so nothing tears or crashes.
TEST(PlayerPlayback, EditingWhilePlayingIsSafe)
{
    CActiveArea area;
    area.SetQuietly(PlayerMode::Timeline);
    CFrameSurface surface(320, 260);
    CDshowPlayer player("video1", AudioSinkChoice::WallClock);
    player.SetActiveArea(&area);
    player.Attach(nullptr, &surface, RECT{0, 20, 320, 260});
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    player.SetFrameRect(RECT{0, 0, 320, 260});
    ASSERT_TRUE(player.TimelineMode());

    CTimeLineZone timeline;
    CTimeLineZonePart* transitions = timeline.Track(TrackType::Transition);
    ASSERT_NE(transitions, nullptr);
    ASSERT_EQ(player.Play(), 1);
    QElapsedTimer timer;
    timer.start();
    int round = 0;
    while (timer.elapsed() < 1500) {
        auto title = std::make_unique<CSubtitleEffectPlay>();
        TitleOpenArgs args;
        args.frameRect = {0, 0, 320, 260};
        args.pictureRect = {0, 20, 320, 260};
        args.lengthMs = 3000;
        args.secondText = u"Round " + std::u16string(1, char16_t(u'0' + round % 10));
        args.placementMode = kTitleOverClip;
        title->Open(args);
        player.SetOverlayTitle(title.get());
        title.reset();  // the player keeps its own copy
        CVideoEffectAttribute effects;
        effects.Add("Grayscale", 7);
        if (round % 2)
            effects.Add("Mirror,Horizontal", 11);
        player.SetEffects(effects, 6000);
        if (CMediaPart* pass = timeline.AddTransition(8 * (round % 5))) {
            static_cast<CVideoPassMediaPart*>(pass)->SetTransition(59, "Reveal,Right");
        }
        player.SetTransitions(transitions);
        if (transitions->ItemCount() > 3)
            transitions->Clear();
        player.SetInset(round % 3 ? Media().red() : std::string(), RECT{});
        player.EnableInset();
        player.SetExclusionRect(round % 2 ? RECT{80, 80, 160, 160} : RECT{});
        player.SetFlipVertical(round % 4 == 0);
        if (round % 7 == 3)
            player.SeekMs(1000 + 40 * round % 3000);
        ++round;
        QThread::msleep(3);
    }
    player.SetTransitions(nullptr);
    player.SetOverlayTitle(nullptr);
    EXPECT_GT(player.GetStatistics().framesShown, 10);
    EXPECT_EQ(player.Stop(), 1);
}

}  // namespace
