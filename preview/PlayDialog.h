#pragma once
// The preview window: shows the logo, one collection item or a preview of an
// effect or transition, the whole timeline, or a title being edited, as the
// shared active area says. Timeline play is the engine's (CTimelineEngine);
// the window owns the players, the caption, the layout and the modes, runs
// the engine's 80 ms clock and forwards to it.
//
// Everything timer-driven has a tick a test calls directly (OnTimer), the
// players come from a factory a test replaces with fakes, and messages the
// picture and title players post wait in a queue until DeliverPostedMessages.
// In the stepped mode no real timer runs: StepTo plays virtual time.
#include "preview/DialogPlayerBar.h"
#include "preview/MediaPlayer.h"
#include "preview/PlayerEvents.h"
#include "preview/PlayerMode.h"
#include "preview/PreviewInterfaces.h"
#include "preview/TimelineEngine.h"
#include "preview/TimerTable.h"
#include "render/PlayerHost.h"
#include "render/SubtitleEffectPlay.h"
#include "render/VideoEffectImagePlay.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMediaPart;
class CPlayDialog;
class CPlayingWnd;
class CTimeLineZone;

// Makes the player named "video1", "video3", "music1" or "music3"; the
// dialog attaches it to itself and its playing window.
using MediaPlayerFactory = std::function<std::unique_ptr<IMediaPlayer>(const std::string& name)>;

// The four players' names.
namespace PlayerName {
inline const std::string Video1 = "video1";
inline const std::string Video3 = "video3";
inline const std::string Music1 = "music1";
inline const std::string Music3 = "music3";
}  // namespace PlayerName

// What an item preview shows (previewKind).
namespace PreviewKind {
constexpr int MediaFile = 1;
constexpr int VideoEffect = 2;
constexpr int Transition = 3;
}  // namespace PreviewKind

// Timer ids of the preview window (5, 6, 7 are the players', render/PlayerHost.h).
constexpr int kPreviewAnimationTimerId = 1;
constexpr int kItemProgressTimerId = 2;
constexpr int kTimelineTimerId = 3;
constexpr int kPreviewAnimationMs = 100;
constexpr int kItemProgressMs = 200;
constexpr int kPreviewAnimationSteps = 24;
// The caption strip above the video area.
constexpr int kCaptionHeight = 20;

// The rectangle for video in r: below a 20-pixel caption strip, the largest
// rectangle of the movie's shape (aspectWidth:aspectHeight), centred, with
// black bars where the pane is taller or wider.
RECT FitVideoRect(RECT r, int aspectWidth = 4, int aspectHeight = 3);
// The movie's shape the save-movie wizard last chose ("aspect" of the group
// "savemovie" in "savemovie.ini" in the program's writable folder): 16:9, or
// 4:3 until it was chosen.
SIZE RememberedMovieAspect();
// videoRect moved inwards by a quarter of its width and height on each side.
RECT PipRectOf(const RECT& videoRect);

