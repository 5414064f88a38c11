// The play clock of the preview window: which item of each track plays when,
// driven tick by tick with fake players whose position the test sets.
#include "preview/DialogPlayerBar.h"
#include "preview/FrameComposer.h"
#include "preview/FrameSurface.h"
#include "preview/PlayDialog.h"
#include "preview/PlayingWnd.h"
#include "tests/preview/PlayDialogFakes.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <QSlider>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace previewtest;

namespace {

class PlayClock : public ::testing::Test {
protected:
    void Make()
    {
        dialog = std::make_unique<CPlayDialog>(area, players.Factory());
        dialog->SetStepped(true);
        dialog->SetTimelineHost(&host);
        dialog->LayOut(640, 560);
        area.Set(PlayerMode::Timeline);
    }
    void Play()
    {
        if (!dialog)
            Make();
        dialog->Play();
        dialog->DeliverPostedMessages();
    }
    void Tick()
    {
        dialog->OnTimer(kTimelineTimerId);
        dialog->DeliverPostedMessages();
    }
    // Ticks until the clock reaches `ms` (pictures and waits move 80 ms a tick).
    void TickUntil(std::int64_t ms)
    {
        for (int guard = 0; guard < 10000 && dialog->PlayPosition() < ms &&
                            dialog->TimelineStateValue() == TimelineState::Playing;
             ++guard)
            Tick();
    }
    FakePlayer& V1() { return players[PlayerName::Video1]; }
    FakePlayer& V3() { return players[PlayerName::Video3]; }

