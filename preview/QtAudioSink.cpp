#include "preview/QtAudioSink.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QThread>

#include <algorithm>
#include <cstring>

CQtAudioSink::CQtAudioSink(const QAudioDevice& device, double capacitySeconds)
    : m_device(device), m_capacitySeconds(capacitySeconds)
{
}

CQtAudioSink::~CQtAudioSink()
{
    Stop();
}

bool CQtAudioSink::OnDeviceThread() const
{
    return QThread::currentThread() == m_context.thread();
}

bool CQtAudioSink::Start(int sampleRate, int channels)
{
    {
        std::lock_guard lock(m_lock);
        if (m_rate == sampleRate && m_channels == channels) {
            // The device runs on; the new stream begins after what it holds.
            m_readAt = 0;
            m_written = m_pulled = 0;
            return true;
        }
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!m_device.isFormatSupported(format))
        return false;
    if (!OnDeviceThread()) {
        // A QAudioSink made here would never be fed (no event loop).
        QMetaObject::invokeMethod(
            &m_context, [this, sampleRate, channels] { StartDevice(sampleRate, channels); }, Qt::QueuedConnection);
        return true;
    }
    StartDevice(sampleRate, channels);
    return m_sink && m_sink->error() == QAudio::NoError;
}

void CQtAudioSink::StartDevice(int sampleRate, int channels)
{
    Stop();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    {
        std::lock_guard lock(m_lock);
        m_channels = channels;
        m_buffer.assign(static_cast<std::size_t>(m_capacitySeconds * sampleRate) * channels, 0);
        m_readAt = 0;
        m_written = m_pulled = 0;
    }
    m_ring = std::make_unique<Ring>(*this);
    m_ring->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(m_device, format);
    m_sink->start(m_ring.get());
    {
        std::lock_guard lock(m_lock);
        m_latencyFrames = m_sink->bufferSize() / (2 * channels);
        m_rate = sampleRate;  // from now on a Start only begins a new stream
    }
    ApplyRunning();
}

void CQtAudioSink::ApplyRunning()
{
    if (!m_sink)
        return;
    if (m_running.load())
        m_sink->resume();
    else
        m_sink->suspend();
}

qint64 CQtAudioSink::Ring::readData(char* data, qint64 maxSize)
{
    CQtAudioSink& o = m_owner;
    std::lock_guard lock(o.m_lock);
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(o.m_channels);
    const std::size_t wanted = static_cast<std::size_t>(maxSize) / frameBytes;
    const auto queued = static_cast<std::size_t>(o.m_written - o.m_pulled);
    const std::size_t frames = std::min(wanted, queued);
    auto* out = reinterpret_cast<std::int16_t*>(data);
    for (std::size_t i = 0; i < frames * o.m_channels; ++i) {
        out[i] = o.m_buffer[o.m_readAt];
        o.m_readAt = (o.m_readAt + 1) % o.m_buffer.size();
    }
    o.m_pulled += static_cast<std::int64_t>(frames);
    // Silence keeps the device running through a gap; it is not counted.
    std::memset(out + frames * o.m_channels, 0, (wanted - frames) * frameBytes);
    return static_cast<qint64>(wanted * frameBytes);
}

std::size_t CQtAudioSink::Write(const std::int16_t* samples, std::size_t frames)
{
    std::lock_guard lock(m_lock);
    if (m_buffer.empty())
        return 0;
    const std::size_t capacity = m_buffer.size() / m_channels;
    const auto queued = static_cast<std::size_t>(m_written - m_pulled);
    const std::size_t taken = std::min(frames, capacity - queued);
    std::size_t writeAt = (m_readAt + queued * m_channels) % m_buffer.size();
    for (std::size_t i = 0; i < taken * m_channels; ++i) {
        m_buffer[writeAt] = samples[i];
        writeAt = (writeAt + 1) % m_buffer.size();
    }
    m_written += static_cast<std::int64_t>(taken);
    return taken;
}

std::size_t CQtAudioSink::Room()
{
    std::lock_guard lock(m_lock);
    if (m_buffer.empty())
        return 0;
    return m_buffer.size() / m_channels - static_cast<std::size_t>(m_written - m_pulled);
}

std::int64_t CQtAudioSink::PlayedFrames()
{
    std::lock_guard lock(m_lock);
    return std::max<std::int64_t>(0, m_pulled - m_latencyFrames);
}

std::int64_t CQtAudioSink::QueuedFrames()
{
    std::lock_guard lock(m_lock);
    return m_written - std::max<std::int64_t>(0, m_pulled - m_latencyFrames);
}

void CQtAudioSink::Suspend()
{
    m_running = false;
    if (OnDeviceThread())
        ApplyRunning();
    else  // the newest wish wins, whichever thread asked last
        QMetaObject::invokeMethod(&m_context, [this] { ApplyRunning(); }, Qt::QueuedConnection);
}

void CQtAudioSink::Resume()
{
    m_running = true;
    if (OnDeviceThread())
        ApplyRunning();
    else
        QMetaObject::invokeMethod(&m_context, [this] { ApplyRunning(); }, Qt::QueuedConnection);
}

void CQtAudioSink::Stop()
{
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_ring.reset();
    std::lock_guard lock(m_lock);
    m_buffer.clear();
    m_written = m_pulled = 0;
    m_rate = 0;
}
