// The player's decoding: frame-accurate seeks and steps, the stepped mode,
// hostile files and the choice between sound and video files. Frames are read
// back from the surface: the numbered clips show their frame number.
#include "preview/DshowPlayer.h"
#include "preview/FrameSurface.h"
#include "preview/PlayerEvents.h"
#include "tests/preview/PlayerTestMedia.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using playertest::FrameNumberAt;
using playertest::Media;

// A player drawing plainly (no timeline) 1:1 into a 64 x 48 surface.
class PlayerDecodeTest : public ::testing::Test {
protected:
    PlayerDecodeTest() : player("video1", AudioSinkChoice::WallClock), surface(64, 48)
    {
        player.Attach(nullptr, &surface, RECT{0, 0, 64, 48});
    }
    int Shown() const { return FrameNumberAt(surface.Snapshot()); }

    CDshowPlayer player;
    CFrameSurface surface;
};

// 25 fps: frame n covers n * 40 .. n * 40 + 39 ms. Key frames every 25 frames.
struct SeekCase {
    std::int64_t ms;
    int frame;
};
const SeekCase kSeekCases[] = {
    {0, 0},       {39, 0},      {40, 1},      {999, 24},    {1000, 25},  {1039, 25},
    {2020, 50},   {3000, 75},   {3999, 99},   {4123, 103},  {5960, 149}, {700, 17},
};

TEST_F(PlayerDecodeTest, SeekShowsTheFrameWhoseTimeCoversTheTarget)
{
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    for (const SeekCase& c : kSeekCases) {
        player.SeekMs(c.ms);
        player.WaitForSeeks();
        EXPECT_EQ(Shown(), c.frame) << "SeekMs(" << c.ms << ")";
        EXPECT_NEAR(player.PositionSeconds(), c.ms / 1000.0, 1e-9) << "SeekMs(" << c.ms << ")";
    }
}

// Seeks are requests: the position reads as the target at once, a burst of
// requests (a slider drag) ends on the last target's frame, and no frame is
// shown but those of seeks carried out.
TEST_F(PlayerDecodeTest, SeekRequestsCoalesceIntoTheLastTarget)
{
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    for (int i = 1; i <= 30; ++i) {
        player.SeekMs(5960 - 40 * i);
        EXPECT_NEAR(player.PositionSeconds(), (5960 - 40 * i) / 1000.0, 1e-9) << "before the thread took it";
    }
    player.SeekMs(4123);
    ASSERT_TRUE(player.WaitForSeeks());
    EXPECT_EQ(Shown(), 103);
    EXPECT_NEAR(player.PositionSeconds(), 4.123, 1e-9);
    EXPECT_EQ(player.SeeksRequested(), 31);
    EXPECT_GE(player.SeeksDone(), 1);
    EXPECT_LE(player.GetStatistics().framesShown, player.SeeksDone()) << "only sought frames are shown";

    // While playing too: the frame shown after the request is the target's or later.
    player.Play();
    player.SeekMs(1000);
    ASSERT_TRUE(player.WaitForSeeks());
    const int shown = Shown();
    player.Pause();
    EXPECT_GE(shown, 25);
    EXPECT_LT(shown, 100);
}

// A seek later in the same stretch between key frames decodes on from where
// the decoder stands (from the frames queued, or on from the last picture);
// one earlier than the frame shown, or past a key frame, goes back to a key
// frame. Either way the frame shown is the target's. Key frames at 0, 2, 4 s.
struct OnwardCase {
    std::int64_t ms;
    int frame;
    bool decodedOn;
};
const OnwardCase kOnwardCases[] = {
    {2100, 52, false},  // nothing decoded near it yet
    {2200, 55, true},   {3100, 77, true},
    {4500, 112, false},  // a key frame between
    {3960, 99, false},   // backwards
    {4000, 100, true},   // the next frame (a key frame already read), queued
    {4040, 101, true},
    {4020, 100, false},  // the frame before the one shown: gone from the queue
    {5960, 149, true},   // the last stretch: no key frame after it
};

