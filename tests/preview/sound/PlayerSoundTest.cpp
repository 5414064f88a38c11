// The preview heard: a timeline plays a clip with a tone through the real
// sound path (QAudioSink into a PulseAudio server of the test's own with a
// null sink), the sink's monitor is recorded, and the recording shows where
// the tone was heard. Times are compared in samples of the recording: each
// frame shown is marked with how much of the recording had arrived when it
// was drawn, so the test's own pace does not enter.
#include "preview/DshowPlayer.h"
#include "preview/FrameSurface.h"
#include "preview/TimelineEngine.h"
#include "tests/preview/PlayDialogFakes.h"
#include "tests/preview/PlayerTestMedia.h"
#include "tests/preview/sound/SoundServer.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

using namespace previewtest;
using soundtest::MonitorRecorder;

namespace {

constexpr double kToneAt = 1.0;       // seconds into the clip: silence and black before, tone and white after
constexpr double kTolerance = 0.040;  // seconds
// After a seek while playing: how long the sound of the position before may
// still be heard (0 to 20 ms measured, also on a loaded machine; 145 to
// 155 ms when the device played out what it held), and how late the new
// sound may start (the device starts again: 20 to 52 ms measured).
constexpr double kOldSoundAfterSeek = 0.050;
constexpr double kRestartLatency = 0.200;

// Black until kToneAt, white after; silence until kToneAt, a 1 kHz tone after
// (made sample by sample, so the tone starts exactly there). PCM sound: no
// encoder delay moves it.
bool MakeToneClip(const std::string& path)
{
    const std::string tone = "if(lt(t,1),0,0.25*sin(2*PI*1000*t))";
    return playertest::RunFfmpeg({"-f", "lavfi", "-i", "color=c=white:s=64x48:r=25:d=3", "-f", "lavfi", "-i",
                                       "aevalsrc='" + tone + "|" + tone + "':s=48000:d=3", "-vf",
                                       "drawbox=c=black:t=fill:enable='lt(t,1)'", "-c:v", "libx264", "-g", "25",
                                       "-bf", "0", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le", path});
}

class Stage : public ITimelineStage, public CPlayerHost {
public:
    RECT WindowRect() const override { return {0, 0, 64, 48}; }
    RECT VideoRect() const override { return {0, 0, 64, 48}; }
    RECT PipRect() const override { return {16, 12, 48, 36}; }
    CPlayerHost* PlayerHostForTitles() override { return this; }
    void RepaintStage() override {}
    std::string& StagedStillPath() override { return still; }
    void PostPlayerMessage(unsigned, std::intptr_t, std::intptr_t) override {}
    QImage& AcquireSurface() override { return surface; }
    void ReleaseSurface() override {}

    std::string still;
    QImage surface{64, 48, QImage::Format_RGB32};
};

// A frame drawn: how much had been recorded then, and whether it was white.
struct Shown {
    std::int64_t recorded = 0;
    bool white = false;
};

class PlayerSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!soundtest::OnPath("pulseaudio"))
            GTEST_SKIP() << "pulseaudio is not installed (tools/setup-debian.sh installs it): the preview's sound "
                            "cannot be heard here";
        server = std::make_unique<soundtest::SoundServer>(testenv::MakeTempSubdir("pulse"));
        ASSERT_TRUE(server->Running()) << server->Error();
        // Before Qt Multimedia first asks for a device.
        ::setenv("PULSE_SERVER", server->Address().c_str(), 1);
        recorder = std::make_unique<MonitorRecorder>(server->Address());
        ASSERT_TRUE(recorder->WaitStarted()) << recorder->Error();
        ASSERT_FALSE(QMediaDevices::defaultAudioOutput().isNull()) << "Qt Multimedia finds no output on the server";
    }
    void TearDown() override
    {
        recorder.reset();
        server.reset();
        ::unsetenv("PULSE_SERVER");
    }

    // Runs the event loop (the sound device is fed from it) and the
    // timeline's ticks until `done`, at most `seconds`.
    template <typename Done>
    bool PlayUntil(CTimelineEngine& engine, Done done, double seconds = 10)
    {
        QElapsedTimer timer;
        timer.start();
        qint64 lastTick = 0;
        while (!done()) {
            if (timer.elapsed() > seconds * 1000)
                return false;
            QCoreApplication::processEvents();
            if (timer.elapsed() - lastTick >= kTimelineTickMs) {
                lastTick = timer.elapsed();
                engine.Tick();
            }
            QThread::msleep(2);
        }
        return true;
    }

    std::unique_ptr<soundtest::SoundServer> server;
    std::unique_ptr<MonitorRecorder> recorder;
};