class CPlayDialog : public QWidget,
                    public IPreview,
                    public IPlayerBarCommands,
                    public CPlayerHost,
                    public ITimelineStage {
public:
    // An empty factory makes the real players.
    CPlayDialog(CActiveArea& activeArea, MediaPlayerFactory factory = {}, QWidget* parent = nullptr);
    ~CPlayDialog() override;

    void SetTimelineHost(IPreviewTimelineHost* host)
    {
        m_timelineHost = host;
        m_engine->SetTimelineHost(host);
    }
    void SetTitlePreviewSource(ITitlePreviewSource* source) { m_titleSource = source; }

    // IPreview.
    void ShowItem(const std::string& data, int a, int b) override;
    void PreviewTitle(const TitleAttributes& title) override;
    void LoadTimeline() override;
    void StartTimeline() override;
    void PauseTimeline() override;
    void StopTimeline() override;
    void SeekTimeline(float fraction) override;
    void SeekTimelineMs(std::int64_t ms) override;
    void StepTimelineFrame(int direction) override;
    bool IsTimelinePlaying() const override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int ProbeOpen(const std::string& path) override;
    std::int64_t ProbeDurationMs() override;
    void RedrawCaption() override;
    void EnableSeeking(bool enable) override;
    void ClearPreview() override;

    // The bar's other commands.
    void PreviousFrame() override;
    void NextFrame() override;
    void SeekTo(float fraction) override;
    // The timeline window's "Vertical rotate Frame " button.
    void ToggleFlip();

    // The timeline loaded from a copy the caller hands over (LoadTimeline
    // takes it from the timeline host).
    void LoadTimelineCopy(std::unique_ptr<CTimeLineZone> timeline);

    // Ticks and messages, as the message loop delivers them.
    void OnTimer(int id);
    void ComposeTick() { m_engine->Tick(); }
    void DeliverPostedMessages();
    // Message 0x503 from the player of that name.
    void OnGraphEvent(const std::string& playerName);

    // Stepped mode (set before anything plays): no real timer runs and the
    // players decode synchronously. StepTo fires every tick due up to `ms` of
    // virtual time; before each, every running player decodes up to where
    // that much time has taken it.
    void SetStepped(bool stepped);
    void StepTo(std::int64_t ms);

    // CPlayerHost: the playing window's surface.
    void PostPlayerMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;
    QImage& AcquireSurface() override;
    void ReleaseSurface() override;

    // Layout for a dialog of cx x cy (also done on every resize).
    void LayOut(int cx, int cy);

    // Whether the bar's slider and Pause may be enabled now: for a video or
    // audio file in an item preview, and in every mode but the item preview
    // and the start (the main window asks after each change of mode).
    bool SeekingAllowed() const;

    // What the window shows and knows, for the windows around it and tests.
    int TimelineStateValue() const { return m_engine->State(); }
    std::int64_t PlayPosition() const { return m_engine->PlayPosition(); }
    std::int64_t TimelineLength() const { return m_engine->Length(); }
    // 0 Video, 1 picture-in-picture, 2 Music/Audio, 3 second music, 4 Title Overlay.
    int TrackCursor(int track) const { return m_engine->TrackCursor(track); }
    CTimelineEngine& Engine() const { return *m_engine; }
    const std::string& StillPath() const { return m_stillPath; }
    const std::string& SecondSamplePath() const { return m_secondSamplePath; }
    const std::string& PreviewMediaPath() const { return m_previewMediaPath; }
    const std::string& PipPicturePath() const { return m_engine->PipPicturePath(); }
    int PreviewKindValue() const { return m_previewKind; }
    int PreviewItem() const { return m_previewItem; }
    int PreviewStep() const { return m_previewStep; }
    std::u16string CaptionText() const;
    RECT WindowRect() const override;
    RECT VideoRect() const override { return FitVideoRect(WindowRect(), m_aspect.cx, m_aspect.cy); }
    // The movie's shape the video area keeps (read again at each timeline load).
    void SetMovieAspect(SIZE aspect);
    RECT PipRect() const override { return PipRectOf(VideoRect()); }
    const CTimerTable& Timers() const { return m_timers; }
    IMediaPlayer& Player(const std::string& name) const;
    CVideoEffectImagePlay& PicturePlayer() { return m_picturePlayer; }
    CSubtitleEffectPlay& TitleClipPlayer() { return m_titleClipPlayer; }
    CSubtitleEffectPlay& OverlayTitlePlayer() { return m_overlayTitlePlayer; }
    CPlayingWnd& PlayingWindow() const { return *m_playingWindow; }
    CDialogPlayerBar& PlayerBar() const { return *m_playerBar; }
    // The transitions as the picture and title players see them.
    const std::vector<PassOnTimeline>& PassesForPlayers() const { return m_engine->Passes(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // ITimelineStage.
    CPlayerHost* PlayerHostForTitles() override { return this; }
    void RepaintStage() override { Repaint(); }
    std::string& StagedStillPath() override { return m_stillPath; }

    // The one way out of timeline play and of any item or title preview, so
    // that whatever starts next starts cleanly.
    void StopAll();
    // The bar and the timeline window's cursor at the play position.
    void ShowTimelineProgress();
    // Stopped on the timeline: the bar shows where the play position is and
    // the length of the timeline as it is now.
    void ShowStoppedTimeline();
    // Moves the copy loaded to `ms` (playing, it plays on from there).
    void SeekLoaded(std::int64_t ms);
    // Whether anything plays that Pause would pause; the bar's Pause follows.
    bool SomethingPlays() const;
    void RefreshPause();
    void PaintCaption();
    void TimelineTimerTick();
    void ProgressTimerTick();
    void AnimationTimerTick();
    void HandlePlayerMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam);
    // Stepped mode: the running players decode up to virtual time `now`.
    void BringPlayersTo(std::int64_t now);
    void PlayItemPreview();
    void Repaint();
    void DrawCaption(QImage& surface) const;
    void DrawPicture(QImage& surface, const std::string& path, const RECT& r) const;

    CActiveArea& m_activeArea;
    CPlayingWnd* m_playingWindow = nullptr;
    CDialogPlayerBar* m_playerBar = nullptr;
    // Before the players: their destructors still post to us.
    CTimerTable m_timers;
    std::deque<std::array<std::intptr_t, 3>> m_posted;
    bool m_deliveryQueued = false;

    CVideoEffectImagePlay m_picturePlayer;
    CSubtitleEffectPlay m_titleClipPlayer;
    CSubtitleEffectPlay m_overlayTitlePlayer;
    std::string m_stillPath;
    std::string m_secondSamplePath;
    std::string m_previewMediaPath;
    int m_previewKind = 0;
    int m_previewItem = 0;
    int m_previewStep = 0;
    std::unique_ptr<IMediaPlayer> m_video1;
    std::unique_ptr<IMediaPlayer> m_video3;
    std::unique_ptr<IMediaPlayer> m_music1;
    std::unique_ptr<IMediaPlayer> m_music3;
    std::unique_ptr<CTimelineEngine> m_engine;
    std::int64_t m_probeDurationMs = 0;
    SIZE m_aspect{4, 3};

    std::array<std::int64_t, 4> m_playerClock{};  // virtual time each player was last brought to
    IPreviewTimelineHost* m_timelineHost = nullptr;
    ITitlePreviewSource* m_titleSource = nullptr;
};
