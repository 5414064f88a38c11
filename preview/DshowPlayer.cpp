#include "preview/DshowPlayer.h"

#include "model/TimeLineZonePart.h"
#include "model/VideoPassMediaPart.h"
#include "preview/FrameSurface.h"
#include "preview/PlayerEvents.h"
#include "preview/PlayerMode.h"
#include "render/SubtitleEffectPlay.h"

#include <QCoreApplication>
#include <QtDebug>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Frames decoded ahead of the clock, and sound the sink may hold.
constexpr std::size_t kFramesAhead = 8;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void AtomicMax(std::atomic<double>& value, double candidate)
{
    double seen = value.load();
    while (candidate > seen && !value.compare_exchange_weak(seen, candidate)) {
    }
}

void AtomicAdd(std::atomic<double>& value, double amount)
{
    double seen = value.load();
    while (!value.compare_exchange_weak(seen, seen + amount)) {
    }
}

bool NameSaysSound(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* mark : {".wav", ".mp3", ".wma", ".rm", ".mid"})
        if (lower.find(mark) != std::string::npos)
            return true;
    return false;
}

}  // namespace

CDshowPlayer::CDshowPlayer(std::string name, AudioSinkChoice sink) : m_name(std::move(name)), m_sinkChoice(sink)
{
}

CDshowPlayer::~CDshowPlayer()
{
    Close();
}

bool CDshowPlayer::IsAudioFile(const std::string& path)
{
    const int video = CMediaDecoder::ProbeHasVideo(path);
    if (video >= 0)
        return video == 0;
    return NameSaysSound(path);
}

int CDshowPlayer::Attach(QObject* notify, CFrameSurface* surface, const RECT& displayRect)
{
    {
        std::lock_guard lock(m_eventMutex);
        m_notify = notify;
    }
    m_surface = surface;
    m_composer.SetDisplayRect(displayRect);
    return 1;
}

int CDshowPlayer::Open(const std::string& path, std::int64_t timelineOffsetMs)
{
    Close();
    auto decoder = std::make_unique<CMediaDecoder>();
    if (!decoder->Open(path, kSampleRate, kChannels))
        return 0;  // nothing plays, nothing is reported
    m_path = path;
    m_audioOnly = !decoder->HasVideo();
    m_timelineMode = !m_audioOnly && m_area != nullptr && m_area->Mode() == PlayerMode::Timeline;
    m_videoWidth = decoder->Width();
    m_videoHeight = decoder->Height();
    const double period = decoder->FramePeriodSeconds();
    m_frameMs = period > 0 ? static_cast<int>(period * 1000 + 1e-6) : 0;
    m_framePeriod = period;
    m_duration = decoder->DurationSeconds();
    m_composer.Reset(path, timelineOffsetMs, m_videoWidth, m_videoHeight, m_frameMs, m_timelineMode);
    {
        std::lock_guard lock(m_mutex);
        m_decoder = std::move(decoder);
        ClearQueuesLocked();
        m_lastSoundSeconds = -1;
        m_soundEnd = -1;
        m_soundFrom = 0;
        m_endOfFile = false;
        m_endPosted = false;
        m_quit = false;
    }
    {
        std::lock_guard lock(m_wakeMutex);
        m_pendingSeek.reset();
        m_seekPending = false;
        m_seekBusy = false;
    }
    m_seekRequests = 0;
    m_seeksDone = 0;
    m_seeksDecodedOn = 0;
    {
        std::lock_guard lock(m_eventMutex);
        m_events.clear();
    }
    if (m_decoder->HasAudio() && !m_stepped) {
        auto sink = MakeAudioSink(m_sinkChoice);
        if (!sink->Start(kSampleRate, kChannels)) {
            // A device that refuses the format: the wall clock paces instead.
            if (m_sinkChoice != AudioSinkChoice::WallClock)
                ReportNoSound();
            sink = std::make_unique<CWallClockAudioSink>();
            sink->Start(kSampleRate, kChannels);
        }
        sink->Suspend();
        std::lock_guard lock(m_clockMutex);
        m_sink = std::move(sink);
    }
    ResetClock(0, false);
    m_framesShown = 0;
    m_framesDropped = 0;
    m_composeCpu = 0;
    m_largestLag = 0;
    m_totalLag = 0;
    m_lagCount = 0;
    m_state = PlayerState::Opened;
    if (!m_stepped)
        m_thread = std::thread([this] { Run(); });
    return 1;
}