    TimelineBuilder b;
    FakeTimelineHost host{b.timeline};
    CActiveArea area;
    FakePlayers players;
    std::unique_ptr<CPlayDialog> dialog;
};

TEST_F(PlayClock, AFiveSecondVideoIsFollowedByTheNextItemInTheSameTick)
{
    b.Video(0, 5000, "/m/a.mp4");
    b.Picture(5000, 10000, "/m/b.jpg");
    Play();
    EXPECT_EQ(host.copies, 1);
    EXPECT_EQ(V1().openedPath, "/m/a.mp4");
    EXPECT_EQ(V1().openedOffset, 0);
    EXPECT_TRUE(V1().IsPlaying());
    EXPECT_EQ(V1().frameRect, dialog->WindowRect()) << "a started clip composes at the window's size";
    EXPECT_EQ(dialog->TimelineLength(), 10000);
    EXPECT_TRUE(dialog->Timers().IsRunning(kTimelineTimerId));
    EXPECT_EQ(dialog->Timers().Period(kTimelineTimerId), 80);

    // The clock follows the player, not the timer.
    V1().positionMs = 2345;
    Tick();
    EXPECT_EQ(dialog->PlayPosition(), 2345);
    EXPECT_EQ(host.cursor.back(), 2345);
    EXPECT_EQ(dialog->PlayerBar().TimeDisplay()->text(), "00:00:02:345/00:00:10:000");
    EXPECT_EQ(dialog->PlayerBar().Slider()->value(), 23);
    V1().positionMs = 5000;
    Tick();
    EXPECT_EQ(dialog->PlayPosition(), 5000);
    EXPECT_EQ(dialog->TrackCursor(0), 0);

    Tick();  // the video ends and the picture starts in this tick
    EXPECT_FALSE(V1().IsPlaying());
    EXPECT_TRUE(V1().Has("Stop"));
    EXPECT_EQ(dialog->TrackCursor(0), 1);
    EXPECT_TRUE(dialog->PicturePlayer().IsPlaying());
    EXPECT_EQ(dialog->PicturePlayer().ClipStart(), 5000);
    EXPECT_EQ(dialog->PicturePlayer().Length(), 5000);
    EXPECT_EQ(dialog->StillPath(), "/m/b.jpg");
    EXPECT_EQ(dialog->PlayPosition(), 5080);
    EXPECT_TRUE(dialog->Timers().IsRunning(kPictureTimerId)) << "the picture player asked for its ticks";
    EXPECT_EQ(host.mainVideoPlaying, (std::vector<bool>{false, true, true, true}));

    TickUntil(10000);
    Tick();  // past the last item: the track proposes one more step
    Tick();  // every track is done: the timeline stops
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
    EXPECT_FALSE(dialog->Timers().IsRunning(kTimelineTimerId));
    EXPECT_EQ(dialog->StillPath(), "") << "the still is cleared when the Video track is done";
    // The cursor is moved to 0 by the stop, then to the end by the rest of the
    // same tick (the clock itself went a tick past it); the bar ends there too.
    ASSERT_GE(host.cursor.size(), 2u);
    EXPECT_GT(dialog->PlayPosition(), 10000);
    EXPECT_EQ(host.cursor[host.cursor.size() - 2], 0);
    EXPECT_EQ(host.cursor.back(), 10000);
    EXPECT_EQ(dialog->PlayerBar().Slider()->value(), 100);
    EXPECT_EQ(dialog->PlayerBar().TimeDisplay()->text(), "00:00:10:000/00:00:10:000");
}

TEST_F(PlayClock, APictureInPictureVideoStartsAtItsOwnTimeAndMovesTheClock)
{
    b.Video(0, 20000, "/m/main.mp4");
    b.Pip(MediaKind::Video, 10000, 15000, "/m/inset.mp4");
    Play();
    EXPECT_EQ(V3().openedPath, "") << "the inset waits for its start, as in the movie";
    V1().positionMs = 9960;
    Tick();
    EXPECT_EQ(V3().openedPath, "");
    V1().positionMs = 10000;
    Tick();
    Tick();  // the tick after the clock reached its start
    EXPECT_EQ(V3().openedPath, "/m/inset.mp4");
    EXPECT_EQ(V3().openedOffset, 10000) << "placed on the timeline: the overlay title over it is timed there";
    EXPECT_TRUE(V3().IsPlaying());
    EXPECT_EQ(V3().displayRect, dialog->PipRect());

    V3().positionMs = 1000;
    V1().positionMs = 11000;
    Tick();
    EXPECT_EQ(dialog->PlayPosition(), 11000);
    EXPECT_EQ(V1().exclusionRect, dialog->PipRect()) << "the main video leaves the inset's area alone";
    EXPECT_EQ(dialog->PipRect(), (RECT{160, 140, 480, 380}));
}

TEST_F(PlayClock, EveryItemStartsAtItsOwnTimeAfterAGap)
{
    b.Picture(1000, 2000, "/m/p.jpg");
    b.Video(3000, 5000, "/m/v.mp4");
    Play();
    EXPECT_TRUE(dialog->StillPath().empty()) << "nothing before the first item";
    EXPECT_EQ(dialog->PicturePlayer().GetState(), CVideoEffectImagePlay::Stopped);
    TickUntil(1000);
    Tick();
    EXPECT_EQ(dialog->StillPath(), "/m/p.jpg");
    TickUntil(2960);
    EXPECT_EQ(V1().openedPath, "") << "the video waits for its start";
    TickUntil(3000);
    Tick();
    EXPECT_EQ(V1().openedPath, "/m/v.mp4");
    EXPECT_EQ(V1().openedOffset, 3000);
}

TEST_F(PlayClock, APictureInsetGoesToThePlayerThatShowsTheVideoTrack)
{
    b.Video(0, 4000, "/m/main.mp4");
    b.Pip(MediaKind::Picture, 0, 2000, "/m/inset.png");
    Play();
    // At the first tick the Video track's player starts before the inset is handed over.
    EXPECT_EQ(V1().insetPath, "/m/inset.png");
    EXPECT_TRUE(V1().insetEnabled);
    EXPECT_EQ(V1().insetRect, (RECT{160, 120, 480, 360})) << "relative to the video area";
    EXPECT_EQ(dialog->PipPicturePath(), "/m/inset.png");
    V1().positionMs = 2000;
    Tick();  // the clock reaches the inset's end
    Tick();  // the cursor moves past it
    Tick();  // the track is done and the inset goes
    EXPECT_EQ(V1().insetPath, "");
    EXPECT_EQ(dialog->PipPicturePath(), "");
}

TEST_F(PlayClock, AnInsetPictureStaysWhenTheVideoTrackGoesOnToAPicture)
{
    const std::string inset = testenv::TempDir() + "/inset-green.png";
    const std::string still = testenv::TempDir() + "/still-grey.png";
    QImage green(64, 48, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    green.save(QString::fromStdString(inset));
    QImage grey(64, 48, QImage::Format_RGB32);
    grey.fill(QColor(90, 90, 90));
    grey.save(QString::fromStdString(still));
    b.Video(0, 2000, "/m/v.mp4");
    b.Picture(2000, 4000, still);
    b.Pip(MediaKind::Picture, 0, 4000, inset);
    Play();
    EXPECT_EQ(V1().insetPath, inset);
    V1().positionMs = 2000;
    Tick();
    Tick();  // the video ends, the picture starts
    ASSERT_TRUE(dialog->PicturePlayer().IsPlaying());
    dialog->OnTimer(kPictureTimerId);
    const QImage surface = dialog->PlayingWindow().Snapshot();
    const RECT pip = dialog->PipRect();
    EXPECT_EQ(surface.pixel(pip.left + 10, pip.top + 10) & 0xFFFFFF, 0x00FF00u) << "the inset";
    EXPECT_EQ(surface.pixel(pip.left - 10, pip.top - 10) & 0xFFFFFF, 0x5A5A5Au) << "the picture";
}

struct MusicCase {
    std::int32_t track;
    const char* player;
};

class PlayClockMusic : public PlayClock, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(PlayClockMusic, TwoItemsWithAGapBetweenThem)
{
    const MusicCase c = GetParam();
    b.Music(0, 4000, "/m/one.mp3", c.track);
    b.Music(6000, 9000, "/m/two.mp3", c.track);
    Play();
    FakePlayer& music = players[c.player];
    EXPECT_EQ(music.openedPath, "/m/one.mp3") << "the first item is heard from 0 s";
    EXPECT_TRUE(music.IsPlaying());
    music.positionMs = 4000;
    Tick();
    EXPECT_EQ(dialog->PlayPosition(), 4000);
    Tick();  // its end: stopped, and the cursor waits for the second item
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(dialog->TrackCursor(c.track == TrackType::Music ? 2 : 3), 0);
    EXPECT_EQ(dialog->PlayPosition(), 4080);
    TickUntil(6000);
    EXPECT_EQ(dialog->PlayPosition(), 6000);
    EXPECT_EQ(music.openedPath, "/m/one.mp3") << "nothing starts in the gap";
    Tick();
    EXPECT_EQ(music.openedPath, "/m/two.mp3");
    EXPECT_TRUE(music.IsPlaying());
    music.positionMs = 3000;
    Tick();
    EXPECT_EQ(dialog->PlayPosition(), 9000);
    Tick();  // past the last item
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Playing);
    Tick();  // the track is done, and with it the timeline
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
}

INSTANTIATE_TEST_SUITE_P(BothMusicTracks, PlayClockMusic,
                         ::testing::Values(MusicCase{TrackType::Music, "music1"},
                                           MusicCase{TrackType::HiddenMusic, "music3"}));

TEST_F(PlayClock, TheHiddenMusicTrackDoesNotCountInTheLength)
{
    b.Video(0, 5000);
    b.Music(0, 8000, "/m/hidden.mp3", TrackType::HiddenMusic);
    Play();
    EXPECT_EQ(dialog->TimelineLength(), 5000);
}

TEST_F(PlayClock, AMusicFileThatEndsEarlyStartsAgainWhileItsFirstItemLasts)
{
    b.Video(0, 10000);
    b.Music(0, 10000, "/m/short.mp3");
    Play();
    FakePlayer& music = players["music1"];
    music.positionMs = 3000;
    V1().positionMs = 3000;
    Tick();
    music.pendingEvent = GraphEventCode::Complete;  // the file ends
    dialog->OnGraphEvent("music1");
    EXPECT_FALSE(music.IsPlaying());
    dialog->OnGraphEvent("nobody");  // an unknown name is ignored
    V1().positionMs = 3080;
    Tick();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(std::count(music.calls.begin(), music.calls.end(), "Open /m/short.mp3 0"), 2);
    EXPECT_EQ(dialog->PlayPosition(), 3080) << "the restarted file does not pull the clock back";
}

TEST_F(PlayClock, AMusicTrackAloneGoesOnThroughItsRestartsAndEnds)
{
    b.Music(0, 10000, "/m/short.mp3");
    Play();
    FakePlayer& music = players["music1"];
    for (int round = 0; round < 3; ++round) {
        music.positionMs = 3000;  // the file plays to its end ...
        Tick();
        music.pendingEvent = GraphEventCode::Complete;
        dialog->OnGraphEvent("music1");
        Tick();  // ... and starts again, counting from now
        EXPECT_TRUE(music.IsPlaying());
    }
    EXPECT_EQ(dialog->PlayPosition(), 9000);
    music.positionMs = 1000;
    Tick();
    EXPECT_EQ(dialog->PlayPosition(), 10000);
    Tick();
    Tick();
    Tick();
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped) << "the item's end ends the timeline";
}

