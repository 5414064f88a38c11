#pragma once
// The preview window: shows the logo, one collection item or a preview of an
// effect or transition, the whole timeline, or a title being edited, as the
// shared active area says. Timeline play is a clock of 80 ms ticks: each
// played track proposes a position, the largest wins; tracks played by a
// media player propose the player's real position, so video and sound pace
// the clock.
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

namespace TimelineState {
constexpr int Playing = 1;
constexpr int Paused = 2;
constexpr int Stopped = 3;
}  // namespace TimelineState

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
constexpr int kTimelineTickMs = 80;
constexpr int kPreviewAnimationSteps = 24;
// The caption strip above the video area.
constexpr int kCaptionHeight = 20;

// The largest rectangle for video in r: a 20-pixel caption strip at the top
// and a 4:3 area below it (full width when r is taller than 4:3).
RECT FitVideoRect(RECT r);
// videoRect moved inwards by a quarter of its width and height on each side.
RECT PipRectOf(const RECT& videoRect);

class CPlayDialog : public QWidget, public IPreview, public IPlayerBarCommands, public CPlayerHost {
public:
    // An empty factory makes the real players.
    CPlayDialog(CActiveArea& activeArea, MediaPlayerFactory factory = {}, QWidget* parent = nullptr);
    ~CPlayDialog() override;

    void SetTimelineHost(IPreviewTimelineHost* host) { m_timelineHost = host; }
    void SetTitlePreviewSource(ITitlePreviewSource* source) { m_titleSource = source; }

    // IPreview.
    void ShowItem(const std::string& data, int a, int b) override;
    void PreviewTitle(const TitleAttributes& title) override;
    void LoadTimeline() override;
    void StartTimeline() override;
    void PauseTimeline() override;
    void StopTimeline() override;
    void SeekTimeline(float fraction) override;
    bool IsTimelinePlaying() const override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int ProbeOpen(const std::string& path) override;
    std::int64_t ProbeDurationMs() override;
    void RedrawCaption() override;
    void EnableSeeking(bool enable) override;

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
    void ComposeTick();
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
    int TimelineStateValue() const { return m_timelineState; }
    std::int64_t PlayPosition() const { return m_playPosition; }
    std::int64_t TimelineLength() const { return m_timelineLength; }
    // 0 Video, 1 picture-in-picture, 2 Music/Audio, 3 second music, 4 Title Overlay.
    int TrackCursor(int track) const { return m_trackCursor[static_cast<std::size_t>(track)]; }
    const std::string& StillPath() const { return m_stillPath; }
    const std::string& SecondSamplePath() const { return m_secondSamplePath; }
    const std::string& PreviewMediaPath() const { return m_previewMediaPath; }
    const std::string& PipPicturePath() const { return m_pipPicturePath; }
    int PreviewKindValue() const { return m_previewKind; }
    int PreviewItem() const { return m_previewItem; }
    int PreviewStep() const { return m_previewStep; }
    std::u16string CaptionText() const;
    RECT WindowRect() const;
    RECT VideoRect() const { return FitVideoRect(WindowRect()); }
    RECT PipRect() const { return PipRectOf(VideoRect()); }
    const CTimerTable& Timers() const { return m_timers; }
    IMediaPlayer& Player(const std::string& name) const;
    CVideoEffectImagePlay& PicturePlayer() { return m_picturePlayer; }
    CSubtitleEffectPlay& TitleClipPlayer() { return m_titleClipPlayer; }
    CSubtitleEffectPlay& OverlayTitlePlayer() { return m_overlayTitlePlayer; }
    CPlayingWnd& PlayingWindow() const { return *m_playingWindow; }
    CDialogPlayerBar& PlayerBar() const { return *m_playerBar; }
    // The transitions as the picture and title players see them.
    const std::vector<PassOnTimeline>& PassesForPlayers() const { return m_passes; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    using Items = std::vector<CMediaPart*>;
    enum Track { VideoTrack = 0, PipTrack = 1, MusicTrack = 2, Music2Track = 3, TitleTrack = 4 };

    // One track's part of a tick: false when the track is done, else the
    // proposal (0 unless set).
    bool VideoTrackTick(std::int64_t pos, std::int64_t& proposal);
    bool PipTrackTick(std::int64_t pos, std::int64_t& proposal);
    bool TitleTrackTick(std::int64_t pos, std::int64_t& proposal);
    // A music track's file position 0 lies at `anchor` on the timeline: the
    // item's start, or the time the first item's file was started again.
    struct MusicTrackPlay {
        std::int64_t anchor = 0;
        bool firstItemStarted = false;
    };
    bool MusicTrackTick(const Items& items, int& cursor, IMediaPlayer& player, MusicTrackPlay& play,
                        std::int64_t pos, std::int64_t& proposal);
    // Starts the Video-track item at the cursor; returns its proposal.
    std::int64_t StartVideoItem(CMediaPart& item, std::int64_t clipStart, std::int64_t pos);
    void StartPipItem(CMediaPart& item);
    void OpenOverlayTitle(CMediaPart& item);
    void OpenTitleClip(CMediaPart& item, std::int64_t clipStart);
    void SetExclusionRects();
    void ClearPipPicture();
    void HandOverPipPicture();
    // s(c) + trunc(position x 1000).
    static std::int64_t ProposalFrom(const CMediaPart& item, const IMediaPlayer& player);
    void ResetTimelineCursors();
    std::int64_t ComputeTimelineLength() const;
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
    // The title players' arguments for a title's settings.
    static TitleOpenArgs MakeTitleArgs(CPlayerHost* host, const TitleAttributes& title, const RECT& window,
                                       const RECT& videoRect, std::vector<int> effects, std::int64_t clipStart,
                                       int placement);

    CActiveArea& m_activeArea;
    CPlayingWnd* m_playingWindow = nullptr;
    CDialogPlayerBar* m_playerBar = nullptr;
    // Before the players: their destructors still post to us.
    CTimerTable m_timers;
    std::deque<std::array<std::intptr_t, 3>> m_posted;
    bool m_deliveryQueued = false;

    std::unique_ptr<CTimeLineZone> m_timeline;  // the copy that plays
    Items m_videoItems;
    Items m_transitionItems;
    Items m_pipItems;
    Items m_musicItems;
    Items m_music2Items;
    Items m_titleItems;
    std::vector<PassOnTimeline> m_passes;
    int m_timelineState = TimelineState::Stopped;
    RECT m_pipRectInVideo{};
    CVideoEffectImagePlay m_picturePlayer;
    CSubtitleEffectPlay m_titleClipPlayer;
    CSubtitleEffectPlay m_overlayTitlePlayer;
    std::string m_stillPath;
    std::string m_secondSamplePath;
    std::string m_previewMediaPath;
    std::string m_pipPicturePath;
    int m_previewKind = 0;
    int m_previewItem = 0;
    int m_previewStep = 0;
    std::unique_ptr<IMediaPlayer> m_video1;
    std::unique_ptr<IMediaPlayer> m_video3;
    std::unique_ptr<IMediaPlayer> m_music1;
    std::unique_ptr<IMediaPlayer> m_music3;
    std::array<int, 5> m_trackCursor{0, 0, 0, 0, -1};
    std::array<MusicTrackPlay, 2> m_musicPlay{};
    std::int64_t m_playPosition = 0;
    std::int64_t m_timelineLength = 0;

    std::array<std::int64_t, 4> m_playerClock{};  // virtual time each player was last brought to
    IPreviewTimelineHost* m_timelineHost = nullptr;
    ITitlePreviewSource* m_titleSource = nullptr;
};