void CDshowPlayer::StopThread()
{
    m_quit = true;
    Wake();
    if (m_thread.joinable())
        m_thread.join();
}

void CDshowPlayer::Wake()
{
    {
        std::lock_guard lock(m_wakeMutex);
        ++m_wakeCount;
    }
    m_wake.notify_all();
}

std::uint64_t CDshowPlayer::WakeCount()
{
    std::lock_guard lock(m_wakeMutex);
    return m_wakeCount;
}

void CDshowPlayer::Sleep(std::unique_lock<std::mutex>& lock, std::uint64_t seen, double seconds)
{
    lock.unlock();
    {
        std::unique_lock wakeLock(m_wakeMutex);
        const auto woken = [&] { return m_wakeCount != seen; };
        if (seconds > 0)
            m_wake.wait_for(wakeLock, std::chrono::duration<double>(seconds), woken);
        else
            m_wake.wait(wakeLock, woken);
    }
    lock.lock();
}

void CDshowPlayer::RequestSeek(double seconds, bool toKeyFrame)
{
    seconds = std::max(0.0, seconds);
    {
        // From now on the position reads as the target, whatever the thread
        // is doing: a clock read before the seek is done does not go back.
        std::lock_guard lock(m_clockMutex);
        m_segments.clear();
        m_anchorSeconds = seconds;
        m_anchorTime = SteadySeconds();
        m_lastClock = seconds;
    }
    {
        std::lock_guard lock(m_wakeMutex);
        m_pendingSeek = SeekRequest{seconds, toKeyFrame};
        m_seekPending = true;
        m_seekBusy = true;
        ++m_wakeCount;
    }
    ++m_seekRequests;
    m_wake.notify_all();
}

void CDshowPlayer::FinishSeek()
{
    {
        std::lock_guard lock(m_wakeMutex);
        if (!m_pendingSeek)
            m_seekBusy = false;
    }
    m_wake.notify_all();
}

bool CDshowPlayer::WaitForSeeks(int timeoutMs)
{
    std::unique_lock lock(m_wakeMutex);
    return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_seekBusy; });
}

bool CDshowPlayer::TakeSeekRequest(SeekRequest& request)
{
    std::lock_guard lock(m_wakeMutex);
    m_seekPending = false;
    if (!m_pendingSeek)
        return false;
    request = *m_pendingSeek;
    m_pendingSeek.reset();
    return true;
}

int CDshowPlayer::Close()
{
    StopThread();
    {
        // Requests not carried out die with the file.
        std::lock_guard lock(m_wakeMutex);
        m_pendingSeek.reset();
        m_seekPending = false;
        m_seekBusy = false;
    }
    m_wake.notify_all();
    {
        std::lock_guard lock(m_clockMutex);
        if (m_sink)
            m_sink->Stop();
        m_sink.reset();
        m_segments.clear();
        m_clockRunning = false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_decoder.reset();
        ClearQueuesLocked();
    }
    m_state = PlayerState::Closed;
    return 1;
}

int CDshowPlayer::Play()
{
    if (!m_decoder)
        return 0;
    const int state = m_state.load();
    if (state == PlayerState::Running)
        return 1;
    {
        std::lock_guard lock(m_clockMutex);
        if (m_sink)
            m_sink->Resume();
        m_anchorTime = SteadySeconds();
        m_clockRunning = true;
    }
    m_state = PlayerState::Running;
    Wake();
    return 1;
}

int CDshowPlayer::Pause()
{
    if (!m_decoder || m_state.load() != PlayerState::Running)
        return 0;
    m_state = PlayerState::Paused;
    Wake();
    std::lock_guard lock(m_clockMutex);
    const double now = Clock();
    m_clockRunning = false;
    m_anchorSeconds = now;
    if (m_sink)
        m_sink->Suspend();
    return 1;
}

int CDshowPlayer::Stop()
{
    if (!m_decoder || m_state.load() == PlayerState::Stopped)
        return 0;
    m_state = PlayerState::Stopped;
    Close();
    m_composer.SetFlipVertical(false);
    return 1;
}

double CDshowPlayer::DurationSeconds() const
{
    return m_decoder ? m_duration : 0.0;
}

