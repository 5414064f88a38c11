// The timeline engine without a window: fake players whose position the test
// sets, a stage that records repaints, and the picture and title players
// drawing into an image.
#include "preview/TimelineEngine.h"
#include "tests/preview/PlayDialogFakes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace previewtest;

namespace {

class FakeStage : public ITimelineStage, public CPlayerHost {
public:
    RECT WindowRect() const override { return {0, 0, 640, 500}; }
    RECT VideoRect() const override { return {0, 20, 640, 500}; }
    RECT PipRect() const override { return {160, 140, 480, 380}; }
    CPlayerHost* PlayerHostForTitles() override { return this; }
    void RepaintStage() override { ++repaints; }
    std::string& StagedStillPath() override { return still; }
    void PostPlayerMessage(unsigned message, std::intptr_t wParam, std::intptr_t) override
    {
        posted.push_back({message, wParam});
    }
    QImage& AcquireSurface() override { return surface; }
    void ReleaseSurface() override {}

    int repaints = 0;
    std::string still;
    std::vector<std::pair<unsigned, std::intptr_t>> posted;
    QImage surface{640, 500, QImage::Format_RGB32};
};

class TimelineEngineTest : public ::testing::Test {
protected:
    TimelineEngineTest()
        : v1("video1"), v3("video3"), m1("music1"), m3("music3"),
          engine(TimelinePlayers{v1, v3, m1, m3, picture, titleClip, overlayTitle}, stage)
    {
        engine.SetTimelineHost(&host);
    }
    void Load() { engine.Load(CopyTimeline(b.timeline)); }
    void TickUntil(std::int64_t ms)
    {
        for (int guard = 0; guard < 10000 && engine.PlayPosition() < ms && engine.State() == TimelineState::Playing;
             ++guard)
            engine.Tick();
    }

