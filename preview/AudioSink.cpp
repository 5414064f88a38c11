/*
 * Provides the wall-clock sink, the sink factory and the once-per-process no-sound notice.
 * CWallClockAudioSink counts frames instead of playing them: Write, Room, both counts and Suspend
 * take m_lock and first run Update, which turns the clock time since m_mark into played frames,
 * capped at what is queued. MakeAudioSink picks the wall clock or the Qt device sink, and falls
 * back to the wall clock with a no-sound report when there is no output.
 */
#include "preview/AudioSink.h"

#include "preview/QtAudioSink.h"

#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// An empty clock is replaced by the steady clock.
CWallClockAudioSink::CWallClockAudioSink(Clock clock, double capacitySeconds)
    : m_clock(clock ? std::move(clock) : Clock(SteadySeconds)), m_capacitySeconds(capacitySeconds)
{
}

bool CWallClockAudioSink::Start(int sampleRate, int channels)
{
    // The channel count is only checked here; the counts are in frames.
    if (sampleRate <= 0 || channels <= 0)
        return false;
    std::lock_guard lock(m_lock);
    m_rate = sampleRate;
    m_written = 0;
    m_played = 0;
    m_mark = m_clock();
    m_running = true;
    return true;
}

void CWallClockAudioSink::Update()
{
    const double now = m_clock();
    // While suspended the mark follows the clock, so the paused time is never played later.
    if (!m_running) {
        m_mark = now;
        return;
    }
    const double elapsed = std::max(0.0, now - m_mark);
    // (a hair over, so that clock steps of whole frames count whole frames)
    const auto playable = static_cast<std::int64_t>(std::floor(elapsed * m_rate + 1e-6));
    const std::int64_t queued = m_written - m_played;
    if (playable <= queued) {
        m_played += playable;
        // The mark moves only by the time of whole frames played, so a fraction of a frame carries
        // into the next update.
        m_mark += double(playable) / m_rate;
    } else {
        // The queue ran dry: the remaining time is lost and the mark jumps to now.
        m_played = m_written;
        m_mark = now;
    }
}

std::size_t CWallClockAudioSink::Write(const std::int16_t* samples, std::size_t frames)
{
    (void)samples;  // consumed by counting: there is no device to hear them
    std::lock_guard lock(m_lock);
    Update();
    // With 1.0 s at 48000 Hz the capacity is 48000 frames; with 40000 queued, a write of 10000
    // takes 8000.
    const auto capacity = static_cast<std::int64_t>(m_capacitySeconds * m_rate);
    const std::int64_t room = std::max<std::int64_t>(0, capacity - (m_written - m_played));
    const auto taken = static_cast<std::size_t>(std::min<std::int64_t>(room, static_cast<std::int64_t>(frames)));
    if (m_written == m_played)
        m_mark = m_clock();  // a dry sink starts playing when sound arrives
    m_written += static_cast<std::int64_t>(taken);
    return taken;
}

std::size_t CWallClockAudioSink::Room()
{
    std::lock_guard lock(m_lock);
    Update();
    const auto capacity = static_cast<std::int64_t>(m_capacitySeconds * m_rate);
    return static_cast<std::size_t>(std::max<std::int64_t>(0, capacity - (m_written - m_played)));
}

std::int64_t CWallClockAudioSink::PlayedFrames()
{
    std::lock_guard lock(m_lock);
    Update();
    return m_played;
}

std::int64_t CWallClockAudioSink::QueuedFrames()
{
    std::lock_guard lock(m_lock);
    Update();
    return m_written - m_played;
}

void CWallClockAudioSink::Suspend()
{
    std::lock_guard lock(m_lock);
    Update();
    m_running = false;
}

void CWallClockAudioSink::Resume()
{
    std::lock_guard lock(m_lock);
    // The time spent suspended is not counted as playing.
    m_mark = m_clock();
    m_running = true;
}

void CWallClockAudioSink::Stop()
{
    std::lock_guard lock(m_lock);
    m_running = false;
    // The mark is left as it is; Start sets it again.
    m_written = m_played = 0;
}

std::unique_ptr<IAudioSink> MakeAudioSink(AudioSinkChoice choice)
{
    if (choice == AudioSinkChoice::WallClock)
        return std::make_unique<CWallClockAudioSink>();
    if (choice == AudioSinkChoice::Automatic) {
        const char* asked = std::getenv("OXV_AUDIO_SINK");
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        // Headless runs (the offscreen platform of tests and --preview) never
        // touch the sound server.
        if ((asked != nullptr && std::strcmp(asked, "wallclock") == 0) ||
            (platform != nullptr && std::strcmp(platform, "offscreen") == 0))
            return std::make_unique<CWallClockAudioSink>();
    }
    // Device, and Automatic without either override, reach here.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (!output.isNull())
        return std::make_unique<CQtAudioSink>(output);
    ReportNoSound();
    return std::make_unique<CWallClockAudioSink>();
}

namespace {
std::mutex g_noticeLock;
std::function<void()> g_noSoundNotice;
bool g_noSoundReported = false;
}  // namespace

void SetNoSoundNotice(std::function<void()> notice)
{
    std::lock_guard lock(g_noticeLock);
    g_noSoundNotice = std::move(notice);
}

void ReportNoSound()
{
    std::function<void()> notice;
    {
        std::lock_guard lock(g_noticeLock);
        // If no notice is set yet, nothing is marked as reported, so a later call can still
        // report.
        if (g_noSoundReported || !g_noSoundNotice)
            return;
        g_noSoundReported = true;
        notice = g_noSoundNotice;
    }
    // The notice is called outside the lock, so it may call SetNoSoundNotice or ReportNoSound
    // without deadlocking on the non-recursive mutex.
    notice();
}