TEST_F(PlayClock, AMusicItemShorterThanTheVideoEndsBeforeTheTimelineDoes)
{
    b.Video(0, 5000);
    b.Music(0, 2000, "/m/short.mp3");
    Play();
    FakePlayer& music = players["music1"];
    music.positionMs = 2000;
    V1().positionMs = 2000;
    Tick();
    Tick();
    Tick();
    EXPECT_EQ(dialog->TrackCursor(2), 1) << "the music track is done";
    V1().positionMs = 4000;
    Tick();
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Playing);
    EXPECT_EQ(std::count(music.calls.begin(), music.calls.end(), "Open /m/short.mp3 0"), 1);
}

TEST_F(PlayClock, AnOverlayTitleStartsAfterItsStartAndIsAttachedToThePlayingVideo)
{
    b.Video(0, 10000);
    b.OverlayTitle(2000, 5000);
    Play();
    V1().positionMs = 2000;
    Tick();
    EXPECT_EQ(dialog->TrackCursor(4), -1);
    V1().positionMs = 2080;
    Tick();  // pos was 2000: not yet past the start
    EXPECT_FALSE(dialog->OverlayTitlePlayer().IsPlaying());
    Tick();  // pos 2080 > 2000
    EXPECT_EQ(dialog->TrackCursor(4), 0);
    CSubtitleEffectPlay& title = dialog->OverlayTitlePlayer();
    EXPECT_TRUE(title.IsPlaying());
    EXPECT_EQ(title.ClipStart(), 2000);
    EXPECT_EQ(title.Length(), 3000);
    EXPECT_EQ(title.PlacementMode(), kTitleOverClip);
    EXPECT_EQ(title.SecondText(), u"Over");
    EXPECT_EQ(title.StartThreshold(), 8000) << "draws itself only after the Video track's end at 10 s";
    EXPECT_EQ(V1().overlayTitle, &title);
    EXPECT_TRUE(dialog->Timers().IsRunning(kOverlayTitleTimerId));
    // A new clip in the main player drops the title (the player's Open does).
    V1().Open("/m/other.mp4", 0);
    EXPECT_EQ(V1().overlayTitle, nullptr);
}

