#pragma once
// What the preview window asks of one media player ("video1", "video3",
// "music1", "music3"). CDshowPlayer plays real files on the FFmpeg libraries;
// tests of the play clock hand in fakes whose position they set.
#include "model/VideoEffectAttribute.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

class CSubtitleEffectPlay;
class CTimeLineZonePart;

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

    // Areas of the playing window: the frame is composed at frameRect's size,
    // shown stretched into displayRect, and exclusionRect (empty = none) is
    // left untouched. Players that draw nothing ignore them.
    virtual void SetFrameRect(const RECT&) {}
    virtual void SetDisplayRect(const RECT&) {}
    virtual void SetExclusionRect(const RECT&) {}
    // One pending stream event (message 0x503): false when there is none.
    virtual bool ReadEvent(int& code, std::intptr_t& param1, std::intptr_t& param2)
    {
        code = 0;
        param1 = param2 = 0;
        return false;
    }
};

// Stream event codes read by ReadEvent.
namespace PlayerEvent {
constexpr int Complete = 1;
constexpr int UserAbort = 2;
}  // namespace PlayerEvent
