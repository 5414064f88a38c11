#pragma once
// What a video player draws over each decoded frame on the timeline: the
// vertical flip, the clip's effect windows, the transition from the clip
// before, the centred picture-in-picture inset and the overlay title, all
// composed into the playing window's surface. In other modes (and with an
// empty frame rectangle) the frame is drawn plainly into the display
// rectangle.
//
// The composer works only on what it was handed: the effect list, the
// transitions and the overlay title are copied when they are set, so the
// interface thread can edit or reopen the originals while frames are drawn.
// One mutex guards these copies and is held for the whole of a frame.
#include "platform/CxImage.h"
#include "platform/WinTypes.h"
#include "render/SubtitleEffect.h"
#include "render/VideoEffect.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CFrameSurface;
class CDC;
class CSnapshotWriter;

// A transition item of the Transition track as the video player needs it:
// its start, its catalogue row, and picture A: the clip before the junction
// (a picture file, a video's last-frame snapshot, or a title's colour).
struct PreviewPass {
    std::int64_t startMs = 0;
    int transitionIndex = 0;
    int clipBeforeKind = 0;      // MediaKind of the clip before; 0 when the item is not linked
    std::string picturePath;     // kind 1: its file; kind 2: its snapshot in "videothumb"
    COLORREF colour = 0;         // kind 6: the title's background colour
};

class CVideoPassMediaPart;
// A transition item as the players draw it; A from its clip before (every
// player that draws transitions takes it from here).
PreviewPass PreviewPassOf(const CVideoPassMediaPart& item);

// An overlay title as drawn over a frame: the settings of its player.
struct OverlayTitleCopy {
    std::u16string text;
    int kind = 1;
    int animation = 0;
    TitleLook look;
    std::int64_t clipStart = 0;
    int lengthMs = 0;
    // Where the title lies: the playing window's area and the video area in
    // it. A player drawing plainly into a part of the window (the inset
    // video) draws the part of the title over it from these.
    RECT frameRect{};
    RECT pictureRect{};
};

class CFrameComposer {
public:
    // Open: the clip, where it starts on the timeline, its frame size and
    // frame period (0 when unknown: the first positive time stamp gives it).
    // Clears the effects, the overlay title and the transition counter.
    void Reset(const std::string& path, std::int64_t timelineOffsetMs, int videoWidth, int videoHeight,
               int frameMs, bool timelineMode);

    void SetDisplayRect(const RECT& r);
    void SetFrameRect(const RECT& r);
    void SetExclusionRect(const RECT& r);
    void SetEffects(const std::vector<int>& effects, std::int64_t clipLengthMs);
    void SetTransitions(std::vector<PreviewPass> passes);
    void SetOverlayTitle(std::optional<OverlayTitleCopy> title);
    // Loads the inset picture fitted into half the frame size (its own
    // proportions, black bars). It shows only after EnableInset.
    void SetInset(const std::string& picturePath);
    void EnableInset();
    void DisableInset();
    void SetFlipVertical(bool flip);
    bool FlipVertical() const;

    // The frame callback: `frame` is the decoded picture (bottom-up B, G, R)
    // at `sampleSeconds` from the clip's start; it may be changed in place.
    void OnFrame(double sampleSeconds, CxImage& frame, CFrameSurface* surface);

    int FramesPerSecond() const;
    int FrameMs() const;
    int PassCounter() const;
    std::vector<EffectWindow> Windows() const;
    std::int64_t ClipLength() const;

    // Effect windows of a video clip: 0, 1, 5, 6 the last second (12 steps),
    // 2, 3 the first second (12 steps), 4 and 8 none, every other effect the
    // whole clip (-1 steps, made clipLength div frameMs at the first frame).
    static std::vector<EffectWindow> BuildWindows(const std::vector<int>& effects, std::int64_t clipLengthMs);
    // The snapshot of a clip's last frame: writable folder + "/videothumb/" +
    // the file name (extension kept) + ".bmp".
    static std::string VideoThumbPath(const std::string& clipPath);
    // Writes the picture as a 24-bit BMP through a temporary file renamed
    // over the target, so a reader never sees half a picture.
    static bool WriteBitmapFile(const CxImage& picture, const std::string& path);

    // Where the last-frame snapshots go (not owned; the shared writer unless
    // set). They are written on the writer's thread, not in OnFrame.
    void SetSnapshotWriter(CSnapshotWriter* writer);
    // Waits until the snapshots handed over so far are on disk. Reset does
    // too, so the clip after sees its transition's picture whole.
    void FlushSnapshots() const;

private:
    void FinaliseWindows();
    void ApplyEffectWindows(double sampleSeconds, CxImage& frame);
    void PasteInset(CxImage& frame) const;
    void ApplyExclusion(CDC& dc) const;
    bool DrawTransition(std::int64_t now, CxImage& frame, CFrameSurface* surface);
    void DrawPlain(const CxImage& frame, CFrameSurface* surface, double sampleSeconds);
    // The overlay title at timeline time `now`, when it shows then.
    void DrawOverlayTitle(CDC& dc, std::int64_t now, const RECT& frameRect, const RECT& pictureRect) const;
    // Where the frame lies in the display rectangle, fitted to its shape.
    RECT FittedRect(const CxImage& frame) const;
    // Draws the frame into the display rectangle, fitted to its shape.
    void DrawFitted(class CDC& dc, const CxImage& frame) const;

    mutable std::mutex m_lock;
    std::string m_path;
    std::int64_t m_timelineOffset = 0;
    bool m_timelineMode = false;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    RECT m_displayRect{};
    RECT m_frameRect{};
    RECT m_exclusionRect{};
    int m_passCounter = 0;
    int m_framesPerSecond = 0;
    int m_frameMs = 0;
    bool m_awaitingFirstFrame = true;
    std::int64_t m_clipLength = 0;
    std::vector<EffectWindow> m_windows;
    std::vector<PreviewPass> m_passes;
    std::optional<OverlayTitleCopy> m_overlayTitle;
    CxImage m_inset;
    bool m_insetActive = false;
    bool m_flipVertical = false;
    CSnapshotWriter* m_snapshots = nullptr;
};