TEST_F(PlayClock, SeekingToHalfOfSixtySeconds)
{
    b.Video(0, 20000, "/m/a.mp4");
    b.Video(20000, 60000, "/m/b.mp4");
    b.Music(0, 60000, "/m/m1.mp3");
    b.Music(0, 60000, "/m/m3.mp3", TrackType::HiddenMusic);
    Play();
    EXPECT_EQ(dialog->TimelineLength(), 60000);
    V1().positionMs = 5000;
    players["music1"].positionMs = 5000;
    Tick();
    const std::size_t music3Calls = players["music3"].calls.size();
    V1().calls.clear();

    // Another clip is current: the target's clip is opened and sought.
    dialog->SeekTo(0.5f);
    EXPECT_EQ(dialog->PlayPosition(), 30000);
    EXPECT_EQ(dialog->TrackCursor(0), 1);
    EXPECT_EQ(V1().calls, (std::vector<std::string>{"Stop", "Open /m/b.mp4 20000", "Play", "SeekMs 10000"}));
    EXPECT_EQ(players["music1"].calls.back(), "SeekMs 30000") << "the same music item is sought";
    EXPECT_EQ(players["music3"].calls.size(), music3Calls + 1) << "the hidden music is sought as well";
    EXPECT_EQ(players["music3"].calls.back(), "SeekMs 30000");

    // The same clip is current: only sought.
    V1().calls.clear();
    dialog->SeekTimeline(0.5f);
    EXPECT_EQ(V1().calls, (std::vector<std::string>{"SeekMs 10000"}));

    // Exactly the start of the current clip keeps it running at offset 0.
    V1().calls.clear();
    dialog->SeekTimeline(1.0f / 3.0f);
    EXPECT_EQ(dialog->PlayPosition(), 20000);
    EXPECT_EQ(V1().calls, (std::vector<std::string>{"SeekMs 0"}));
    EXPECT_TRUE(V1().IsPlaying());
}

TEST_F(PlayClock, SeekingFindsGapsOnTheMusicAndTitleTracks)
{
    b.Video(0, 20000);
    b.Music(0, 4000, "/m/one.mp3");
    b.Music(8000, 12000, "/m/two.mp3");
    b.OverlayTitle(1000, 3000);
    b.OverlayTitle(9000, 11000);
    Play();
    V1().positionMs = 2000;
    Tick();
    Tick();
    ASSERT_TRUE(dialog->OverlayTitlePlayer().IsPlaying());

    dialog->SeekTimeline(0.3f);  // 6000: a gap on both
    EXPECT_EQ(dialog->PlayPosition(), 6000);
    EXPECT_EQ(dialog->TrackCursor(2), 0) << "the item before the gap";
    EXPECT_EQ(dialog->TrackCursor(4), 0);
    EXPECT_FALSE(players["music1"].IsPlaying());
    EXPECT_FALSE(dialog->OverlayTitlePlayer().IsPlaying());

    dialog->SeekTimeline(0.5f);  // 10000: within the second items
    EXPECT_EQ(dialog->TrackCursor(2), 1);
    EXPECT_EQ(players["music1"].calls.back(), "SeekMs 2000");
    EXPECT_EQ(dialog->TrackCursor(4), 1);
    EXPECT_TRUE(dialog->OverlayTitlePlayer().IsPlaying());
    EXPECT_EQ(dialog->OverlayTitlePlayer().Elapsed(), 1000);

    dialog->SeekTimeline(0.75f);  // 15000: after both tracks' last items
    EXPECT_EQ(dialog->TrackCursor(2), 2);
    EXPECT_EQ(dialog->TrackCursor(4), 2);

    dialog->SeekTimeline(0.01f);  // 200: before the first title
    EXPECT_EQ(dialog->TrackCursor(4), -1);
}

TEST_F(PlayClock, SeekingWhilePausedOrStoppedMovesThePlayCursorAndPlayGoesOnFromThere)
{
    b.Video(0, 10000, "/m/a.mp4");
    b.Picture(10000, 20000, "/m/p.jpg");
    Play();
    dialog->Pause();
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Paused);
    V1().calls.clear();
    dialog->SeekTo(0.25f);
    EXPECT_EQ(dialog->PlayPosition(), 5000);
    EXPECT_EQ(host.cursor.back(), 5000);
    EXPECT_FALSE(V1().IsPlaying()) << "a seek while paused shows the frame, it does not play";
    EXPECT_EQ(V1().positionMs, 5000);
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Paused);

    dialog->Stop();
    EXPECT_EQ(host.cursor.back(), 0);
    const int copies = host.copies;
    dialog->SeekTimelineMs(15000);
    EXPECT_EQ(host.copies, copies + 1) << "a seek while stopped takes a fresh copy";
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Paused);
    EXPECT_EQ(dialog->PlayPosition(), 15000);
    EXPECT_EQ(dialog->StillPath(), "/m/p.jpg");
    EXPECT_EQ(dialog->PicturePlayer().Elapsed(), 5000);
    EXPECT_FALSE(dialog->Timers().IsRunning(kPictureTimerId));

    dialog->Play();
    dialog->DeliverPostedMessages();
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Playing);
    EXPECT_GE(dialog->PlayPosition(), 15000) << "Play starts at the play cursor";
    EXPECT_TRUE(dialog->Timers().IsRunning(kPictureTimerId)) << "the picture plays on from there";
    EXPECT_EQ(host.copies, copies + 1);

    // After Stop, Play starts at 0 again.
    dialog->Stop();
    Play();
    EXPECT_EQ(V1().openedPath, "/m/a.mp4");
    EXPECT_LE(dialog->PlayPosition(), 80);
}