double CDshowPlayer::PositionSeconds() const
{
    if (!m_decoder)
        return 0.0;
    std::lock_guard lock(m_clockMutex);
    return Clock();
}

float CDshowPlayer::GetProgress(std::int64_t* positionMs, std::int64_t* durationMs) const
{
    if (!m_decoder)
        return 0.0f;
    const auto duration = static_cast<std::int64_t>(DurationSeconds() * 1000);
    const auto position = static_cast<std::int64_t>(PositionSeconds() * 1000);
    if (position < 0 || duration < position || duration <= 0)
        return 0.0f;
    if (positionMs)
        *positionMs = position;
    if (durationMs)
        *durationMs = duration;
    return float(double(position) / double(duration));
}

// ---------------------------------------------------------------------------
// The clock (m_clockMutex held)

double CDshowPlayer::Clock() const
{
    if (m_stepped)
        return m_lastClock;
    double clock = m_anchorSeconds;
    if (m_clockRunning) {
        const double now = SteadySeconds();
        clock = m_anchorSeconds + (now - m_anchorTime);
        // With sound, the sound played is the clock; while the sink has
        // nothing to play (before the first sound, after the last, in a gap)
        // the clock runs on from where the sound left it.
        if (m_sink && !m_segments.empty() && m_sink->QueuedFrames() > 0) {
            const std::int64_t played = m_sink->PlayedFrames();
            auto segment = m_segments.begin();
            for (auto it = m_segments.begin(); it != m_segments.end() && it->firstFrame <= played; ++it)
                segment = it;
            clock = segment->seconds + double(played - segment->firstFrame) / kSampleRate;
            m_anchorSeconds = clock;
            m_anchorTime = now;
        }
    }
    clock = std::max(clock, m_lastClock);
    if (m_duration > 0)
        clock = std::min(clock, m_duration);
    m_lastClock = clock;
    return clock;
}

void CDshowPlayer::ResetClock(double seconds, bool running)
{
    std::lock_guard lock(m_clockMutex);
    if (m_sink) {
        m_sink->Start(kSampleRate, kChannels);
        if (!running)
            m_sink->Suspend();
    }
    m_segments.clear();
    m_writtenFrames = 0;
    m_anchorSeconds = seconds;
    m_anchorTime = SteadySeconds();
    m_lastClock = seconds;
    m_clockRunning = running;
}

// ---------------------------------------------------------------------------
// Decoding (m_mutex held)

void CDshowPlayer::ClearQueuesLocked()
{
    m_frames.clear();
    m_sound.clear();
}

bool CDshowPlayer::FetchOne(bool keepSound)
{
    if (!m_decoder || m_endOfFile)
        return false;
    switch (m_decoder->Next()) {
    case CMediaDecoder::Item::Video:
        if (const CxImage* picture = m_decoder->Picture())
            m_frames.push_back({*picture, m_decoder->PictureSeconds()});
        return true;
    case CMediaDecoder::Item::Audio:
        TakeSound(keepSound);
        return true;
    case CMediaDecoder::Item::End:
        m_endOfFile = true;
        return false;
    }
    return false;
}

void CDshowPlayer::TakeSound(bool keep)
{
    m_lastSoundSeconds = m_decoder->SamplesSeconds();
    m_soundEnd = m_lastSoundSeconds + double(m_decoder->Samples().size() / kChannels) / kSampleRate;
    if (!keep)
        return;
    SoundChunk chunk{std::move(m_decoder->Samples()), m_decoder->SamplesSeconds(), 0};
    const std::size_t frames = chunk.samples.size() / kChannels;
    const double end = chunk.seconds + double(frames) / kSampleRate;
    if (end <= m_soundFrom)
        return;  // before the place sought
    if (chunk.seconds < m_soundFrom)
        chunk.offset = std::min(frames, static_cast<std::size_t>((m_soundFrom - chunk.seconds) * kSampleRate));
    m_sound.push_back(std::move(chunk));
}

