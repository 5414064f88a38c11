#pragma once
// The picture-clip player: shows a still picture clip in its host window at
// 12.5 frames per second (a tick every 80 ms), with the clip's effects, and
// hands the frame to the transition renderer while a transition runs. The
// title player derives from it.
#include "platform/CxImage.h"
#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"
#include "render/PlayerHost.h"
#include "render/VideoEffect.h"

#include <cstdint>
#include <string>
#include <vector>

// A transition item of the timeline as the players see it: its start, its
// catalogue identifier and the clip before it (kind 0 when it has none).
struct PassOnTimeline {
    std::int64_t startMs = 0;
    int transitionIndex = 0;
    int clipBeforeKind = 0;  // media kind of the clip before; 0: none
    std::string clipBeforePath;
    // A, what the transition starts from: the clip before's picture file (a
    // video's last-frame picture), or for a title its background colour.
    // Without a readable picture, what the window shows.
    std::string pictureA;
    COLORREF colourA = 0;
};

class CVideoEffectImagePlay {
public:
    enum State { Playing = 1, Paused = 2, Stopped = 3 };

    CVideoEffectImagePlay() = default;
    virtual ~CVideoEffectImagePlay();
    CVideoEffectImagePlay(const CVideoEffectImagePlay&) = delete;
    CVideoEffectImagePlay& operator=(const CVideoEffectImagePlay&) = delete;

    // Stops, then takes the clip: the picture file (".jpg", ".jpeg", ".png",
    // ".bmp"; any other extension loads nothing), the areas of the host, the
    // effect identifiers, the length in ms and the start on the timeline.
    virtual void Open(CPlayerHost* host, const std::string& path, const RECT& frameRect, const RECT& pictureRect,
                      const std::vector<int>& effects, int lengthMs, std::int64_t clipStart);
    // One timer event: 80 ms on; past the end the player stops, else it draws.
    virtual void Tick();
    // Draws the frame at the current elapsed time into the host's surface.
    virtual void DrawFrame();
    // The title player draws itself over another clip's frame for timeline time t.
    virtual void DrawOverlayAt(CDC& dc, std::int64_t timelineMs);

    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return m_state == Playing; }
    int GetState() const { return m_state; }
    void StepForward();
    void StepBack();

    // The Transition track's items, not owned; null for none.
    void SetTransitions(const std::vector<PassOnTimeline>* transitions) { m_transitions = transitions; }
    void SetPictureRect(const RECT& r) { m_pictureRect = r; }
    void SetExclusionRect(const RECT& r) { m_exclusionRect = r; }
    // A title drawn over every frame; not owned.
    void SetOverlayTitle(CVideoEffectImagePlay* title) { m_overlayTitle = title; }
    void SetInset(const RECT& r, const std::string& path)
    {
        m_insetRect = r;
        m_insetPath = path;
    }
    void SetElapsed(int elapsedMs) { m_elapsed = elapsedMs; }

    int Elapsed() const { return m_elapsed; }
    int Length() const { return m_length; }
    std::int64_t ClipStart() const { return m_clipStart; }
    // The window area it draws in, and the video area inside it.
    const RECT& FrameRect() const { return m_frameRect; }
    const RECT& PictureRect() const { return m_pictureRect; }
    const std::vector<EffectWindow>& Windows() const { return m_windows; }
    const std::vector<int>& StaticEffects() const { return m_staticEffects; }
    const CxImage& Picture() const { return m_picture; }
    int PassCounter() const { return m_passCounter; }

protected:
    virtual void RequestTicks();
    virtual void StopTicks();
    // Posts to the host when there is one.
    void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam);
    // The window rules of the players (12 steps a second, 80 ms a frame).
    void BuildWindows(const std::vector<int>& effects, int lengthMs);
    // Step 3 of a frame: every window due at the elapsed time counts one more
    // frame and applies its effect to `copy`.
    void ApplyDueEffects(CxImage& copy);
    // Clips dc to everything but the exclusion rectangle, when it has a width.
    void ApplyExclusion(CDC& dc) const;
    // Loads the picture by the extension rule and applies the static effects.
    void LoadPicture();

    std::string m_path;
    int m_length = 0;
    int m_elapsed = 0;
    int m_state = Stopped;
    std::vector<EffectWindow> m_windows;
    CPlayerHost* m_host = nullptr;
    RECT m_frameRect{};
    RECT m_pictureRect{};
    RECT m_exclusionRect{};
    RECT m_insetRect{};
    std::vector<int> m_staticEffects;
    CxImage m_picture;
    const std::vector<PassOnTimeline>* m_transitions = nullptr;
    std::int64_t m_clipStart = 0;
    int m_passCounter = 0;
    int m_passSteps = 12;
    std::string m_insetPath;
    CVideoEffectImagePlay* m_overlayTitle = nullptr;
};

// The picture player's frame rate and frame period.
constexpr int kPicturePlayerFramesPerSecond = 12;

// The picture format that a clip's file name asks for: "jpg"/"jpeg", "png",
// "bmp" (after the last '.', any case); CXIMAGE_FORMAT_UNKNOWN otherwise.
int PictureFormatFromExtension(const std::string& path);