TEST_F(PlayClock, FrameStepsMoveThePausedCursorByOneFrame)
{
    b.Video(0, 10000, "/m/a.mp4");
    Make();
    dialog->SeekTimelineMs(2000);
    dialog->StepTimelineFrame(+1);
    EXPECT_EQ(dialog->PlayPosition(), 2040) << "25 fps when the video says nothing";
    dialog->StepTimelineFrame(-1);
    dialog->StepTimelineFrame(-1);
    EXPECT_EQ(dialog->PlayPosition(), 1960);
    EXPECT_EQ(V1().positionMs, 1960);

    // Played to the end, the cursor stays there: a step back is one frame
    // before the end, not one after the start.
    b.Picture(10000, 12000, "/m/p.jpg");
    dialog->SeekTimelineMs(11000);
    Play();
    TickUntil(20000);
    ASSERT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
    const std::int64_t end = dialog->PlayPosition();
    ASSERT_GE(end, 12000);
    dialog->StepTimelineFrame(-1);
    EXPECT_EQ(dialog->PlayPosition(), std::min<std::int64_t>(end, 12000) - 40);
}

TEST_F(PlayClock, PauseDuringAPictureFreezesItUntilTheNextItem)
{
    b.Picture(0, 2000, "/m/p.jpg");
    b.Video(2000, 6000, "/m/v.mp4");
    Play();
    ASSERT_TRUE(dialog->Timers().IsRunning(kPictureTimerId));
    for (int i = 0; i < 5; ++i) {
        dialog->OnTimer(kPictureTimerId);
        Tick();
    }
    EXPECT_EQ(dialog->PicturePlayer().Elapsed(), 400);
    EXPECT_EQ(dialog->PlayPosition(), 480) << "the first tick at Play already moved it on";

    dialog->Pause();
    dialog->DeliverPostedMessages();
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Paused);
    EXPECT_FALSE(dialog->Timers().IsRunning(kTimelineTimerId));
    EXPECT_FALSE(dialog->Timers().IsRunning(kPictureTimerId));
    EXPECT_EQ(dialog->PicturePlayer().GetState(), CVideoEffectImagePlay::Paused);

    dialog->Play();  // resumes the clock, not the picture
    dialog->DeliverPostedMessages();
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Playing);
    EXPECT_FALSE(V1().Has("Stop")) << "a resume does not stop the main video";
    EXPECT_EQ(host.copies, 1) << "a resume does not load the timeline again";
    EXPECT_EQ(dialog->PicturePlayer().GetState(), CVideoEffectImagePlay::Paused);
    EXPECT_FALSE(dialog->Timers().IsRunning(kPictureTimerId));
    TickUntil(2000);
    Tick();
    EXPECT_EQ(V1().openedPath, "/m/v.mp4");
    EXPECT_TRUE(V1().IsPlaying());
}

TEST_F(PlayClock, PlayWhilePlayingDoesNothingAndStopThenPlayStartsOver)
{
    b.Video(0, 10000);
    Play();
    V1().positionMs = 3000;
    Tick();
    dialog->Play();
    EXPECT_EQ(host.copies, 1);
    EXPECT_EQ(dialog->PlayPosition(), 3000);

    dialog->Stop();
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
    EXPECT_FALSE(V1().IsPlaying());
    EXPECT_EQ(host.cursor.back(), 0);
    const int copies = host.copies;  // the stopped bar reads the timeline's length
    Play();
    EXPECT_EQ(host.copies, copies + 1) << "play from stopped takes a new copy";
    EXPECT_EQ(dialog->PlayPosition(), 0);
    EXPECT_TRUE(V1().IsPlaying());
}

// Stopped on the timeline, the bar shows the play position and the length of
// the timeline as it is, from the first change of mode on and after Stop;
// Pause is enabled only while the timeline plays.
TEST_F(PlayClock, StoppedTheBarShowsTheTimelinesLengthAndPauseIsOff)
{
    b.Video(0, 61000, "/m/long.mp4");
    Make();
    dialog->EnableSeeking(true);
    dialog->RedrawCaption();  // as the main window does after a change of mode
    CDialogPlayerBar& bar = dialog->PlayerBar();
    QPushButton* pause = bar.Button(PlayerBarId::Pause);
    EXPECT_EQ(bar.TimeDisplay()->text(), "00:00:00:000/00:01:01:000");
    EXPECT_FALSE(pause->isEnabled()) << "nothing plays";
    dialog->Pause();
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped) << "Pause leaves a stopped timeline stopped";

    Play();
    EXPECT_TRUE(pause->isEnabled());
    V1().positionMs = 30500;
    Tick();
    EXPECT_EQ(bar.TimeDisplay()->text(), "00:00:30:500/00:01:01:000");
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Paused);
    EXPECT_FALSE(pause->isEnabled());
    Play();
    EXPECT_TRUE(pause->isEnabled());

    b.Video(61000, 70000, "/m/more.mp4");  // edited meanwhile
    QTest::mouseClick(bar.Button(PlayerBarId::Stop), Qt::LeftButton);
    EXPECT_EQ(bar.TimeDisplay()->text(), "00:00:00:000/00:01:10:000");
    EXPECT_EQ(bar.Slider()->value(), 0);
    EXPECT_FALSE(pause->isEnabled());
}