void CDshowPlayer::DecodeToFrame(double target, bool keepSound, bool fromLastPicture)
{
    if (m_audioOnly) {
        while (NeedsMore(target))
            FetchOne(keepSound);
        return;
    }
    while (m_frames.size() >= 2 && m_frames[1].seconds <= target)
        m_frames.pop_front();
    if (!m_frames.empty() && m_frames.back().seconds > target)
        return;
    // Frames up to the target stay with the decoder, unconverted, until the
    // next one shows which of them covers it; only that one is converted.
    // Decoding on from an earlier target, the decoder's last picture is the
    // first candidate when no queued frame is.
    bool kept = fromLastPicture && m_frames.empty() && m_decoder->HasPicture() &&
                m_decoder->PictureSeconds() <= target;
    while (!m_endOfFile) {
        if (!m_stepped && Interrupted())
            return;  // a newer seek request: this target is given up
        switch (m_decoder->Next()) {
        case CMediaDecoder::Item::Video:
            if (m_decoder->PictureSeconds() <= target) {
                kept = true;
                break;
            }
            if (kept) {
                m_frames.clear();
                if (const CxImage* picture = m_decoder->PreviousPicture())
                    m_frames.push_back({*picture, m_decoder->PreviousSeconds()});
            }
            if (const CxImage* picture = m_decoder->Picture())
                m_frames.push_back({*picture, m_decoder->PictureSeconds()});
            return;
        case CMediaDecoder::Item::Audio:
            TakeSound(keepSound);
            break;
        case CMediaDecoder::Item::End:
            m_endOfFile = true;
            break;
        }
    }
    if (kept) {
        m_frames.clear();
        if (const CxImage* picture = m_decoder->Picture())
            m_frames.push_back({*picture, m_decoder->PictureSeconds()});
    }
}

void CDshowPlayer::FeedSound()
{
    while (!m_sound.empty()) {
        SoundChunk& chunk = m_sound.front();
        const std::size_t frames = chunk.samples.size() / kChannels;
        std::lock_guard lock(m_clockMutex);
        if (!m_sink) {
            m_sound.clear();
            return;
        }
        const std::size_t taken =
            m_sink->Write(chunk.samples.data() + chunk.offset * kChannels, frames - chunk.offset);
        if (taken == 0)
            return;
        m_segments.push_back({m_writtenFrames, chunk.seconds + double(chunk.offset) / kSampleRate});
        while (m_segments.size() > 64)
            m_segments.pop_front();
        m_writtenFrames += static_cast<std::int64_t>(taken);
        chunk.offset += taken;
        if (chunk.offset < frames)
            return;
        m_sound.pop_front();
    }
}

void CDshowPlayer::Show(Frame& frame)
{
    const double before = ThreadCpuSeconds();
    OnFrame(frame.seconds, frame.picture);
    AtomicAdd(m_composeCpu, ThreadCpuSeconds() - before);
    ++m_framesShown;
}

void CDshowPlayer::OnFrame(double sampleSeconds, CxImage& frame)
{
    m_composer.OnFrame(sampleSeconds, frame, m_surface.load());
}

void CDshowPlayer::PostEvent(long code)
{
    std::lock_guard lock(m_eventMutex);
    m_events.push_back(code);
    if (m_notify) {
        auto* event = new CGraphEvent(m_name);
        ThreadHandoff::Release(m_notify);  // the host reads it after IsGraphEvent
        QCoreApplication::postEvent(m_notify, event);
    }
}

bool CDshowPlayer::ReadEvent(long* code, long* param1, long* param2)
{
    std::lock_guard lock(m_eventMutex);
    if (m_events.empty())
        return false;
    if (code)
        *code = m_events.front();
    if (param1)
        *param1 = 0;
    if (param2)
        *param2 = 0;
    m_events.pop_front();
    return true;
}

void CDshowPlayer::Run()
{
    // Nothing thrown while decoding or composing leaves the thread: the
    // player reports an aborted stream, and its host stops it.
    try {
        RunLoop();
    } catch (const std::exception& error) {
        qWarning("%s: playback stopped: %s", m_name.c_str(), error.what());
        PostEvent(GraphEventCode::UserAbort);
    } catch (...) {
        qWarning("%s: playback stopped", m_name.c_str());
        PostEvent(GraphEventCode::UserAbort);
    }
}