TEST_F(PlayerDecodeTest, SeeksOnwardInOneStretchDecodeOnAndLandExactly)
{
    ASSERT_EQ(player.Open(Media().numberedSilent(), 0), 1);
    for (const OnwardCase& c : kOnwardCases) {
        const std::int64_t before = player.SeeksDecodedOn();
        player.SeekMs(c.ms);
        ASSERT_TRUE(player.WaitForSeeks());
        EXPECT_EQ(Shown(), c.frame) << "SeekMs(" << c.ms << ")";
        EXPECT_EQ(player.SeeksDecodedOn() - before, c.decodedOn ? 1 : 0) << "SeekMs(" << c.ms << ")";
    }

    // A drag onwards: each request cuts short the one before (decoding on
    // from where that one stopped); only the last target's frame is shown.
    player.SeekMs(2000);
    ASSERT_TRUE(player.WaitForSeeks());
    const std::int64_t shownBefore = player.GetStatistics().framesShown;
    const std::int64_t doneBefore = player.SeeksDone();
    for (int i = 0; i < 30; ++i) {
        player.SeekMs(2040 + 60 * i);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the thread takes some on the way
    }
    player.SeekMs(3930);
    ASSERT_TRUE(player.WaitForSeeks());
    EXPECT_EQ(Shown(), 98);
    EXPECT_LE(player.GetStatistics().framesShown - shownBefore, player.SeeksDone() - doneBefore)
        << "only sought frames are shown";
}

// A frame of another shape than the area it is shown in keeps its
// proportions: a 4:3 frame in a tall area gets black bars above and below.
TEST(PlayerFitTest, AFrameOfAnotherShapeIsFittedWithBars)
{
    CDshowPlayer player("video1", AudioSinkChoice::WallClock);
    CFrameSurface surface(64, 96);
    {
        CSurfaceLock lock(surface);
        lock.Image().fill(Qt::white);
    }
    player.Attach(nullptr, &surface, RECT{0, 0, 64, 96});
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    player.SeekMs(1000);
    ASSERT_TRUE(player.WaitForSeeks());
    const QImage shot = surface.Snapshot();
    EXPECT_EQ(FrameNumberAt(shot, 0, 24), 25) << "the frame 1:1, centred";
    for (const int y : {0, 23, 72, 95})
        EXPECT_EQ(shot.pixel(40, y) & 0xFFFFFFu, 0u) << "bar at row " << y;
}

TEST_F(PlayerDecodeTest, SeekIsFrameAccurateInAnAviWithoutSound)
{
    ASSERT_EQ(player.Open(Media().numberedAvi(), 0), 1);
    for (const SeekCase c : {SeekCase{0, 0}, SeekCase{1234, 30}, SeekCase{520, 13}, SeekCase{1960, 49}}) {
        player.SeekMs(c.ms);
        player.WaitForSeeks();
        EXPECT_EQ(Shown(), c.frame) << "SeekMs(" << c.ms << ")";
    }
}

// Whatever pixel format the decoder gives is converted: each frame shows its
// own number, never the pixels of an earlier one.
TEST_F(PlayerDecodeTest, EveryPixelFormatIsConverted)
{
    for (const auto& [format, path] : Media().pixelFormats()) {
        ASSERT_EQ(player.Open(path, 0), 1) << format;
        for (const SeekCase c : {SeekCase{1234, 30}, SeekCase{0, 0}, SeekCase{1960, 49}}) {
            player.SeekMs(c.ms);
            player.WaitForSeeks();
            EXPECT_EQ(Shown(), c.frame) << format << " at " << c.ms;
        }
        EXPECT_EQ(player.StepForward(), 1);
        EXPECT_EQ(Shown(), 49) << format;  // the last frame stays
    }
}

TEST_F(PlayerDecodeTest, NegativeSeekIsIgnored)
{
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    player.SeekMs(2000);
    player.WaitForSeeks();
    player.SeekMs(-1);
    player.WaitForSeeks();
    EXPECT_EQ(Shown(), 50);
    EXPECT_NEAR(player.PositionSeconds(), 2.0, 1e-9);
}

TEST_F(PlayerDecodeTest, SeekFractionGoesToTheKeyFrameBefore)
{
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    ASSERT_NEAR(player.DurationSeconds(), 6.0, 0.05);
    player.SeekFraction(0.5f);  // 3000 ms: frame 75, itself a key frame
    player.WaitForSeeks();
    EXPECT_EQ(Shown(), 75);
    player.SeekFraction(0.6f);  // 3600 ms: back to the key frame at 3000 ms
    player.WaitForSeeks();
    EXPECT_EQ(Shown(), 75);
    EXPECT_NEAR(player.PositionSeconds(), 3.0, 1e-9);
}

