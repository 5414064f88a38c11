#pragma once
// What the preview window asks of one media player ("video1", "video3",
// "music1", "music3"). CDshowPlayer plays real files on the FFmpeg libraries;
// tests of the play clock hand in fakes whose position they set.
#include "model/VideoEffectAttribute.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

class CActiveArea;
class CFrameSurface;
class CSubtitleEffectPlay;
class CTimeLineZonePart;
class QObject;

namespace PlayerState {
constexpr int Opened = 0;
constexpr int Running = 1;
constexpr int Paused = 2;
constexpr int Stopped = 3;
constexpr int Closed = 4;
}  // namespace PlayerState

class IMediaPlayer {
public:
    virtual ~IMediaPlayer() = default;

    virtual const std::string& Name() const = 0;
    // 1 success, 0 failure (nothing plays, nothing is reported).
    virtual int Open(const std::string& path, std::int64_t timelineOffsetMs) = 0;
    virtual int Close() = 0;
    virtual int Play() = 0;
    virtual int Pause() = 0;
    virtual int Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual int State() const = 0;
    virtual int StepForward() = 0;
    virtual int StepBack() = 0;
    virtual void SeekFraction(float fraction) = 0;
    virtual void SeekMs(std::int64_t ms) = 0;
    virtual double DurationSeconds() const = 0;
    virtual double PositionSeconds() const = 0;
    // One frame's time from the video stream's frame rate; 0 when unknown.
    virtual double FramePeriodSeconds() const { return 0.0; }
    // Position and duration in ms; the fraction played (0 when unknown).
    virtual float GetProgress(std::int64_t* positionMs, std::int64_t* durationMs) const = 0;

    // Timeline mode: what OnFrame draws over the clip. The player keeps its
    // own copies (or the caller keeps the pointee alive and unchanged while
    // the player runs), so the interface thread never races the frame thread.
    virtual void SetEffects(const CVideoEffectAttribute& effects, std::int64_t clipLengthMs) = 0;
    virtual void SetTransitions(const CTimeLineZonePart* transitionTrack) = 0;
    virtual void SetOverlayTitle(CSubtitleEffectPlay* title) = 0;
    virtual void SetInset(const std::string& picturePath, const RECT& rect) = 0;
    virtual void EnableInset() = 0;
    virtual void DisableInset() = 0;
    virtual void SetFlipVertical(bool flip) = 0;
    virtual bool FlipVertical() const = 0;

    // Where the player reports and draws. Graph events go to `notify` as a
    // CGraphEvent (type kMsgGraphEvent, preview/PlayerEvents.h); frames go to
    // `surface` (the playing window's) inside `displayRect`. 1 when attached.
    virtual int Attach(QObject* notify, CFrameSurface* surface, const RECT& displayRect)
    {
        (void)notify, (void)surface, (void)displayRect;
        return 0;
    }
    // The shared active area: its mode at Open chooses timeline composition
    // (PlayerMode::Timeline) or plain drawing. Without one, plain drawing.
    virtual void SetActiveArea(const CActiveArea* area) { (void)area; }
    // Rectangles of the playing window: the frame is stretched into the display
    // rectangle; the frame rectangle's size is the area a timeline frame is
    // composed in (empty: the frame is drawn plainly into the display
    // rectangle, as the picture-in-picture player does); nothing is drawn in
    // the exclusion rectangle (empty: none).
    virtual void SetDisplayRect(const RECT& rect) { (void)rect; }
    virtual void SetFrameRect(const RECT& rect) { (void)rect; }
    virtual void SetExclusionRect(const RECT& rect) { (void)rect; }
    // Takes the oldest graph event (1 end of stream, 2 aborted); false when
    // there is none. The host reads one per CGraphEvent it receives.
    virtual bool ReadEvent(long* code, long* param1, long* param2)
    {
        (void)code, (void)param1, (void)param2;
        return false;
    }
    // Stepped mode, for tests and reproducible runs: no thread and no pacing
    // (it may be changed on an open player; the position stays). Play and
    // Pause only change the state. DecodeTo(ms) decodes synchronously up to
    // media time `ms` (from the file's start), composes and shows the frame
    // whose time covers it, and makes `ms` the position (at most the
    // duration). Past the end it posts the end of stream once and returns 0.
    virtual void SetSteppedMode(bool stepped) { (void)stepped; }
    virtual int DecodeTo(std::int64_t positionMs)
    {
        (void)positionMs;
        return 0;
    }
};