// A seek onto a title of the Video track shows the title, whatever the
// preview showed before (a picture of the collection).
TEST_F(PlayClock, ASeekOntoATitleShowsTheTitleNotTheItemPreviewedBefore)
{
    TitleAttributes title;
    title.placement = TitlePlacement::AfterClip;
    title.durationMs = 4000;
    title.kind = 1;
    title.secondText = u"The end";
    title.backgroundColour = RGB(0, 0, 255);
    title.textColour = RGB(255, 255, 255);
    b.timeline.Track(TrackType::Video)
        ->AddItem("", "", MediaKind::Title, TimelineBuilder::Rect(0, 4000), nullptr, TitlePlacement::AfterClip, &title);
    Make();
    const std::string picture = testenv::TempDir() + "/red-item.png";
    QImage red(160, 120, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(picture)));
    area.Set(PlayerMode::Item);
    dialog->ShowItem(picture, MediaKind::Picture, PreviewSource::Collection);
    const RECT video = dialog->VideoRect();
    ASSERT_EQ(dialog->PlayingWindow().Snapshot().pixelColor(video.left + 3, video.top + 3), QColor(255, 0, 0));

    dialog->SeekTimelineMs(1000);
    const QImage shown = dialog->PlayingWindow().Snapshot();
    EXPECT_EQ(shown.pixelColor(video.left + 3, video.top + 3), ToQColor(RGB(0, 0, 255)));
    EXPECT_EQ(shown.pixelColor(video.right - 3, video.bottom - 3), ToQColor(RGB(0, 0, 255)));
    EXPECT_TRUE(dialog->StillPath().empty());
}

// Looking at a collection item or a title while the timeline is shown at the
// play cursor leaves the cursor where the user put it (titles go before or
// after the clip under it); only the Stop command takes it back to 0.
TEST_F(PlayClock, OtherPreviewsLeaveThePlayCursorWhereItIs)
{
    b.Video(0, 10000, "/m/a.mp4");
    b.Video(10000, 20000, "/m/b.mp4");
    Make();
    TitleAttributes title;
    title.kind = 1;
    title.durationMs = 2000;
    title.secondText = u"Look";
    const struct {
        const char* way;
        std::function<void()> preview;
    } ways[] = {
        {"a collection item", [&] { dialog->ShowItem("/m/other.jpg", MediaKind::Picture, PreviewSource::Collection); }},
        {"a title being edited", [&] { dialog->PreviewTitle(title); }},
    };
    for (const bool playing : {false, true}) {
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(w.way) + (playing ? " while playing" : " while stopped"));
            dialog->SeekTimelineMs(12000);
            if (playing)
                dialog->Play();
            ASSERT_FALSE(host.cursor.empty());
            const std::int64_t at = host.cursor.back();
            EXPECT_GE(at, 12000);
            w.preview();
            EXPECT_EQ(host.cursor.back(), at);
            EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
        }
    }
    dialog->SeekTimelineMs(12000);
    dialog->Stop();
    EXPECT_EQ(host.cursor.back(), 0) << "the Stop command";
}

// A new project: nothing of the one before stays in the preview.
TEST_F(PlayClock, ClearingShowsWhatTheStartShowsAndDropsTheCopy)
{
    b.Picture(0, 4000, "/m/missing.jpg");
    b.Video(4000, 9000, "/m/a.mp4");
    Make();
    const QImage atStart = dialog->PlayingWindow().Snapshot();
    dialog->SeekTimelineMs(5000);
    Play();
    ASSERT_TRUE(V1().IsPlaying());
    {
        // The last frame the video drew.
        CSurfaceLock lock(dialog->PlayingWindow().Surface());
        lock.Image().fill(QColor(9, 99, 9));
    }
    dialog->ClearPreview();
    EXPECT_FALSE(V1().IsPlaying());
    EXPECT_FALSE(dialog->Engine().Loaded());
    EXPECT_EQ(area.Mode(), PlayerMode::Start);
    EXPECT_EQ(dialog->PlayingWindow().Snapshot(), atStart);
    EXPECT_EQ(dialog->PlayerBar().TimeDisplay()->text(), CDialogPlayerBar::ZeroTimeText());
    EXPECT_FALSE(dialog->PlayerBar().Slider()->isEnabled());
    EXPECT_FALSE(dialog->PlayerBar().Button(PlayerBarId::Pause)->isEnabled());
}

TEST_F(PlayClock, AnEmptyTimelineStopsAtOnce)
{
    Play();
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
    EXPECT_FALSE(dialog->Timers().IsRunning(kTimelineTimerId));
    EXPECT_EQ(host.cursor, (std::vector<std::int64_t>{0}));
}

// A file that cannot be opened, alone on its track, must not keep the clock
// at 0 for ever: the track waits for the item's end instead.
struct BrokenCase {
    std::int32_t track;
    std::int32_t kind;
    const char* player;
};

