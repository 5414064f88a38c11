// The wall-clock sink paces sound without a device: what was written is
// played at the sample rate on its clock; a dry sink loses the time it had
// nothing to play, as a device does.
#include "preview/AudioSink.h"
#include "preview/QtAudioSink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class WallClockSinkTest : public ::testing::Test {
protected:
    WallClockSinkTest() : sink([this] { return now; }, 1.0) { sink.Start(1000, 2); }
    std::size_t Write(std::size_t frames)
    {
        const std::vector<std::int16_t> samples(frames * 2, 0);
        return sink.Write(samples.data(), frames);
    }

    double now = 100.0;
    CWallClockAudioSink sink;
};

TEST_F(WallClockSinkTest, PlaysWhatWasWrittenAtTheSampleRate)
{
    EXPECT_EQ(Write(600), 600u);
    EXPECT_EQ(sink.PlayedFrames(), 0);
    now += 0.25;
    EXPECT_EQ(sink.PlayedFrames(), 250);
    EXPECT_EQ(sink.QueuedFrames(), 350);
    now += 1.0;
    EXPECT_EQ(sink.PlayedFrames(), 600);  // no more than was written
    EXPECT_EQ(sink.QueuedFrames(), 0);
    // The time it ran dry is lost: new sound plays from when it arrives.
    EXPECT_EQ(Write(100), 100u);
    now += 0.05;
    EXPECT_EQ(sink.PlayedFrames(), 650);
}

TEST_F(WallClockSinkTest, TakesNoMoreThanItsCapacity)
{
    EXPECT_EQ(Write(1500), 1000u);
    EXPECT_EQ(sink.Room(), 0u);
    now += 0.1;
    EXPECT_EQ(sink.Room(), 100u);
    EXPECT_EQ(Write(500), 100u);
}

TEST_F(WallClockSinkTest, SuspendedSinkPlaysNothing)
{
    Write(800);
    now += 0.1;
    sink.Suspend();
    now += 5.0;
    EXPECT_EQ(sink.PlayedFrames(), 100);
    sink.Resume();
    now += 0.2;
    EXPECT_EQ(sink.PlayedFrames(), 300);
    // Start begins a new stream.
    EXPECT_TRUE(sink.Start(1000, 2));
    EXPECT_EQ(sink.PlayedFrames(), 0);
    EXPECT_EQ(sink.QueuedFrames(), 0);
}

TEST(AudioSinkChoice, HeadlessRunsUseTheWallClock)
{
    // The test main runs on the offscreen platform.
    EXPECT_NE(dynamic_cast<CWallClockAudioSink*>(MakeAudioSink(AudioSinkChoice::Automatic).get()), nullptr);
    EXPECT_NE(dynamic_cast<CWallClockAudioSink*>(MakeAudioSink(AudioSinkChoice::WallClock).get()), nullptr);
}

}  // namespace

namespace {

// A device that cannot play the format: the sink refuses to start and takes
// nothing, and the player then paces itself by the wall clock.
TEST(QtAudioSink, WithoutAUsableDeviceTakesNothing)
{
    CQtAudioSink sink{QAudioDevice()};
    EXPECT_FALSE(sink.Start(48000, 2));
    const std::vector<std::int16_t> samples(200, 0);
    EXPECT_EQ(sink.Write(samples.data(), 100), 0u);
    EXPECT_EQ(sink.Room(), 0u);
    EXPECT_EQ(sink.PlayedFrames(), 0);
    sink.Suspend();
    sink.Resume();
    sink.Stop();
}

}  // namespace