void CDshowPlayer::RunLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        // Whatever wakes the thread after this reading makes the sleeps below return.
        const std::uint64_t seen = WakeCount();
        if (!m_decoder) {
            Sleep(lock, seen, 0);
            continue;
        }
        if (SeekRequest request; TakeSeekRequest(request)) {
            SeekLocked(request.seconds, request.toKeyFrame);
            FinishSeek();
            continue;
        }
        FeedSound();
        const bool roomAhead = !m_endOfFile && m_sound.empty() && m_frames.size() < kFramesAhead;
        if (m_state.load() != PlayerState::Running) {
            // Opened or paused: decode ahead, so that Play starts at once.
            if (roomAhead)
                FetchOne(true);
            else
                Sleep(lock, seen, 0);
            continue;
        }
        double clock = 0;
        bool soundBegun = true;
        if (!m_frames.empty()) {
            std::lock_guard clockLock(m_clockMutex);
            clock = Clock();
            soundBegun = !m_sink || m_segments.empty() || m_sink->PlayedFrames() > 0;
        }
        // Decoding ahead waits while the frame for now is due: a slow
        // decoder would otherwise fill its queue before showing the first
        // frame. One a period late or more may be replaced by a later one.
        const double period = m_framePeriod > 0 ? m_framePeriod : 0.04;
        const bool frontNow = !m_frames.empty() && soundBegun && clock + 0.002 >= m_frames.front().seconds &&
                              clock < m_frames.front().seconds + period;
        if (roomAhead && !frontNow) {
            FetchOne(true);
            continue;
        }
        if (!m_frames.empty()) {
            if (!soundBegun) {
                // The sound written is not heard yet (the device is starting,
                // or still plays what it held before a seek): the picture
                // waits for it rather than run ahead.
                Sleep(lock, seen, 0.002);
                continue;
            }
            const double due = m_frames.front().seconds;
            if (clock + 0.002 < due) {
                Sleep(lock, seen, std::min(due - clock, m_sound.empty() ? 0.02 : 0.005));
                continue;
            }
            // Late: the next frame is due already, so this one is not shown.
            if (m_frames.size() > 1 && m_frames[1].seconds <= clock) {
                m_frames.pop_front();
                ++m_framesDropped;
                continue;
            }
            // A frame decoded before a seek request is not shown.
            if (Interrupted())
                continue;
            Frame frame = std::move(m_frames.front());
            m_frames.pop_front();
            Show(frame);
            std::lock_guard clockLock(m_clockMutex);
            const double lag = Clock() - frame.seconds;
            AtomicMax(m_largestLag, lag);
            AtomicAdd(m_totalLag, lag);
            ++m_lagCount;
            continue;
        }
        if (m_endOfFile) {
            bool soundLeft = !m_sound.empty();
            {
                std::lock_guard clockLock(m_clockMutex);
                soundLeft = soundLeft || (m_sink && m_sink->QueuedFrames() > 0);
            }
            if (!soundLeft) {
                if (!m_endPosted) {
                    m_endPosted = true;
                    {
                        // The position reaches the end.
                        std::lock_guard clockLock(m_clockMutex);
                        m_anchorSeconds = std::max(m_anchorSeconds, m_duration);
                        m_lastClock = std::max(m_lastClock, m_duration);
                    }
                    PostEvent(GraphEventCode::Complete);
                }
                Sleep(lock, seen, 0);
                continue;
            }
        }
        // The sink is full and no frame is waiting: wait for room.
        Sleep(lock, seen, 0.005);
    }
}

// ---------------------------------------------------------------------------
// Seeking and stepping

bool CDshowPlayer::CanDecodeOnLocked(double target) const
{
    if (m_audioOnly)
        return false;
    // The sink's sound is thrown away with the new place: none of it, nor
    // of what was decoded since, may lie after the target.
    if (m_decoder->HasAudio() && m_soundEnd > target)
        return false;
    if (!m_frames.empty()) {
        // The frame that covers the target was shown and is gone.
        if (m_frames.front().seconds > target)
            return false;
        // The queued frames (one after another, none skipped) cover it.
        if (target < m_frames.back().seconds)
            return true;
    }
    return !m_endOfFile && m_decoder->CanDecodeOnTo(target);
}