class PlayClockBroken : public PlayClock, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(PlayClockBroken, AFileThatCannotBeOpenedDoesNotHoldTheClock)
{
    const BrokenCase c = GetParam();
    b.Add(c.track, c.kind, "/m/broken", 0, 1000);
    Make();
    players[c.player].unopenable["/m/broken"] = 1;
    Play();
    EXPECT_EQ(dialog->PlayPosition(), 80);
    TickUntil(1000);
    Tick();
    Tick();
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
}

INSTANTIATE_TEST_SUITE_P(EveryPlayedTrack, PlayClockBroken,
                         ::testing::Values(BrokenCase{TrackType::Video, MediaKind::Video, "video1"},
                                           BrokenCase{TrackType::VideoPip, MediaKind::Video, "video3"},
                                           BrokenCase{TrackType::Music, MediaKind::Audio, "music1"},
                                           BrokenCase{TrackType::HiddenMusic, MediaKind::Audio, "music3"}));

TEST_F(PlayClock, EditingTheTimelineWhileItPlaysDoesNotTouchWhatPlays)
{
    CMediaPart* first = b.Picture(0, 2000, "/m/p.jpg");
    CMediaPart* second = b.Video(2000, 4000, "/m/v.mp4");
    b.Transition(2000, 7, first, second);
    Play();
    EXPECT_NE(V1().transitions, b.timeline.Track(TrackType::Transition)) << "the player reads the copy";
    b.timeline.ClearAll();
    TickUntil(2000);
    Tick();
    EXPECT_EQ(V1().openedPath, "/m/v.mp4");
    ASSERT_NE(V1().transitions, nullptr);
    EXPECT_EQ(V1().transitions->ItemCount(), 1u);
}

TEST_F(PlayClock, LoadingWhilePlayingStopsFirstSoNoPlayerReadsAnOldCopy)
{
    b.Video(0, 4000, "/m/v.mp4");
    Play();
    EXPECT_TRUE(dialog->IsTimelinePlaying());
    dialog->LoadTimeline();
    EXPECT_EQ(host.copies, 2);
    EXPECT_FALSE(V1().IsPlaying());
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
    EXPECT_FALSE(dialog->IsTimelinePlaying());
    EXPECT_NE(V1().transitions, nullptr);
    area.Set(PlayerMode::Item);
    Play();
    EXPECT_FALSE(dialog->IsTimelinePlaying()) << "only in the timeline mode";
}

TEST_F(PlayClock, TransitionsAreHandedToThePictureAndTitlePlayersAsValues)
{
    CMediaPart* video = b.Video(0, 4000, "/m/v.mp4");
    CMediaPart* picture = b.Picture(4000, 8000, "/m/p.jpg");
    b.Transition(4000, 12, video, picture);
    b.Add(TrackType::Transition, MediaKind::Transition, "", 9000, 10000);  // joins nothing
    Play();
    const std::vector<PassOnTimeline>& passes = dialog->PassesForPlayers();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].startMs, 4000);
    EXPECT_EQ(passes[0].transitionIndex, 12);
    EXPECT_EQ(passes[0].clipBeforeKind, MediaKind::Video);
    EXPECT_EQ(passes[0].clipBeforePath, "/m/p.jpg") << "the picture the transition reaches";
    EXPECT_EQ(passes[1].clipBeforeKind, 0);
}

TEST_F(PlayClock, PauseAndStopReachEveryPlayer)
{
    b.Video(0, 10000);
    b.Pip(MediaKind::Video, 0, 10000, "/m/pip.mp4");
    b.Music(0, 10000, "/m/m.mp3");
    b.OverlayTitle(0, 5000);
    Play();
    V1().positionMs = 100;
    Tick();
    Tick();
    ASSERT_TRUE(dialog->OverlayTitlePlayer().IsPlaying());
    dialog->PauseTimeline();
    for (const char* name : {"video1", "video3", "music1"})
        EXPECT_EQ(players[name].State(), PlayerState::Paused) << name;
    EXPECT_EQ(dialog->OverlayTitlePlayer().GetState(), CVideoEffectImagePlay::Paused);
    dialog->StopTimeline();
    for (const char* name : {"video1", "video3", "music1"})
        EXPECT_FALSE(players[name].IsPlaying()) << name;
    EXPECT_EQ(dialog->OverlayTitlePlayer().GetState(), CVideoEffectImagePlay::Stopped);
}

