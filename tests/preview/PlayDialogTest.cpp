// The preview window itself: geometry, layout, caption, the commands of the
// title mode, graph events and what it paints.
#include "platform/DeviceContext.h"
#include "platform/ProgramFolder.h"
#include "preview/PlayDialog.h"
#include "preview/PlayingWnd.h"
#include "tests/preview/PlayDialogFakes.h"
#include "tests/preview/PlayerTestMedia.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace previewtest;

namespace {

// Each case expects the largest rectangle of the given shape, centred below a caption strip 20
// pixels high. For 800 x 500 at 4:3 the space is 800 x 480, and a 4:3 width for 480 rows is 640,
// which leaves 80-pixel bars at each side. For 400 x 500 the height is 300, and (480 - 300) / 2 =
// 90 puts its top at 20 + 90 = 110.
TEST(FitVideoRect, KeepsACaptionStripAndTheMoviesShapeCentredWithBars)
{
    const struct {
        RECT window;
        int aspectWidth, aspectHeight;
        RECT expected;
    } cases[] = {
        {{0, 0, 640, 500}, 4, 3, {0, 20, 640, 500}},     // exactly 4:3 below the strip
        {{0, 0, 800, 500}, 4, 3, {80, 20, 720, 500}},    // too wide: bars left and right
        {{0, 0, 300, 100}, 4, 3, {96, 20, 203, 100}},
        {{0, 0, 400, 500}, 4, 3, {0, 110, 400, 410}},    // too tall: bars above and below, never stretched
        {{0, 0, 400, 310}, 4, 3, {6, 20, 393, 310}},     // a little too wide
        {{0, 0, 640, 500}, 16, 9, {0, 80, 640, 440}},    // the wizard chose 16:9
        {{0, 0, 400, 420}, 4, 3, {0, 70, 400, 370}},     // the main window's pane
    };
    // Odd sizes round. 300 x 100 leaves 300 x 80; a 4:3 width of 106.7 becomes 107, and the spare
    // 193 pixels split as 96 on the left and 97 on the right.
    for (const auto& c : cases)
        EXPECT_EQ(FitVideoRect(c.window, c.aspectWidth, c.aspectHeight), c.expected)
            << c.window.right << "x" << c.window.bottom << " " << c.aspectWidth << ":" << c.aspectHeight;
    // The inset is half the video rectangle in each direction and centred in it: 640 x 480 from
    // (0,20) gives 320 x 240 from (160,140). With 641 x 481 from (80,20) its left is 80 + 160 =
    // 240, and the inset takes the odd pixel to become 321 x 241.
    EXPECT_EQ(PipRectOf({0, 20, 640, 500}), (RECT{160, 140, 480, 380}));
    EXPECT_EQ(PipRectOf({80, 20, 721, 501}), (RECT{240, 140, 561, 381}));
}

class PlayDialogTest : public PlayDialogFixture {
protected:
    // The listener goes on the area before the fixture's own SetUp, so modes set during that SetUp
    // are recorded too. The title source is handed to the dialog only after that SetUp.
    void SetUp() override
    {
        area.SetListener(&listener);
        PlayDialogFixture::SetUp();
        dialog->SetTitlePreviewSource(&source);
    }
    // The dialog goes before the source and listener it points to.
    void TearDown() override { dialog.reset(); }