void CDshowPlayer::SeekLocked(double seconds, bool toKeyFrame)
{
    seconds = std::max(0.0, seconds);
    // Later in the same stretch between key frames (a drag forward, a seek
    // cut short by a later one): decoding goes on from where it stands
    // instead of going back to the key frame.
    const bool decodeOn = !toKeyFrame && CanDecodeOnLocked(seconds);
    if (decodeOn) {
        m_sound.clear();
        m_endPosted = false;
        ++m_seeksDecodedOn;
    } else {
        if (!m_decoder->SeekKeyFrame(seconds))
            return;
        ClearQueuesLocked();
        m_endOfFile = false;
        m_endPosted = false;
        m_lastSoundSeconds = -1;
        m_soundEnd = -1;
    }
    double target = seconds;
    if (toKeyFrame && !m_audioOnly) {
        // The first frame after the seek is the key frame: it is the place.
        while (m_frames.empty() && !Interrupted() && FetchOne(false)) {
        }
        if (!m_frames.empty())
            target = m_frames.front().seconds;
    }
    m_soundFrom = target;
    // Decode from the key frame up to the frame whose time covers the target.
    m_decoder->SkipUnreferencedBefore(target);
    DecodeToFrame(target, true, decodeOn);
    m_decoder->SkipUnreferencedBefore(-1);
    if (!m_stepped && Interrupted()) {
        // A newer request replaces this one: nothing of it is shown.
        ClearQueuesLocked();
        return;
    }
    const bool running = m_state.load() == PlayerState::Running;
    ResetClock(target, running);
    ++m_seeksDone;
    if (!m_frames.empty()) {
        Frame frame = std::move(m_frames.front());
        m_frames.pop_front();
        Show(frame);
    }
}

void CDshowPlayer::SeekMs(std::int64_t ms)
{
    if (ms < 0 || !m_decoder)
        return;
    if (!m_stepped) {
        RequestSeek(double(ms) / 1000.0, false);
        return;
    }
    std::lock_guard lock(m_mutex);
    SeekLocked(double(ms) / 1000.0, false);
}

void CDshowPlayer::SeekFraction(float fraction)
{
    if (!m_decoder)
        return;
    const auto position = static_cast<std::int64_t>(DurationSeconds() * 1000.0 * fraction);
    if (position < 0)
        return;
    if (!m_stepped) {
        RequestSeek(double(position) / 1000.0, true);
        return;
    }
    std::lock_guard lock(m_mutex);
    SeekLocked(double(position) / 1000.0, true);
}

int CDshowPlayer::StepForward()
{
    if (!m_decoder)
        return 0;
    if (m_audioOnly)
        return 1;
    if (m_state.load() != PlayerState::Paused)
        Pause();
    std::lock_guard lock(m_mutex);
    m_state = PlayerState::Paused;
    while (m_frames.empty() && FetchOne(false)) {
    }
    if (m_frames.empty())
        return 1;
    Frame frame = std::move(m_frames.front());
    m_frames.pop_front();
    // The sound after the new place plays from it on the next Play.
    m_sound.clear();
    m_soundFrom = frame.seconds;
    ResetClock(frame.seconds, false);
    Show(frame);
    return 1;
}

int CDshowPlayer::StepBack()
{
    if (!m_decoder)
        return 0;
    if (m_state.load() != PlayerState::Paused)
        Pause();
    m_state = PlayerState::Paused;
    // The stream's frame period, else the one the first frames showed.
    const int frameMs = m_frameMs > 0 ? m_frameMs : m_composer.FrameMs();
    const double position = PositionSeconds() - double(frameMs) / 1000.0;
    if (position > 0 && !m_audioOnly) {
        if (!m_stepped) {
            RequestSeek(position, false);
            return 1;
        }
        std::lock_guard lock(m_mutex);
        SeekLocked(position, false);
    }
    return 1;
}

void CDshowPlayer::SetSteppedMode(bool stepped)
{
    if (stepped == m_stepped)
        return;
    if (stepped) {
        StopThread();
        {
            std::lock_guard lock(m_clockMutex);
            m_lastClock = Clock();
            m_stepped = true;
        }
        // A seek asked for before is carried out now, in step.
        if (SeekRequest request; TakeSeekRequest(request) && m_decoder) {
            std::lock_guard lock(m_mutex);
            SeekLocked(request.seconds, request.toKeyFrame);
        }
        FinishSeek();
        return;
    }
    double position = 0;
    {
        std::lock_guard lock(m_clockMutex);
        position = m_lastClock;
        m_stepped = false;
    }
    if (!m_decoder)
        return;
    ResetClock(position, m_state.load() == PlayerState::Running);
    {
        std::lock_guard lock(m_mutex);
        m_soundFrom = position;
    }
    m_quit = false;
    m_thread = std::thread([this] { Run(); });
}

