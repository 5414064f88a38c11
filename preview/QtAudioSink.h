#pragma once
// The sound device sink: a QAudioSink in pull mode reading a ring buffer the
// decode thread fills. Start, Suspend, Resume and Stop are called on the
// thread that made it (the interface thread); Write, Room and the counts may
// be called from any thread.
#include "preview/AudioSink.h"

#include <QAudioDevice>
#include <QIODevice>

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

    QAudioDevice m_device;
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
