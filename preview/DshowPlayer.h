#pragma once
// CDshowPlayer plays one media file for the preview on the FFmpeg libraries.
// Each player owns a decode thread: it demuxes and decodes, writes the sound
// (resampled) to its audio sink, and shows each video frame at its
// presentation time against the player's clock (late frames are dropped and
// counted). The clock is the sound the sink has played when the file has
// sound, else the wall clock. Frames are drawn by the frame callback OnFrame:
// composed on the timeline (effects, transition, inset, overlay title; see
// CFrameComposer) when the file was opened while the preview shows the
// timeline, drawn plainly otherwise, always into the playing window's surface
// under its lock. The end of the stream posts a CGraphEvent (0x503) to the
// notify object; the host reads the code with ReadEvent.
//
// While opened or paused the thread decodes a few frames ahead, so Play
// starts at once. Seeks are frame-accurate (SeekFraction goes to the key
// frame before, as the slider always did): decoding starts at the key frame
// before the target, or goes on from where it stands when the target lies
// later with no key frame between, and only the frame that covers it is
// converted and shown.
// A seek is a request: the caller records the target and returns at once
// (the position reads as the target from then on); the decode thread carries
// it out. A newer request replaces one not yet taken and cuts short one in
// flight, so a slider drag costs one seek to where it is now; frames decoded
// before a request are dropped, never shown.
//
// Stepped mode (SetSteppedMode(true)) runs no thread and keeps no real-time
// pace: DecodeTo(ms) decodes synchronously up to that media time and shows
// exactly the frame whose time covers it, so tests and `oxv+ --preview` get
// the same picture at the same time on every run.
//
// All operations but OnFrame are called on the interface thread.
#include "preview/AudioSink.h"
#include "preview/FrameComposer.h"
#include "preview/MediaDecoder.h"
#include "preview/MediaPlayer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CDshowPlayer : public IMediaPlayer {
public:
    explicit CDshowPlayer(std::string name, AudioSinkChoice sink = AudioSinkChoice::Automatic);
    ~CDshowPlayer() override;
    CDshowPlayer(const CDshowPlayer&) = delete;
    CDshowPlayer& operator=(const CDshowPlayer&) = delete;

    const std::string& Name() const override { return m_name; }
    int Open(const std::string& path, std::int64_t timelineOffsetMs) override;
    int Close() override;
    int Play() override;
    int Pause() override;
    int Stop() override;
    bool IsPlaying() const override { return m_state.load() == PlayerState::Running; }
    int State() const override { return m_state.load(); }
    int StepForward() override;
    int StepBack() override;
    void SeekFraction(float fraction) override;
    void SeekMs(std::int64_t ms) override;
    double DurationSeconds() const override;
    double PositionSeconds() const override;
    double FramePeriodSeconds() const override { return m_decoder ? m_framePeriod : 0.0; }
    float GetProgress(std::int64_t* positionMs, std::int64_t* durationMs) const override;

    void SetEffects(const CVideoEffectAttribute& effects, std::int64_t clipLengthMs) override;
    void SetTransitions(const CTimeLineZonePart* transitionTrack) override;
    void SetOverlayTitle(CSubtitleEffectPlay* title) override;
    void SetInset(const std::string& picturePath, const RECT& rect) override;
    void EnableInset() override;
    void DisableInset() override;
    void SetFlipVertical(bool flip) override;
    bool FlipVertical() const override;

    int Attach(QObject* notify, CFrameSurface* surface, const RECT& displayRect) override;
    void SetActiveArea(const CActiveArea* area) override { m_area = area; }
    void SetDisplayRect(const RECT& rect) override { m_composer.SetDisplayRect(rect); }
    void SetFrameRect(const RECT& rect) override { m_composer.SetFrameRect(rect); }
    void SetExclusionRect(const RECT& rect) override { m_composer.SetExclusionRect(rect); }
    bool ReadEvent(long* code, long* param1, long* param2) override;
    // May also be changed on an open player: its thread stops (or starts) and
    // the position stays where it was.
    void SetSteppedMode(bool stepped) override;
    int DecodeTo(std::int64_t positionMs) override;

    // The frame callback: draws one decoded frame at `sampleSeconds` from the
    // clip's start (composed on the timeline, plainly otherwise).
    void OnFrame(double sampleSeconds, CxImage& frame);

    // A sound file: one without a video stream (a cover picture does not
    // count). Only when the file cannot be read, the name decides: ".wav",
    // ".mp3", ".wma", ".rm" or ".mid" anywhere in it.
    static bool IsAudioFile(const std::string& path);

    bool AudioOnly() const { return m_audioOnly; }
    bool TimelineMode() const { return m_timelineMode; }
    int VideoWidth() const { return m_videoWidth; }
    int VideoHeight() const { return m_videoHeight; }
    const CFrameComposer& Composer() const { return m_composer; }

    struct Statistics {
        std::int64_t framesShown = 0;
        std::int64_t framesDropped = 0;
        double composeCpuSeconds = 0;   // thread CPU time spent in OnFrame
        double largestLagSeconds = 0;   // clock minus frame time, once shown
        double meanLagSeconds = 0;
    };
    Statistics GetStatistics() const;
    // Seek requests made since Open, and those carried out (a request
    // replaced before the thread took it is never carried out).
    std::int64_t SeeksRequested() const { return static_cast<std::int64_t>(m_seekRequests.load()); }
    std::int64_t SeeksDone() const { return m_seeksDone.load(); }
    // Seeks that decoded on from where the decoder stood, without going
    // back to a key frame.
    std::int64_t SeeksDecodedOn() const { return m_seeksDecodedOn.load(); }
    // Waits until every seek asked for is carried out (true), or the time is
    // up (false). For tests and measurements; the interface never waits.
    bool WaitForSeeks(int timeoutMs = 20000);

    // Sound goes to the sink at this rate, in stereo.
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

