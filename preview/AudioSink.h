#pragma once
// Where a player's sound goes: 16-bit interleaved samples written by the
// player's decode thread, played at the sink's pace. The count of frames
// (one sample per channel) played so far is the player's audio clock.
//
// CQtAudioSink plays through Qt Multimedia's QAudioSink in pull mode (the
// sound server mixes the players). CWallClockAudioSink has no device: it
// consumes what was written at the sample rate on a clock (the steady clock,
// or one a test gives), so tests and headless runs keep real-time pacing.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class IAudioSink {
public:
    virtual ~IAudioSink() = default;
    // Begins a new stream: what was queued is dropped, the played count is 0.
    virtual bool Start(int sampleRate, int channels) = 0;
    // Queues up to `frames` frames; returns how many were taken (fewer when
    // the sink is full).
    virtual std::size_t Write(const std::int16_t* samples, std::size_t frames) = 0;
    // Frames the sink takes now.
    virtual std::size_t Room() = 0;
    // Frames played since Start.
    virtual std::int64_t PlayedFrames() = 0;
    // Frames written and not yet played.
    virtual std::int64_t QueuedFrames() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
};

class CWallClockAudioSink : public IAudioSink {
public:
    // Seconds on some steady clock.
    using Clock = std::function<double()>;
    // `capacitySeconds` of sound may wait to be played.
    explicit CWallClockAudioSink(Clock clock = {}, double capacitySeconds = 1.0);

    bool Start(int sampleRate, int channels) override;
    std::size_t Write(const std::int16_t* samples, std::size_t frames) override;
    std::size_t Room() override;
    std::int64_t PlayedFrames() override;
    std::int64_t QueuedFrames() override;
    void Suspend() override;
    void Resume() override;
    void Stop() override;

private:
    // Plays what the time since the last update allows; time with nothing
    // to play is lost, as on a device that ran dry.
    void Update();

    std::mutex m_lock;
    Clock m_clock;
    double m_capacitySeconds;
    int m_rate = 48000;
    std::int64_t m_written = 0;
    std::int64_t m_played = 0;
    double m_mark = 0;  // clock time up to which playing was counted
    bool m_running = false;
};

// Which sink a player uses.
enum class AudioSinkChoice {
    Automatic,  // the device when Qt Multimedia has an output, else the wall clock
    WallClock,  // always the wall clock (tests, benchmarks, headless runs)
    Device,     // the default output even in a headless run (a test with a sound server of its own)
};

// The sink for a choice. Automatic also picks the wall clock when the
// environment variable OXV_AUDIO_SINK is "wallclock", when the program runs
// headless (QT_QPA_PLATFORM=offscreen) or when no output device exists.
std::unique_ptr<IAudioSink> MakeAudioSink(AudioSinkChoice choice);

// Sound that cannot reach a sound server is not played silently without a
// word: the first time a player with sound finds no device (or the device
// refuses the stream), the notice is called once for the process. The main
// window shows it in its status bar; without one, nothing is shown.
void SetNoSoundNotice(std::function<void()> notice);
void ReportNoSound();