int CDshowPlayer::DecodeTo(std::int64_t positionMs)
{
    if (!m_decoder || !m_stepped || positionMs < 0)
        return 0;
    std::lock_guard lock(m_mutex);
    const double target = double(positionMs) / 1000.0;
    double last = 0;
    {
        std::lock_guard clockLock(m_clockMutex);
        last = m_lastClock;
    }
    if (target < last || target > last + 5.0) {
        // Backwards, or far ahead: from the key frame before the place.
        if (m_decoder->SeekKeyFrame(target)) {
            ClearQueuesLocked();
            m_endOfFile = false;
            m_endPosted = false;
            m_lastSoundSeconds = -1;
            m_soundEnd = -1;
        }
    }
    m_decoder->SkipUnreferencedBefore(target);
    DecodeToFrame(target, false);
    m_decoder->SkipUnreferencedBefore(-1);
    {
        // As in real time, the position stops at the end.
        std::lock_guard clockLock(m_clockMutex);
        m_anchorSeconds = m_lastClock = m_duration > 0 ? std::min(target, m_duration) : target;
    }
    if (!m_frames.empty() && m_frames.front().seconds <= target + 1e-9) {
        Frame frame = std::move(m_frames.front());
        m_frames.pop_front();
        Show(frame);
        return 1;
    }
    // Nothing more to decode and the time is past the end.
    if (m_endOfFile && m_frames.empty() && target >= m_duration) {
        if (!m_endPosted) {
            m_endPosted = true;
            PostEvent(GraphEventCode::Complete);
        }
        return 0;
    }
    return 1;
}

bool CDshowPlayer::NeedsMore(double target) const
{
    if (m_endOfFile)
        return false;
    if (m_audioOnly)
        return m_lastSoundSeconds <= target;
    return m_frames.empty() || m_frames.back().seconds <= target;
}

// ---------------------------------------------------------------------------
// What is drawn over the frames

void CDshowPlayer::SetEffects(const CVideoEffectAttribute& effects, std::int64_t clipLengthMs)
{
    std::vector<int> ids;
    for (const VideoEffectEntry& entry : effects.Entries())
        ids.push_back(entry.effectIndex);
    m_composer.SetEffects(ids, clipLengthMs);
}

void CDshowPlayer::SetTransitions(const CTimeLineZonePart* transitionTrack)
{
    std::vector<PreviewPass> passes;
    if (transitionTrack != nullptr) {
        for (std::size_t i = 0; i < transitionTrack->ItemCount(); ++i) {
            if (const auto* item = dynamic_cast<const CVideoPassMediaPart*>(transitionTrack->Item(i)))
                passes.push_back(PreviewPassOf(*item));
        }
    }
    m_composer.SetTransitions(std::move(passes));
}

void CDshowPlayer::SetOverlayTitle(CSubtitleEffectPlay* title)
{
    if (title == nullptr) {
        m_composer.SetOverlayTitle(std::nullopt);
        return;
    }
    OverlayTitleCopy copy;
    copy.text = title->SecondText();
    copy.kind = title->Kind();
    copy.animation = title->Animation();
    copy.look = title->Look();
    copy.clipStart = title->ClipStart();
    copy.lengthMs = title->Length();
    copy.frameRect = title->FrameRect();
    copy.pictureRect = title->PictureRect();
    m_composer.SetOverlayTitle(std::move(copy));
}

void CDshowPlayer::SetInset(const std::string& picturePath, const RECT& rect)
{
    (void)rect;  // the inset always lies in the centre of the frame
    m_composer.SetInset(picturePath);
}

void CDshowPlayer::EnableInset()
{
    m_composer.EnableInset();
}

void CDshowPlayer::DisableInset()
{
    m_composer.DisableInset();
}

void CDshowPlayer::SetFlipVertical(bool flip)
{
    m_composer.SetFlipVertical(flip);
}

bool CDshowPlayer::FlipVertical() const
{
    return m_composer.FlipVertical();
}

CDshowPlayer::Statistics CDshowPlayer::GetStatistics() const
{
    Statistics s;
    s.framesShown = m_framesShown.load();
    s.framesDropped = m_framesDropped.load();
    s.composeCpuSeconds = m_composeCpu.load();
    s.largestLagSeconds = m_largestLag.load();
    const std::int64_t lags = m_lagCount.load();
    s.meanLagSeconds = lags > 0 ? m_totalLag.load() / double(lags) : 0.0;
    return s;
}
