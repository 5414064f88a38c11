#include "preview/QtAudioSink.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// How often the device's playing time is read, and how far the steady clock
// may carry it on past a reading (a device that stalls stops the count).
constexpr int kSampleEveryMs = 10;
constexpr double kCarryOnSeconds = 0.05;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QAudioFormat Format(int sampleRate, int channels)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

}  // namespace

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
    bool sameFormat = false;
    bool restart = false;
    {
        std::lock_guard lock(m_lock);
        sameFormat = m_rate == sampleRate && m_channels == channels;
        if (sameFormat) {
            // A new stream on the running device (a seek): what the device
            // holds of the stream before is dropped, so the old sound stops
            // at once and the new one is heard without waiting behind it.
            // A device that took nothing of it (just opened) holds none.
            restart = m_pulled > 0;
            m_readAt = 0;
            m_written = m_pulled = 0;
            m_handed.clear();
        }
    }
    if (sameFormat) {
        if (restart && OnDeviceThread())
            RestartDevice();
        else if (restart)
            QMetaObject::invokeMethod(&m_context, [this] { RestartDevice(); }, Qt::QueuedConnection);
        return true;
    }
    if (!m_device.isFormatSupported(Format(sampleRate, channels)))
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
    {
        std::lock_guard lock(m_lock);
        m_channels = channels;
        m_buffer.assign(static_cast<std::size_t>(m_capacitySeconds * sampleRate) * channels, 0);
        m_readAt = 0;
        m_written = m_pulled = 0;
        m_rate = sampleRate;  // from now on a Start only begins a new stream
    }
    m_ring = std::make_unique<Ring>(*this);
    m_ring->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(m_device, Format(sampleRate, channels));
    m_sink->start(m_ring.get());
    ApplyRunning();
    m_sampler = std::make_unique<QTimer>();
    QObject::connect(m_sampler.get(), &QTimer::timeout, &m_context, [this] { SampleDevice(); });
    m_sampler->start(kSampleEveryMs);
}

void CQtAudioSink::RestartDevice()
{
    if (!m_sink)
        return;
    // Stopped and started again: the server drops the stream's buffer (about
    // 145 ms on PulseAudio, heard after the seek without this).
    m_sink->stop();
    {
        std::lock_guard lock(m_lock);
        // The device counts from 0 again.
        m_deviceFrames = 0;
        m_devicePlayed = 0;
        m_devicePlaying = false;
        m_handed.clear();
        // What it took of the new stream since it began is played again,
        // while the ring still holds all of it.
        const auto capacity = static_cast<std::int64_t>(m_buffer.size() / m_channels);
        if (m_written <= capacity) {
            m_readAt = 0;
            m_pulled = 0;
        }
    }
    // A fresh ring: the one before may hold a block the device read ahead.
    m_ring = std::make_unique<Ring>(*this);
    m_ring->open(QIODevice::ReadOnly);
    m_sink->start(m_ring.get());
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
    SampleDevice();
}

void CQtAudioSink::SampleDevice()
{
    if (!m_sink)
        return;
    const qint64 micros = m_sink->processedUSecs();
    const bool playing = m_sink->state() == QAudio::ActiveState;
    std::lock_guard lock(m_lock);
    const std::int64_t played = micros * m_rate / 1000000;
    // Carried on only while the device's time moves: a device starting up
    // (or resumed) reports its time before it is heard, not after.
    m_devicePlaying = playing && played > m_devicePlayed;
    m_devicePlayed = played;
    m_sampledAt = SteadySeconds();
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
    if (frames > 0) {
        const auto count = static_cast<std::int64_t>(frames);
        if (!o.m_handed.empty() && o.m_handed.back().device + o.m_handed.back().count == o.m_deviceFrames &&
            o.m_handed.back().stream + o.m_handed.back().count == o.m_pulled)
            o.m_handed.back().count += count;
        else
            o.m_handed.push_back({o.m_deviceFrames, o.m_pulled, count});
        // What is heard already needs no place; the newest stays.
        while (o.m_handed.size() > 1 && o.m_handed[1].device <= o.m_devicePlayed)
            o.m_handed.pop_front();
    }
    o.m_pulled += static_cast<std::int64_t>(frames);
    o.m_deviceFrames += static_cast<std::int64_t>(wanted);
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

std::int64_t CQtAudioSink::PlayedLocked() const
{
    double heard = double(m_devicePlayed);
    if (m_devicePlaying)
        heard += std::min(SteadySeconds() - m_sampledAt, kCarryOnSeconds) * m_rate;
    const auto device = std::min(static_cast<std::int64_t>(heard), m_deviceFrames);
    std::int64_t played = 0;
    for (const Handed& h : m_handed) {
        if (h.device > device)
            break;
        played = h.stream + std::min(h.count, device - h.device);
    }
    return played;
}

std::int64_t CQtAudioSink::PlayedFrames()
{
    std::lock_guard lock(m_lock);
    return PlayedLocked();
}

std::int64_t CQtAudioSink::QueuedFrames()
{
    std::lock_guard lock(m_lock);
    return m_written - PlayedLocked();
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
    m_sampler.reset();
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_ring.reset();
    std::lock_guard lock(m_lock);
    m_buffer.clear();
    m_written = m_pulled = 0;
    m_rate = 0;
    m_handed.clear();
    m_deviceFrames = 0;
    m_devicePlayed = 0;
    m_devicePlaying = false;
}