    // Counts PreviewAgain calls. The title test expects exactly one, made when Play is pressed on
    // a paused title.
    struct Source : ITitlePreviewSource {
        void PreviewAgain() override { ++count; }
        int count = 0;
    } source;
    FakeListener listener;
};

// At start the 640 x 500 playing window sits above a 60-pixel player bar. The first video fills
// the video rectangle below the caption strip, and the third takes the inset. Each of the four
// players carries its own name and runs stepped.
TEST_F(PlayDialogTest, StartsStoppedWithTheLogoAndGivesEachPlayerItsPlace)
{
    EXPECT_EQ(dialog->TimelineStateValue(), TimelineState::Stopped);
    EXPECT_EQ(area.Mode(), PlayerMode::Start);
    EXPECT_EQ(dialog->StillPath(), ProgramFolder::DataFile("logo.2.dll"));
    EXPECT_EQ(dialog->SecondSamplePath(), ProgramFolder::DataFile("sample2.dll"));
    EXPECT_EQ(dialog->PlayingWindow().geometry(), QRect(0, 0, 640, 500));
    EXPECT_EQ(dialog->PlayerBar().geometry(), QRect(0, 500, 640, 60));
    EXPECT_EQ(dialog->VideoRect(), (RECT{0, 20, 640, 500}));
    EXPECT_EQ(V1().displayRect, dialog->VideoRect());
    EXPECT_EQ(V1().frameRect, dialog->VideoRect());
    EXPECT_EQ(players[PlayerName::Video3].displayRect, dialog->PipRect());
    for (const std::string& name : {PlayerName::Video1, PlayerName::Video3, PlayerName::Music1, PlayerName::Music3}) {
        EXPECT_EQ(players[name].Name(), name);
        EXPECT_TRUE(players[name].stepped) << name;
    }
    EXPECT_EQ(VideoArea(), Expected(ProgramFolder::DataFile("logo.2.dll"))) << "the logo at start";
    // At start the slider is off while Play stays enabled.
    EXPECT_FALSE(dialog->PlayerBar().Slider()->isEnabled()) << "nothing to seek at start";
    EXPECT_TRUE(dialog->PlayerBar().Button(PlayerBarId::Play)->isEnabled());
}

TEST_F(PlayDialogTest, CaptionFollowsTheMode)
{
    EXPECT_EQ(dialog->CaptionText(), u"");
    area.Set(PlayerMode::Timeline);
    EXPECT_EQ(dialog->CaptionText(), u"Timeline");
    area.Set(PlayerMode::Title);
    EXPECT_EQ(dialog->CaptionText(), u"Titles and Credits");
    // The caption strip is black with the text in white, centred.
    area.Set(PlayerMode::Timeline);
    dialog->RedrawCaption();
    const QImage surface = dialog->PlayingWindow().Snapshot();
    int white = 0;
    int leftmost = surface.width();
    // Scans the caption strip and counts a pixel as text when its red exceeds 128. More than 20
    // such pixels, none left of x = 280 on a 640-wide surface, and a black pixel at (5,5) together
    // mean light text centred on black.
    for (int y = 0; y < kCaptionHeight; ++y)
        for (int x = 0; x < surface.width(); ++x)
            if (qRed(surface.pixel(x, y)) > 128) {
                ++white;
                leftmost = std::min(leftmost, x);
            }
    EXPECT_GT(white, 20);
    EXPECT_GT(leftmost, 280) << "centred";
    EXPECT_EQ(surface.pixel(5, 5) & 0xFFFFFF, 0u);
}

// In every mode the bar is set halfway, 500 of 1000 ms, and a real click on Stop must bring both
// the slider and the time back to zero.
TEST_F(PlayDialogTest, StopResetsTheBarInEveryMode)
{
    for (const int mode : {PlayerMode::Start, PlayerMode::Item, PlayerMode::Timeline, PlayerMode::Title}) {
        area.Set(mode);
        dialog->PlayerBar().SetProgress(0.5f, 500, 1000);
        QTest::mouseClick(dialog->PlayerBar().Button(PlayerBarId::Stop), Qt::LeftButton);
        EXPECT_EQ(dialog->PlayerBar().Slider()->value(), 0) << mode;
        EXPECT_EQ(dialog->PlayerBar().TimeDisplay()->text(), "00:00:00:000/00:00:00:000") << mode;
    }
}

TEST_F(PlayDialogTest, TitlePreviewPlaysTheEditorsTitleAndPlayAsksForItAgain)
{
    // A 3000 ms title with a background colour is previewed. Only after the posted messages are
    // delivered must the mode be Title, the listener have heard it and the title timer be running.
    TitleAttributes title;
    title.kind = 1;
    title.secondText = u"Hello";
    title.durationMs = 3000;
    title.backgroundColour = static_cast<std::int32_t>(RGB(10, 20, 30));
    dialog->PreviewTitle(title);
    dialog->DeliverPostedMessages();
    EXPECT_EQ(area.Mode(), PlayerMode::Title);
    EXPECT_EQ(listener.modes.back(), PlayerMode::Title);
    CSubtitleEffectPlay& player = dialog->TitleClipPlayer();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Length(), 3000);
    EXPECT_EQ(player.SecondText(), u"Hello");
    EXPECT_TRUE(dialog->Timers().IsRunning(kTitleTimerId));
    // One tick of the title timer draws the title, so the video area takes its background colour.
    dialog->OnTimer(kTitleTimerId);
    EXPECT_EQ(VideoArea().pixel(3, 3) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFF) << "its background fills the area";

    // Play while the title plays calls nothing. Once paused, each frame step moves 80 ms, as 160
    // and then 80 show, and Play on the paused title calls PreviewAgain once.
    dialog->Play();
    EXPECT_EQ(source.count, 0) << "playing: nothing";
    dialog->Pause();
    EXPECT_EQ(player.GetState(), CVideoEffectImagePlay::Paused);
    dialog->NextFrame();
    EXPECT_EQ(player.Elapsed(), 160);
    dialog->PreviousFrame();
    EXPECT_EQ(player.Elapsed(), 80);
    dialog->Play();
    EXPECT_EQ(source.count, 1) << "not playing: the editor previews again";
    dialog->Stop();
    EXPECT_EQ(player.GetState(), CVideoEffectImagePlay::Stopped);
}

TEST_F(PlayDialogTest, GraphEventsStopThePlayerThatEnded)
{
    V1().Open("/m/a.mp4", 0);
    V1().Play();
    // With UserAbort pending, the event posted for "video1" and delivered through the graph-event
    // type stops that player.
    V1().pendingEvent = GraphEventCode::UserAbort;
    QCoreApplication::postEvent(dialog.get(), new CGraphEvent("video1"));
    QCoreApplication::sendPostedEvents(dialog.get(), kMsgGraphEvent);
    EXPECT_FALSE(V1().IsPlaying());

    V1().Open("/m/a.mp4", 0);
    V1().Play();
    V1().pendingEvent = 3;  // any other event leaves it playing
    // Called directly with any other code, the player keeps playing.
    dialog->OnGraphEvent("video1");
    EXPECT_TRUE(V1().IsPlaying());
}

