#pragma once
// How the preview meets the windows around it. The preview (CPlayDialog)
// implements IPreview; the windows that call it (collection, browsers, titles
// editor, timeline window, editing surface, main window) hold an IPreview, so
// each can be tested with a fake. What the preview calls in the timeline
// windows goes through IPreviewTimelineHost and ITitlePreviewSource.
#include "model/TitleAttributes.h"

#include <cstdint>
#include <memory>
#include <string>

class CTimeLineZone;

// Implemented by the timeline window and the editing surface.
class IPreviewTimelineHost {
public:
    virtual ~IPreviewTimelineHost() = default;
    // A copy of the timeline for playback (CopyTimeline): the preview owns
    // it, so editing the timeline while it plays never touches what plays.
    virtual std::unique_ptr<CTimeLineZone> TrackItemsForPlayback() = 0;
    // Called on the interface thread while the timeline plays.
    virtual void SetPlayCursorMs(std::int64_t ms) = 0;
    // Message 0x605: whether the main video now plays (enables "Vertical
    // rotate Frame ").
    virtual void SetMainVideoPlaying(bool playing) = 0;
};

// Implemented by the titles editor: Play in title mode while the title player
// is idle runs the editor's Preview command again.
class ITitlePreviewSource {
public:
    virtual ~ITitlePreviewSource() = default;
    virtual void PreviewAgain() = 0;
};

// Which window asks for an item preview (ShowItem's b).
namespace PreviewSource {
constexpr int Collection = 0;
constexpr int Navigator = 1;
constexpr int EffectBrowser = 2;
constexpr int TransitionBrowser = 3;
}  // namespace PreviewSource

class IPreview {
public:
    virtual ~IPreview() = default;

    // Item preview (mode 2): for the collection and navigator `data` is the
    // media path and `a` its MediaKind; for the browsers `data` is the path
    // of the sample picture the animation starts from and `a` the effect's
    // or transition's identifier + 1.
    virtual void ShowItem(const std::string& data, int a, int b) = 0;
    // Title preview (mode 5).
    virtual void PreviewTitle(const TitleAttributes& title) = 0;

    // Timeline play (mode 3).
    virtual void LoadTimeline() = 0;
    virtual void StartTimeline() = 0;
    virtual void PauseTimeline() = 0;
    virtual void StopTimeline() = 0;
    virtual void SeekTimeline(float fraction) = 0;
    // Moves the timeline's play position to `ms` of the copy that plays. While
    // the timeline is stopped or paused (or another preview shows), the
    // timeline as it is now is loaded afresh and left paused there, its
    // picture at that time shown, and Play goes on from it.
    virtual void SeekTimelineMs(std::int64_t ms) = 0;
    // One frame back (-1) or forward (+1) while the timeline does not play.
    virtual void StepTimelineFrame(int direction) = 0;
    virtual bool IsTimelinePlaying() const = 0;

    // The player bar's commands, as its buttons give them.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;

    // Media import: opens the file in the main player (1 or 0), then its
    // length in ms.
    virtual int ProbeOpen(const std::string& path) = 0;
    virtual std::int64_t ProbeDurationMs() = 0;

    // The main window, after a change of mode.
    virtual void RedrawCaption() = 0;
    virtual void EnableSeeking(bool enable) = 0;

    // A new or another project: everything stops, the copy that played goes,
    // and the preview shows what it shows at start (nothing of the project
    // before stays on screen).
    virtual void ClearPreview() = 0;
};