// The stepped mode: virtual time runs the timers in the order a message loop
// fires them, and the players' clock follows it.
TEST_F(PlayClock, SteppedModeRunsTheTicksOnVirtualTime)
{
    b.Picture(0, 1000, "/m/p.jpg");
    b.Video(1000, 3000, "/m/v.mp4");
    dialog = std::make_unique<CPlayDialog>(area, players.Factory());
    dialog->SetStepped(true);
    EXPECT_TRUE(V1().stepped);
    dialog->SetTimelineHost(&host);
    dialog->LayOut(640, 560);
    area.Set(PlayerMode::Timeline);
    dialog->Play();
    dialog->StepTo(1000);
    // Play's own tick proposed 80, then twelve ticks of 80 ms.
    EXPECT_EQ(dialog->PlayPosition(), 1040);
    EXPECT_EQ(dialog->PicturePlayer().Elapsed(), 960) << "the picture player ticked along, after the clock";
    dialog->StepTo(1080);
    EXPECT_TRUE(V1().IsPlaying());
    dialog->StepTo(2000);
    EXPECT_EQ(dialog->PlayPosition(), 1000 + 960) << "the video started at 1040 of virtual time";
    // Started by the clock's tick at 1040, brought to 0 before the picture
    // player's tick of the same instant, then along with virtual time.
    ASSERT_GE(V1().decodedTo.size(), 3u);
    EXPECT_EQ(V1().decodedTo[0], 0);
    EXPECT_EQ(V1().decodedTo[1], 40);
    EXPECT_EQ(V1().decodedTo[2], 80);
    EXPECT_EQ(V1().decodedTo.back(), 960);
    dialog->StepTo(4000);
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
}

}  // namespace

namespace {

// A last-frame picture maker that makes nothing until the test lets it: it
// then writes one plain colour where the picture goes.
class HeldPictureMaker {
public:
    static constexpr QRgb kColour = 0xff14c828;

    CLastFramePictureMaker::MakeFunction Function()
    {
        return [this](const CLastFramePictureMaker::Request& request) {
            std::unique_lock lock(m_mutex);
            m_asked.push_back(request.clipPath);
            m_changed.notify_all();
            // Bounded, so a seek that waited for it fails the test instead of hanging it.
            m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; });
            QImage plain(64, 36, QImage::Format_RGB32);
            plain.fill(kColour);
            ++m_made;
            return CFrameComposer::WriteBitmapFile(CxImage::FromQImage(plain),
                                                   CFrameComposer::VideoThumbPath(request.clipPath));
        };
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    std::vector<std::string> Asked()
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }
    int Made()
    {
        std::lock_guard lock(m_mutex);
        return m_made;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_asked;
    bool m_released = false;
    int m_made = 0;
};

int PixelsOf(const QImage& image, QRgb colour)
{
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            count += rgb.pixel(x, y) == colour ? 1 : 0;
    return count;
}

}  // namespace

// The video's last frame, A of a transition a seek lands in, is made off the
// interface thread: the seek returns before it is made, and the frame at the
// cursor is drawn again when it arrives, unless a newer seek moved away.
TEST_F(PlayClock, ASeekIntoATransitionDoesNotWaitForTheLastFramePicture)
{
    CMediaPart* video = b.Video(0, 4000, "/m/held.mp4");
    CMediaPart* picture = b.Picture(4000, 8000, "/m/p.jpg");
    b.Transition(4000, 12, video, picture);
    std::error_code ec;
    std::filesystem::remove(CFrameComposer::VideoThumbPath("/m/held.mp4"), ec);
    Make();
    const auto videoArea = [this] {
        const RECT r = dialog->VideoRect();
        return dialog->PlayingWindow().Snapshot().copy(r.left, r.top, r.Width(), r.Height());
    };

    struct {
        const char* what;
        std::int64_t seekMs;
        std::int64_t thenMs;  // a newer seek before the picture is made (-1: none)
        bool redrawn;
    } const cases[] = {
        {"the cursor stays in the transition", 4500, -1, true},
        {"a newer seek moved out of it", 4500, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(CFrameComposer::VideoThumbPath("/m/held.mp4"), ec);
        HeldPictureMaker maker;
        dialog->Engine().SetLastFramePictureMaker(maker.Function());
        dialog->SeekTimelineMs(c.seekMs);
        dialog->DeliverPostedMessages();
        EXPECT_EQ(maker.Made(), 0) << "the seek returned before the picture was made";
        EXPECT_EQ(dialog->PlayPosition(), c.seekMs);
        EXPECT_EQ(PixelsOf(videoArea(), HeldPictureMaker::kColour), 0);
        if (c.thenMs >= 0) {
            dialog->SeekTimelineMs(c.thenMs);
            dialog->DeliverPostedMessages();
        }
        maker.Release();
        if (c.redrawn) {
            // The window learns of it by a posted call, as it runs.
            EXPECT_TRUE(QTest::qWaitFor([&] { return PixelsOf(videoArea(), HeldPictureMaker::kColour) > 0; }));
        } else {
            dialog->Engine().FinishPendingPictures();
            QCoreApplication::processEvents();
            EXPECT_EQ(PixelsOf(videoArea(), HeldPictureMaker::kColour), 0);
        }
        dialog->Engine().FinishPendingPictures();
        EXPECT_EQ(maker.Asked(), std::vector<std::string>{"/m/held.mp4"}) << "asked once";
        EXPECT_EQ(maker.Made(), 1);
        EXPECT_EQ(dialog->PlayPosition(), c.thenMs >= 0 ? c.thenMs : c.seekMs);
        if (c.redrawn) {
            // Made once for the clip's end: seeking there again asks for nothing.
            dialog->SeekTimelineMs(4700);
            dialog->Engine().FinishPendingPictures();
            EXPECT_EQ(maker.Asked().size(), 1u);
            EXPECT_GT(PixelsOf(videoArea(), HeldPictureMaker::kColour), 0);
        }
        dialog->Engine().SetLastFramePictureMaker({});
    }
}