TEST_F(PlayerDecodeTest, StepsGoOneFrameForwardAndBack)
{
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    player.SeekMs(1000);
    player.WaitForSeeks();
    ASSERT_EQ(Shown(), 25);
    EXPECT_EQ(player.StepForward(), 1);
    EXPECT_EQ(player.State(), PlayerState::Paused);
    EXPECT_EQ(Shown(), 26);
    EXPECT_EQ(player.StepForward(), 1);
    EXPECT_EQ(Shown(), 27);
    EXPECT_EQ(player.StepBack(), 1);
    player.WaitForSeeks();
    EXPECT_EQ(Shown(), 26);
    // Across the key frame: back from 25 decodes the previous group.
    EXPECT_EQ(player.StepBack(), 1);
    player.WaitForSeeks();
    EXPECT_EQ(player.StepBack(), 1);
    player.WaitForSeeks();
    EXPECT_EQ(Shown(), 24);
}

TEST_F(PlayerDecodeTest, StepBackBelowOneFramePeriodDoesNotSeek)
{
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    player.SeekMs(30);
    player.WaitForSeeks();
    ASSERT_EQ(Shown(), 0);
    const auto shownBefore = player.GetStatistics().framesShown;
    EXPECT_EQ(player.StepBack(), 1);
    player.WaitForSeeks();
    EXPECT_EQ(player.GetStatistics().framesShown, shownBefore);
    EXPECT_NEAR(player.PositionSeconds(), 0.030, 1e-9);
    EXPECT_EQ(player.State(), PlayerState::Paused);
}

TEST_F(PlayerDecodeTest, SteppedModeShowsExactlyTheFrameAtEachTime)
{
    player.SetSteppedMode(true);
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    EXPECT_EQ(player.Play(), 1);
    for (const std::int64_t ms : {0, 80, 160, 1000, 1080, 3990, 4000, 2040, 200, 5999}) {
        EXPECT_EQ(player.DecodeTo(ms), 1) << ms;
        EXPECT_EQ(Shown(), static_cast<int>(ms / 40)) << "DecodeTo(" << ms << ")";
        EXPECT_NEAR(player.PositionSeconds(), ms / 1000.0, 1e-9);
    }
}

TEST_F(PlayerDecodeTest, SteppedModeCanBeTakenUpAndLeftOnAnOpenPlayer)
{
    ASSERT_EQ(player.Open(Media().numbered(), 0), 1);
    player.SeekMs(1000);
    player.WaitForSeeks();
    ASSERT_EQ(player.Play(), 1);
    player.SetSteppedMode(true);
    const double position = player.PositionSeconds();
    EXPECT_GE(position, 1.0);
    const auto target = static_cast<std::int64_t>(position * 1000) + 200;
    EXPECT_EQ(player.DecodeTo(target), 1);
    EXPECT_EQ(Shown(), static_cast<int>(target / 40));
    EXPECT_NEAR(player.PositionSeconds(), target / 1000.0, 1e-9);
    player.SetSteppedMode(false);
    EXPECT_GE(player.PositionSeconds(), target / 1000.0);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Stop(), 1);
}

TEST_F(PlayerDecodeTest, SteppedModeReportsTheEndOnce)
{
    QObject receiver;
    player.Attach(&receiver, &surface, RECT{0, 0, 64, 48});
    player.SetSteppedMode(true);
    ASSERT_EQ(player.Open(Media().shortClip(), 0), 1);
    player.Play();
    EXPECT_EQ(player.DecodeTo(960), 1);
    EXPECT_EQ(Shown(), 24);
    EXPECT_EQ(player.DecodeTo(1100), 0);
    EXPECT_EQ(player.DecodeTo(1200), 0);
    long code = 0;
    EXPECT_TRUE(player.ReadEvent(&code, nullptr, nullptr));
    EXPECT_EQ(code, GraphEventCode::Complete);
    EXPECT_FALSE(player.ReadEvent(&code, nullptr, nullptr));
    EXPECT_EQ(Shown(), 24);  // the last frame stays
    EXPECT_NEAR(player.PositionSeconds(), player.DurationSeconds(), 1e-9);
}

TEST_F(PlayerDecodeTest, SteppedSoundFileDecodesToTheEnd)
{
    player.SetSteppedMode(true);
    ASSERT_EQ(player.Open(Media().tone(), 0), 1);
    EXPECT_TRUE(player.AudioOnly());
    EXPECT_EQ(player.DecodeTo(1000), 1);
    EXPECT_NEAR(player.PositionSeconds(), 1.0, 1e-9);
    EXPECT_EQ(player.DecodeTo(2500), 0);
}