TEST_F(PlayDialogTest, ProbesAndFlip)
{
    // The probes read files with a decoder of their own: no player is touched.
    EXPECT_EQ(dialog->ProbeOpen(playertest::Media().numbered()), 1);
    // The numbered clip opens with 1 and lasts 6000 ms; random bytes give 0, and the duration
    // falls back to 0.
    EXPECT_EQ(dialog->ProbeDurationMs(), 6000);
    EXPECT_EQ(dialog->ProbeOpen(playertest::Media().randomBytes()), 0);
    EXPECT_EQ(dialog->ProbeDurationMs(), 0);
    for (const char* name : {"video1", "video3", "music1", "music3"})
        EXPECT_TRUE(players[name].calls.empty()) << name;

    // Flip toggles only while the first video plays: it stays off before a clip opens, then turns
    // on and off again.
    dialog->ToggleFlip();
    EXPECT_FALSE(V1().flip) << "only a playing video flips";
    V1().Open("/m/clip.mp4", 0);
    V1().Play();
    dialog->ToggleFlip();
    EXPECT_TRUE(V1().flip);
    dialog->ToggleFlip();
    EXPECT_FALSE(V1().flip);
}

TEST_F(PlayDialogTest, TimerMessagesOfThePlayersStartAndStopTheirTimers)
{
    dialog->PostPlayerMessage(kMsgRequestTicks, kPictureTimerId, 80);
    // A player's tick request is posted, not handled inside PostPlayerMessage. The fixture's
    // DeliverPostedMessages runs it, starting the picture timer at an 80 ms period, and the stop
    // message kills that timer the same way.
    EXPECT_FALSE(dialog->Timers().IsRunning(kPictureTimerId)) << "never handled inside the call";
    dialog->DeliverPostedMessages();
    EXPECT_TRUE(dialog->Timers().IsRunning(kPictureTimerId));
    EXPECT_EQ(dialog->Timers().Period(kPictureTimerId), 80);
    dialog->PostPlayerMessage(kMsgStopTicks, kPictureTimerId, 0);
    dialog->DeliverPostedMessages();
    EXPECT_FALSE(dialog->Timers().IsRunning(kPictureTimerId));
}

TEST_F(PlayDialogTest, LiveMessagesAreDeliveredByTheEventLoop)
{
    // A dialog built outside the fixture has its messages handled by the Qt event loop, so
    // processEvents is what starts and stops its title timer.
    CActiveArea liveArea;
    CPlayDialog live(liveArea, players.Factory());
    live.PostPlayerMessage(kMsgRequestTicks, kTitleTimerId, 80);
    EXPECT_FALSE(live.Timers().IsRunning(kTitleTimerId));
    QCoreApplication::processEvents();
    EXPECT_TRUE(live.Timers().IsRunning(kTitleTimerId));
    live.PostPlayerMessage(kMsgStopTicks, kTitleTimerId, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(live.Timers().IsRunning(kTitleTimerId));
}

TEST(TimerTable, FiresDueTicksInTheOrderOfALoop)
{
    std::vector<int> fired;
    CTimerTable* self = nullptr;
    CTimerTable timers([&](int id) {
        fired.push_back(id);
        if (id == 3 && fired.size() == 1)
            self->Start(9, 40);  // started from a tick: due 40 ms later
        if (id == 9)
            self->Kill(9);  // killed from its own tick
    });
    self = &timers;
    // Stepped, the table's clock follows RunUntil: Now reads 200 after RunUntil(200).
    timers.SetStepped(true);
    timers.Start(3, 80);
    timers.Start(5, 80);
    timers.RunUntil(79);
    EXPECT_TRUE(fired.empty());
    // Up to 200: at 80, id 3 fires and then 5, and 3's first tick starts 9, due at 120. At 120, 9
    // fires and kills itself. At 160, 3 and 5 fire again. Their next ticks fall at 240, past 200.
    timers.RunUntil(200);
    EXPECT_EQ(fired, (std::vector<int>{3, 5, 9, 3, 5}));
    EXPECT_EQ(timers.Now(), 200);
    timers.Start(3, 100);  // restarted: due from now
    EXPECT_EQ(timers.Period(3), 100);
    fired.clear();
    // From 200, 5 is due at 240 and the restarted 3 at 300, so 5 fires first. The next tick of 5,
    // at 320, lies past 300, and the killed 9 is absent from the running ids.
    timers.RunUntil(300);
    EXPECT_EQ(fired, (std::vector<int>{5, 3}));
    EXPECT_EQ(timers.RunningIds(), (std::vector<int>{3, 5}));
}

}  // namespace