private:
    struct Frame {
        CxImage picture;
        double seconds = 0;
    };
    struct SoundChunk {
        std::vector<std::int16_t> samples;
        double seconds = 0;
        std::size_t offset = 0;  // frames already written
    };
    struct Segment {
        std::int64_t firstFrame = 0;  // sink frame index where this sound starts
        double seconds = 0;           // its media time
    };

    // Decoder side (m_mutex held).
    bool FetchOne(bool keepSound);
    void TakeSound(bool keep);
    // Decodes on until the first queued frame is the one whose time covers
    // `target` (or the last one, at the end), converting no frame before it.
    // With `fromLastPicture`, the decoder's last picture counts as a frame
    // before the target when nothing is queued (decoding on after a seek).
    void DecodeToFrame(double target, bool keepSound, bool fromLastPicture = false);
    // Whether decoding must go on to reach the frame (or sound) at `target`.
    bool NeedsMore(double target) const;
    void FeedSound();
    void Show(Frame& frame);
    void SeekLocked(double seconds, bool toKeyFrame);
    bool CanDecodeOnLocked(double target) const;
    void ClearQueuesLocked();
    void PostEvent(long code);
    void Run();
    void RunLoop();
    void StopThread();
    // Seek requests: recorded under m_wakeMutex, carried out by the thread.
    struct SeekRequest {
        double seconds = 0;
        bool toKeyFrame = false;
    };
    void RequestSeek(double seconds, bool toKeyFrame);
    bool TakeSeekRequest(SeekRequest& request);
    void FinishSeek();
    // A newer seek (or the end of the thread) waits: the work in hand stops.
    bool Interrupted() const { return m_seekPending.load() || m_quit.load(); }
    // Wakes the thread; it sleeps only while nothing woke it since `seen`.
    void Wake();
    std::uint64_t WakeCount();
    void Sleep(std::unique_lock<std::mutex>& lock, std::uint64_t seen, double seconds);

    // Clock side.
    double Clock() const;
    void ResetClock(double seconds, bool running);

    const std::string m_name;
    const AudioSinkChoice m_sinkChoice;
    const CActiveArea* m_area = nullptr;
    bool m_stepped = false;

    std::atomic<int> m_state{PlayerState::Closed};
    std::string m_path;
    bool m_audioOnly = false;
    bool m_timelineMode = false;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    int m_frameMs = 0;
    double m_framePeriod = 0;  // exact, from the stream's rational frame rate
    double m_duration = 0;
    CFrameComposer m_composer;

    // Decoding, queues and the thread.
    mutable std::mutex m_mutex;
    std::mutex m_wakeMutex;  // never held while decoding: requests do not wait for the thread
    std::condition_variable m_wake;
    std::uint64_t m_wakeCount = 0;
    std::optional<SeekRequest> m_pendingSeek;
    std::atomic<bool> m_seekPending{false};
    bool m_seekBusy = false;  // a request not yet carried out (m_wakeMutex)
    std::atomic<std::uint64_t> m_seekRequests{0};
    std::unique_ptr<CMediaDecoder> m_decoder;
    std::deque<Frame> m_frames;
    std::deque<SoundChunk> m_sound;
    double m_soundFrom = 0;  // sound before this media time is left out (after a seek)
    double m_lastSoundSeconds = -1;  // time of the last sound chunk decoded
    double m_soundEnd = -1;          // and of its end
    bool m_endOfFile = false;
    bool m_endPosted = false;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;

    // The clock.
    mutable std::mutex m_clockMutex;
    std::unique_ptr<IAudioSink> m_sink;
    std::deque<Segment> m_segments;
    std::int64_t m_writtenFrames = 0;
    bool m_clockRunning = false;
    mutable double m_anchorSeconds = 0;   // position at m_anchorTime
    mutable double m_anchorTime = 0;      // steady clock seconds
    mutable double m_lastClock = 0;

    // Events and statistics.
    mutable std::mutex m_eventMutex;
    QObject* m_notify = nullptr;
    std::atomic<CFrameSurface*> m_surface{nullptr};
    std::deque<long> m_events;
    std::atomic<std::int64_t> m_framesShown{0};
    std::atomic<std::int64_t> m_framesDropped{0};
    std::atomic<double> m_composeCpu{0};
    std::atomic<double> m_largestLag{0};
    std::atomic<double> m_totalLag{0};
    std::atomic<std::int64_t> m_lagCount{0};
    std::atomic<std::int64_t> m_seeksDone{0};
    std::atomic<std::int64_t> m_seeksDecodedOn{0};
};