TEST_F(PlayerSound, TheToneIsHeardWhereTheTimelinePutsItAndTheSoundPacesThePicture)
{
    const std::string clip = testenv::TempDir() + "/tone-at-1s.mkv";
    ASSERT_TRUE(MakeToneClip(clip));
    TimelineBuilder b;
    b.Video(0, 3000, clip);
    FakeTimelineHost host{b.timeline};
    Stage stage;
    CDshowPlayer video1("video1", AudioSinkChoice::Device);
    FakePlayer video3("video3"), music1("music1"), music3("music3");
    CVideoEffectImagePlay picture;
    CSubtitleEffectPlay titleClip, overlayTitle;
    CFrameSurface surface(64, 48);
    video1.Attach(nullptr, &surface, {0, 0, 64, 48});

    std::mutex shownLock;
    std::vector<Shown> shown;
    // Called on the decode thread as each frame is drawn.
    QObject::connect(
        &surface, &CFrameSurface::Changed, &surface,
        [&] {
            const std::int64_t recorded = recorder->Frames();
            const QImage now = surface.Snapshot();
            std::lock_guard lock(shownLock);
            shown.push_back({recorded, qGray(now.pixel(32, 24)) > 128});
        },
        Qt::DirectConnection);
    auto shownSoFar = [&] {
        std::lock_guard lock(shownLock);
        return shown;
    };
    auto whiteAfter = [&](std::size_t from) {
        std::lock_guard lock(shownLock);
        for (std::size_t i = from; i < shown.size(); ++i)
            if (shown[i].white)
                return static_cast<std::int64_t>(i);
        return std::int64_t{-1};
    };

    CTimelineEngine engine(TimelinePlayers{video1, video3, music1, music3, picture, titleClip, overlayTitle}, stage);
    engine.SetTimelineHost(&host);
    engine.Load(CopyTimeline(b.timeline));
    const std::int64_t before = recorder->Frames();
    ASSERT_TRUE(engine.Start());
    // Played on a little past the tone's start.
    ASSERT_TRUE(PlayUntil(engine, [&] { return whiteAfter(0) >= 0 && video1.PositionSeconds() > kToneAt + 0.3; }))
        << "the white frames after " << kToneAt << " s were not shown";
    // Back before the tone while playing: the sound starts anew from there.
    const std::size_t seekMark = shownSoFar().size();
    const std::int64_t seekRecorded = recorder->Frames();
    engine.Seek(300);
    ASSERT_TRUE(PlayUntil(engine, [&] { return whiteAfter(seekMark) >= 0 && video1.PositionSeconds() > kToneAt + 0.3; }))
        << "after the seek the white frames were not shown again";
    // The tone's sound after it has surely been recorded.
    QThread::msleep(300);
    engine.Stop();

    const std::vector<Shown> frames = shownSoFar();
    const std::vector<std::int16_t> heard = recorder->Samples();
    const double rate = MonitorRecorder::kRate;
    ASSERT_FALSE(frames.empty());

    // From the start: the first frame is media time 0, and the tone is heard
    // kToneAt after it was drawn.
    const std::int64_t onset = soundtest::OnsetAfter(heard, before);
    ASSERT_GE(onset, 0) << "the tone was never heard";
    const Shown first = frames.front();
    EXPECT_FALSE(first.white);
    EXPECT_NEAR(double(onset - first.recorded) / rate, kToneAt, kTolerance)
        << "tone heard at sample " << onset << ", first frame drawn at sample " << first.recorded;
    // The sound heard is the picture's clock: the white frame is drawn as
    // its sound is heard (a clock of what the device took would draw it up
    // to the device's buffer, 145 ms here, early; one of the blocks it takes,
    // 85 ms, late).
    const Shown white = frames[static_cast<std::size_t>(whiteAfter(0))];
    EXPECT_NEAR(double(white.recorded - onset) / rate, 0.0, kTolerance)
        << "first white frame drawn at sample " << white.recorded << ", tone heard at sample " << onset;

    // After the seek to 0.3 s while playing: the tone stops at once (what
    // the device held of it is dropped), the picture moves on with the new
    // sound, the tone is heard again 0.7 s after the sought frame was drawn
    // (later by at most the device's start), and the picture turns white as
    // it is heard.
    ASSERT_LT(seekMark, frames.size());
    const Shown sought = frames[seekMark];
    EXPECT_FALSE(sought.white);
    const std::int64_t quiet = soundtest::SilenceAfter(heard, seekRecorded, MonitorRecorder::kRate / 50);
    ASSERT_GE(quiet, 0) << "the tone went on after the seek";
    const double oldSound = double(quiet - seekRecorded) / rate;
    EXPECT_LE(oldSound, kOldSoundAfterSeek) << "the sound before the seek was heard until sample " << quiet
                                            << ", the seek was made at sample " << seekRecorded;
    const std::int64_t again = soundtest::OnsetAfter(heard, quiet);
    ASSERT_GE(again, 0) << "the tone was not heard again after the seek";
    const double afterSought = double(again - sought.recorded) / rate;
    EXPECT_GE(afterSought, kToneAt - 0.3 - kTolerance)
        << "tone heard at sample " << again << ", sought frame drawn at sample " << sought.recorded;
    EXPECT_LE(afterSought, kToneAt - 0.3 + kRestartLatency)
        << "tone heard at sample " << again << ", sought frame drawn at sample " << sought.recorded;
    const Shown whiteAgain = frames[static_cast<std::size_t>(whiteAfter(seekMark))];
    EXPECT_NEAR(double(whiteAgain.recorded - again) / rate, 0.0, kTolerance)
        << "white frame drawn at sample " << whiteAgain.recorded << ", tone heard at sample " << again;
    std::printf("tone after first frame %.1f ms (timeline: %.0f), white frame after tone %.1f ms; after the seek: "
                "old sound for %.1f ms, tone after sought frame %.1f ms (timeline: %.0f), white frame after tone "
                "%.1f ms\n",
                1000 * double(onset - first.recorded) / rate, 1000 * kToneAt,
                1000 * double(white.recorded - onset) / rate, 1000 * oldSound, 1000 * afterSought, 1000 * (kToneAt - 0.3),
                1000 * double(whiteAgain.recorded - again) / rate);
}

}  // namespace
