#pragma once
// The sound device sink: a QAudioSink in pull mode reading a ring buffer the
// decode thread fills. The QAudioSink lives on the thread that made this
// sink (the interface thread, whose event loop feeds it); Stop is called
// there. Start, Suspend and Resume may also come from the decode thread (a
// seek restarts the stream): a running device is then kept and only the
// ring starts anew, and what the device itself must do is handed to its
// thread. Write, Room and the counts may be called from any thread.
#include "preview/AudioSink.h"

#include <QAudioDevice>
#include <QIODevice>

#include <atomic>
#include <memory>
#include <vector>

class QAudioSink;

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

    // On the device's thread: makes the QAudioSink, or applies m_running.
    void StartDevice(int sampleRate, int channels);
    void ApplyRunning();
    bool OnDeviceThread() const;

    QAudioDevice m_device;
    QObject m_context;  // queued calls run on the device's thread while it lives
    std::atomic<bool> m_running{true};
    int m_rate = 0;  // of the running device, else 0 (m_lock)
    double m_capacitySeconds;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<Ring> m_ring;
    std::mutex m_lock;
    std::vector<std::int16_t> m_buffer;  // ring of samples
    std::size_t m_readAt = 0;            // in samples
    std::int64_t m_written = 0;          // frames
    std::int64_t m_pulled = 0;           // frames
    std::int64_t m_latencyFrames = 0;    // what the device holds before it is heard
    int m_channels = 2;
};
