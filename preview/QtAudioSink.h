#pragma once
// The sound device sink: a QAudioSink in pull mode reading a ring buffer the
// decode thread fills. The QAudioSink lives on the thread that made this
// sink (the interface thread, whose event loop feeds it); Stop is called
// there. Start, Suspend and Resume may also come from the decode thread (a
// seek begins a new stream): the device is then stopped and started again on
// its thread, so what it held of the stream before is never heard. Write, Room and the counts may be called from any
// thread.
//
// The played count is what is heard, not what the device took: the device
// takes sound in blocks (85 ms on PulseAudio) and holds a buffer (145 ms).
// Its own playing time (QAudioSink::processedUSecs, read on its thread every
// few milliseconds and carried on by the steady clock in between) says which
// of the frames it took is being heard.
#include "preview/AudioSink.h"

#include <QAudioDevice>
#include <QIODevice>
#include <QObject>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class QAudioSink;
class QTimer;

class CQtAudioSink : public IAudioSink {
public:
    explicit CQtAudioSink(const QAudioDevice& device, double capacitySeconds = 1.0);
    ~CQtAudioSink() override;

    bool Start(int sampleRate, int channels) override;
    std::size_t Write(const std::int16_t* samples, std::size_t frames) override;
    std::size_t Room() override;
    std::int64_t PlayedFrames() override;
    std::int64_t QueuedFrames() override;
    void Suspend() override;
    void Resume() override;
    void Stop() override;

private:
    // What the device pulls: queued sound, then silence that is not counted.
    class Ring : public QIODevice {
    public:
        explicit Ring(CQtAudioSink& owner) : m_owner(owner) {}
        qint64 readData(char* data, qint64 maxSize) override;
        qint64 writeData(const char*, qint64) override { return -1; }
        bool isSequential() const override { return true; }
        qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

    private:
        CQtAudioSink& m_owner;
    };
    // Frames of the stream handed to the device: from its frame `device`
    // on, `count` frames of the stream from frame `stream` on.
    struct Handed {
        std::int64_t device = 0;
        std::int64_t stream = 0;
        std::int64_t count = 0;
    };

    // On the device's thread.
    void StartDevice(int sampleRate, int channels);
    // Drops what the device holds and starts it again on the ring.
    void RestartDevice();
    void ApplyRunning();
    void SampleDevice();
    bool OnDeviceThread() const;
    // On any thread, m_lock held.
    std::int64_t PlayedLocked() const;

    QAudioDevice m_device;
    double m_capacitySeconds;
    QObject m_context;  // queued calls run on the device's thread while it lives
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<Ring> m_ring;
    std::unique_ptr<QTimer> m_sampler;
    std::atomic<bool> m_running{true};

    mutable std::mutex m_lock;
    int m_rate = 0;  // of the running device, else 0
    int m_channels = 2;
    std::vector<std::int16_t> m_buffer;  // ring of samples
    std::size_t m_readAt = 0;            // in samples
    std::int64_t m_written = 0;          // frames of the stream
    std::int64_t m_pulled = 0;           // frames of the stream the device took
    std::int64_t m_deviceFrames = 0;     // all frames the device took, silence included
    std::deque<Handed> m_handed;
    std::int64_t m_devicePlayed = 0;     // the device's playing time at the last reading, in frames
    double m_sampledAt = 0;              // steady seconds of that reading
    bool m_devicePlaying = false;        // whether its time ran on then
};