// Files that cannot be played: nothing plays and nothing is reported.
TEST_F(PlayerDecodeTest, UnplayableFilesOpenNothing)
{
    QObject receiver;
    player.Attach(&receiver, &surface, RECT{0, 0, 64, 48});
    const QImage before = surface.Snapshot();
    for (const std::string& path : {Media().folder() + "/missing.mp4", Media().zeroBytes(), Media().randomBytes(),
                                    Media().truncated(), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(player.Open(path, 0), 0);
        EXPECT_EQ(player.State(), PlayerState::Closed);
        EXPECT_EQ(player.Play(), 0);
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(player.Pause(), 0);
        EXPECT_EQ(player.Stop(), 0);
        EXPECT_EQ(player.StepForward(), 0);
        EXPECT_EQ(player.StepBack(), 0);
        player.SeekMs(500);
        player.WaitForSeeks();
        player.SeekFraction(0.5f);
        player.WaitForSeeks();
        EXPECT_EQ(player.DurationSeconds(), 0.0);
        EXPECT_EQ(player.PositionSeconds(), 0.0);
        std::int64_t position = -7, duration = -7;
        EXPECT_EQ(player.GetProgress(&position, &duration), 0.0f);
        EXPECT_EQ(position, -7);
        EXPECT_EQ(duration, -7);
    }
    QCoreApplication::sendPostedEvents();
    long code = 0;
    EXPECT_FALSE(player.ReadEvent(&code, nullptr, nullptr));
    EXPECT_EQ(surface.Snapshot(), before);
}

// A file whose index survived but whose data stops half-way: it plays what
// it has, seeks into the missing part without harm and ends.
TEST_F(PlayerDecodeTest, TruncatedFilePlaysWhatItHas)
{
    player.SetSteppedMode(true);
    ASSERT_EQ(player.Open(Media().truncatedIndexed(), 0), 1);
    player.Play();
    EXPECT_EQ(player.DecodeTo(200), 1);
    EXPECT_EQ(Shown(), 5);
    for (std::int64_t ms = 240; ms <= 4400; ms += 160)
        player.DecodeTo(ms);
    player.DecodeTo(3900);
    player.DecodeTo(100);
    EXPECT_EQ(Shown(), 2);

    CDshowPlayer running("video1", AudioSinkChoice::WallClock);
    ASSERT_EQ(running.Open(Media().truncatedIndexed(), 0), 1);
    running.SeekMs(3500);
    running.WaitForSeeks();
    running.StepForward();
    running.StepBack();
    running.WaitForSeeks();
    EXPECT_EQ(running.Close(), 1);
}

struct SoundCase {
    const char* name;
    std::string path;
    bool sound;
};

TEST(PlayerIsAudioFile, DecidesByTheStreamsAndByNameOnlyWhenUnreadable)
{
    const std::string unreadable = Media().folder() + "/unreadable";
    const SoundCase cases[] = {
        {"video in a folder named x.mp3", Media().videoInMp3Folder(), false},
        {"wav", Media().tone(), true},
        {"aac in mp4 named .m4a", Media().toneNoMark(), true},
        {"video", Media().numbered(), false},
        {"avi", Media().numberedAvi(), false},
        {"unreadable .rmvb", unreadable + ".rmvb", true},
        {"unreadable .MP3", unreadable + ".MP3", true},
        {"unreadable .avi", unreadable + ".avi", false},
    };
    for (const SoundCase& c : cases)
        EXPECT_EQ(CDshowPlayer::IsAudioFile(c.path), c.sound) << c.name;
}

TEST_F(PlayerDecodeTest, VideoInAFolderNamedLikeASoundFileIsPlayedAsVideo)
{
    ASSERT_EQ(player.Open(Media().videoInMp3Folder(), 0), 1);
    EXPECT_FALSE(player.AudioOnly());
    player.SeekMs(400);
    player.WaitForSeeks();
    EXPECT_EQ(Shown(), 10);
}

TEST_F(PlayerDecodeTest, SoundFileDrawsNothing)
{
    const QImage before = surface.Snapshot();
    ASSERT_EQ(player.Open(Media().toneNoMark(), 0), 1);
    EXPECT_TRUE(player.AudioOnly());
    player.SeekMs(500);
    player.WaitForSeeks();
    EXPECT_EQ(player.StepForward(), 1);
    EXPECT_EQ(surface.Snapshot(), before);
    EXPECT_NEAR(player.DurationSeconds(), 2.0, 0.05);
}

}  // namespace