    TimelineBuilder b;
    FakeTimelineHost host{b.timeline};
    FakeStage stage;
    FakePlayer v1, v3, m1, m3;
    CVideoEffectImagePlay picture;
    CSubtitleEffectPlay titleClip;
    CSubtitleEffectPlay overlayTitle;
    CTimelineEngine engine;
};

// Seeking to each time lands every track on the item there, each positioned
// at its own offset; tracks with nothing there wait for their next item.
TEST_F(TimelineEngineTest, ASeekPositionsEveryTrackAtItsOwnOffset)
{
    b.Video(0, 4000, "/m/a.mp4");
    b.Video(4000, 9000, "/m/b.mp4");
    b.Pip(MediaKind::Video, 2000, 6000, "/m/inset.mp4");
    b.Music(1000, 8000, "/m/song.mp3");
    b.Music(3000, 9000, "/m/hidden.mp3", TrackType::HiddenMusic);
    Load();
    ASSERT_TRUE(engine.Start());

    const struct {
        std::int64_t target;
        std::string v1Path, v3Path;
        std::int64_t v1At, v3At, m1At, m3At;  // -1: not playing there
    } cases[] = {
        {5000, "/m/b.mp4", "/m/inset.mp4", 1000, 3000, 4000, 2000},
        {2500, "/m/a.mp4", "/m/inset.mp4", 2500, 500, 1500, -1},
        {500, "/m/a.mp4", "", 500, -1, -1, -1},
        {8500, "/m/b.mp4", "", 4500, -1, -1, 5500},
    };
    for (const auto& c : cases) {
        engine.Seek(c.target);
        EXPECT_EQ(engine.PlayPosition(), c.target);
        EXPECT_EQ(v1.openedPath, c.v1Path) << c.target;
        EXPECT_EQ(v1.positionMs, c.v1At) << c.target;
        EXPECT_EQ(v3.IsPlaying(), c.v3At >= 0) << c.target;
        if (c.v3At >= 0) {
            EXPECT_EQ(v3.positionMs, c.v3At) << c.target;
        }
        EXPECT_EQ(m1.IsPlaying(), c.m1At >= 0) << c.target;
        if (c.m1At >= 0) {
            EXPECT_EQ(m1.positionMs, c.m1At) << c.target;
        }
        EXPECT_EQ(m3.IsPlaying(), c.m3At >= 0) << c.target;
        if (c.m3At >= 0) {
            EXPECT_EQ(m3.positionMs, c.m3At) << c.target;
        }
    }
}

// Stopped, a seek cues the timeline: everything is opened and positioned but
// nothing runs until Start, which goes on from there.
TEST_F(TimelineEngineTest, ASeekWhileStoppedCuesAndStartPlaysFromThere)
{
    b.Video(0, 4000, "/m/a.mp4");
    b.Music(0, 4000, "/m/song.mp3");
    b.OverlayTitle(1000, 3000);
    Load();
    engine.Seek(2000);
    EXPECT_EQ(engine.State(), TimelineState::Paused);
    EXPECT_EQ(v1.State(), PlayerState::Opened);
    EXPECT_EQ(v1.positionMs, 2000);
    EXPECT_EQ(v1.overlayTitle, &overlayTitle) << "the frame shown there has its overlay title";
    EXPECT_EQ(m1.State(), PlayerState::Opened);
    EXPECT_FALSE(overlayTitle.IsPlaying());

    ASSERT_TRUE(engine.Start());
    EXPECT_TRUE(v1.IsPlaying());
    EXPECT_TRUE(m1.IsPlaying());
    EXPECT_TRUE(overlayTitle.IsPlaying()) << "the title goes on with the clock";
    v1.positionMs = 2500;
    engine.Tick();
    EXPECT_EQ(engine.PlayPosition(), 2500);

    engine.Stop();
    EXPECT_EQ(engine.State(), TimelineState::Stopped);
    EXPECT_EQ(engine.PlayPosition(), 0);
    for (FakePlayer* p : {&v1, &v3, &m1, &m3})
        EXPECT_FALSE(p->IsPlaying()) << p->Name();
    EXPECT_FALSE(overlayTitle.IsPlaying());
    EXPECT_EQ(host.cursor.back(), 0);
}

// The inset video lies under the overlay title, as in the movie: it is
// placed at its own time on the timeline and draws the title over its
// frames, whichever of the two begins first, played or sought.
TEST_F(TimelineEngineTest, TheInsetVideoDrawsTheOverlayTitleOverItself)
{
    b.Video(0, 6000, "/m/a.mp4");
    b.Pip(MediaKind::Video, 2000, 5000, "/m/inset.mp4");
    b.OverlayTitle(1000, 4000);
    Load();
    ASSERT_TRUE(engine.Start());
    // A tick acts on where the clock stood after the one before.
    v1.positionMs = 1200;
    engine.Tick();
    engine.Tick();
    EXPECT_EQ(v1.overlayTitle, &overlayTitle);
    v1.positionMs = 2000;
    engine.Tick();
    engine.Tick();  // the inset opens while the title shows
    ASSERT_EQ(v3.openedPath, "/m/inset.mp4");
    EXPECT_EQ(v3.openedOffset, 2000);
    EXPECT_EQ(v3.overlayTitle, &overlayTitle);

    engine.Stop();
    engine.Seek(3000);  // cued: the inset is opened first, the title after
    EXPECT_EQ(v3.openedOffset, 2000);
    EXPECT_EQ(v3.overlayTitle, &overlayTitle);
    engine.Load(nullptr);
    EXPECT_EQ(v3.overlayTitle, nullptr) << "no player keeps a title of a copy that is gone";
}

// Cued by a seek, the inset video shows its frame at the target in its
// rectangle: the Video track's player leaves that rectangle to it, and it is
// asked for its frame again once the stage is drawn afresh.
TEST_F(TimelineEngineTest, ACuedInsetVideoKeepsItsRectangleAndShowsItsFrame)
{
    b.Video(0, 6000, "/m/a.mp4");
    b.Pip(MediaKind::Video, 2000, 5000, "/m/inset.mp4");
    Load();
    engine.Seek(3000);
    EXPECT_EQ(v3.State(), PlayerState::Opened);
    EXPECT_EQ(v1.exclusionRect, stage.PipRect());
    EXPECT_EQ(std::count(v3.calls.begin(), v3.calls.end(), "SeekMs 1000"), 2);
    engine.Seek(5500);  // past the inset: the whole frame is the Video track's
    EXPECT_EQ(v1.exclusionRect, RECT{});
}

// The copy that plays decides: an edit of the timeline during play changes
// nothing of what plays, and a seek in ms lands on that time of the copy.
TEST_F(TimelineEngineTest, AnEditDuringPlayDoesNotMoveWhereASeekLands)
{
    b.Video(0, 20000, "/m/a.mp4");
    Load();
    ASSERT_TRUE(engine.Start());
    b.Video(20000, 50000, "/m/b.mp4");  // the editor's timeline grows
    engine.Seek(10000);
    EXPECT_EQ(engine.PlayPosition(), 10000);
    EXPECT_EQ(v1.openedPath, "/m/a.mp4");
    EXPECT_EQ(v1.positionMs, 10000);
    EXPECT_EQ(engine.Length(), 20000);
    engine.Seek(40000);
    EXPECT_EQ(engine.PlayPosition(), 20000) << "past the copy's end: its end";
}

// An inset picture starting after the Video track's item began is handed to
// the player showing that item when its own time comes, and leaves at its end.
TEST_F(TimelineEngineTest, AnInsetPictureComesAndGoesAtItsOwnTimes)
{
    b.Video(0, 6000, "/m/a.mp4");
    b.Pip(MediaKind::Picture, 1000, 2000, "/m/inset.png");
    Load();
    ASSERT_TRUE(engine.Start());
    v1.positionMs = 960;
    engine.Tick();
    EXPECT_EQ(v1.insetPath, "");
    v1.positionMs = 1040;
    engine.Tick();
    engine.Tick();
    EXPECT_EQ(v1.insetPath, "/m/inset.png");
    EXPECT_TRUE(v1.insetEnabled);
    EXPECT_EQ(engine.PipPicturePath(), "/m/inset.png");
    v1.positionMs = 2100;
    engine.Tick();  // the clock reaches the inset's end
    engine.Tick();  // the track passes its last item
    engine.Tick();  // and is done: the inset leaves
    EXPECT_EQ(engine.PipPicturePath(), "");
    EXPECT_EQ(v1.insetPath, "");
}

// The timeline's length and its end: all tracks done stops the engine, the
// cursor showing where play ended.
TEST_F(TimelineEngineTest, TheEndStopsEveryTrack)
{
    b.Picture(0, 400, "/m/p.jpg");
    Load();
    ASSERT_TRUE(engine.Start());
    TickUntil(1000);
    EXPECT_EQ(engine.State(), TimelineState::Stopped);
    EXPECT_GE(engine.PlayPosition(), 400);
    EXPECT_EQ(picture.GetState(), CVideoEffectImagePlay::Stopped);
}

}  // namespace
