/*
 * Runs the preview window: it lays out the playing window above the player bar, makes the four
 * media players through the factory, and hands them to a timeline engine together with the picture
 * and title players. Commands from the bar and the main window are routed by the active area's
 * mode: item preview, timeline, title or start. Messages the players post wait in a queue and are
 * handled in order, either from a queued Qt call or, in stepped mode, right after each timer tick.
 * Stepped mode replaces real time: StepTo fires due ticks and brings every running player up to
 * each tick's virtual time.
 */
#include "preview/PlayDialog.h"

#include "model/MediaPart.h"
#include "model/SubTitleMediaPart.h"
#include "model/TimeLineZone.h"
#include "model/VideoPassMediaPart.h"
#include "platform/ProgramFolder.h"
#include "preview/MediaDecoder.h"
#include "preview/PlayingWnd.h"
#include "preview/PreviewPlayers.h"
#include "render/AngleTables.h"
#include "render/FrameFit.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QSettings>

#include <algorithm>
#include <cmath>

RECT FitVideoRect(RECT r, int aspectWidth, int aspectHeight)
{
    // Fit and offsets are measured inside the area below the caption, so FitShape gets the height
    // minus the caption.
    const int width = r.Width();
    const int height = r.Height() - kCaptionHeight;
    // No room left: an empty rectangle just below the caption whose bottom never lies above its
    // top, so FitShape is never asked to fit into nothing.
    if (width <= 0 || height <= 0)
        return {r.left, r.top + kCaptionHeight, r.right, std::max(r.top + kCaptionHeight, r.bottom)};
    const FitRect fit = FitShape(aspectWidth, aspectHeight, width, height);
    const int top = r.top + kCaptionHeight;
    return {r.left + fit.x, top + fit.y, r.left + fit.x + fit.width, top + fit.y + fit.height};
}

SIZE RememberedMovieAspect()
{
    QSettings settings(QString::fromStdString(ProgramFolder::WritableFile("savemovie.ini")), QSettings::IniFormat);
    // Only the exact text "16:9" chooses wide; a missing file, group or key, or any other value,
    // gives 4:3.
    if (settings.value(QStringLiteral("savemovie/aspect")).toString() == QLatin1String("16:9"))
        return {16, 9};
    return {4, 3};
}

RECT PipRectOf(const RECT& videoRect)
{
    // Integer halves then quarters: a 400x300 video rectangle at (0,20) gives dx 100 and dy 75, so
    // the result is (100,95)-(300,245), half the size and centred.
    const int dx = (videoRect.Width() / 2) / 2;
    const int dy = (videoRect.Height() / 2) / 2;
    return {videoRect.left + dx, videoRect.top + dy, videoRect.right - dx, videoRect.bottom - dy};
}

CPlayDialog::CPlayDialog(CActiveArea& activeArea, MediaPlayerFactory factory, QWidget* parent)
    : QWidget(parent), m_activeArea(activeArea), m_timers([this](int id) {
          // Each timer fire goes to OnTimer. In stepped mode no queued delivery is ever scheduled,
          // so messages posted during the tick are handled here.
          OnTimer(id);
          if (m_timers.Stepped())
              DeliverPostedMessages();
      })
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_playingWindow = new CPlayingWnd(this);
    m_playerBar = new CDialogPlayerBar(this, this);

    // The logo shown at start; ClearPreview restores the same path.
    m_stillPath = ProgramFolder::DataFile("logo.2.dll");
    m_secondSamplePath = ProgramFolder::DataFile("sample2.dll");
    angles::FillAngleTables();

    if (!factory)
        factory = RealPlayerFactory();
    m_video1 = factory(PlayerName::Video1);
    m_video3 = factory(PlayerName::Video3);
    m_music1 = factory(PlayerName::Music1);
    m_music3 = factory(PlayerName::Music3);
    // Display rectangles stay empty until LayOut sets them; an empty exclusion rectangle means
    // nothing is left out.
    for (IMediaPlayer* player : {m_video1.get(), m_video3.get(), m_music1.get(), m_music3.get()}) {
        player->Attach(this, &m_playingWindow->Surface(), {});
        player->SetActiveArea(&m_activeArea);
        player->SetExclusionRect({});
    }
    // The engine keeps references to all seven players and to this window as its stage, so it must
    // be destroyed before any of them.
    m_engine = std::make_unique<CTimelineEngine>(
        TimelinePlayers{*m_video1, *m_video3, *m_music1, *m_music3, m_picturePlayer, m_titleClipPlayer,
                        m_overlayTitlePlayer},
        *this);
    m_aspect = RememberedMovieAspect();
    // Seeking stays off until a mode that allows it is chosen.
    EnableSeeking(false);
}

void CPlayDialog::SetMovieAspect(SIZE aspect)
{
    // A non-positive shape is ignored, and so is an unchanged one, so no layout or repaint happens
    // for nothing.
    if (aspect.cx <= 0 || aspect.cy <= 0 || (aspect.cx == m_aspect.cx && aspect.cy == m_aspect.cy))
        return;
    m_aspect = aspect;
    LayOut(width(), height());
}

CPlayDialog::~CPlayDialog()
{
    // Timers first, so no tick reaches the engine or players while they are being torn down.
    m_timers.Kill(kPreviewAnimationTimerId);
    m_timers.Kill(kItemProgressTimerId);
    m_timers.Kill(kTimelineTimerId);
    // The players go before the timeline copy they read.
    m_engine.reset();
    m_video1.reset();
    m_video3.reset();
    m_music1.reset();
    m_music3.reset();
    m_picturePlayer.Stop();
    m_titleClipPlayer.Stop();
    m_overlayTitlePlayer.Stop();
}

IMediaPlayer& CPlayDialog::Player(const std::string& name) const
{
    if (name == PlayerName::Video3)
        return *m_video3;
    if (name == PlayerName::Music1)
        return *m_music1;
    if (name == PlayerName::Music3)
        return *m_music3;
    // Any name other than the three checked, including "video1" itself and unknown names, gives
    // video1.
    return *m_video1;
}

RECT CPlayDialog::WindowRect() const
{
    return {0, 0, m_playingWindow->width(), m_playingWindow->height()};
}

// ---------------------------------------------------------------------------
// Layout

void CPlayDialog::resizeEvent(QResizeEvent* event)
{
    LayOut(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void CPlayDialog::LayOut(int cx, int cy)
{
    // The bar keeps its fixed height at the bottom; the video area gets the rest, never negative,
    // and the surface is resized to match it.
    const int videoHeight = std::max(0, cy - kPlayerBarHeight);
    m_playingWindow->setGeometry(0, 0, cx, videoHeight);
    m_playingWindow->Surface().Resize(cx, videoHeight);
    m_playerBar->setGeometry(0, cy - kPlayerBarHeight, cx, kPlayerBarHeight);

    const RECT videoRect = VideoRect();
    const RECT pipRect = PipRectOf(videoRect);
    // video1 gets a frame rectangle and so composes timeline frames; video3 gets only a display
    // rectangle, so its frame is drawn plainly into the picture-in-picture rectangle.
    m_video1->SetFrameRect(videoRect);
    m_video1->SetDisplayRect(videoRect);
    m_video3->SetDisplayRect(pipRect);
    m_picturePlayer.SetPictureRect(videoRect);
    m_titleClipPlayer.SetPictureRect(videoRect);
    m_overlayTitlePlayer.SetPictureRect(videoRect);
    // The exclusion rectangle is only set while the picture-in-picture player plays; otherwise the
    // previous one stays.
    if (m_video3->IsPlaying()) {
        m_picturePlayer.SetExclusionRect(pipRect);
        m_titleClipPlayer.SetExclusionRect(pipRect);
    }
    const int mode = m_activeArea.Mode();
    // The logo at start is painted as well: nothing else would draw it.
    if ((mode == PlayerMode::Timeline && !m_video1->IsPlaying() && !m_video3->IsPlaying()) ||
        mode == PlayerMode::Item || mode == PlayerMode::Start)
        Repaint();
}

// ---------------------------------------------------------------------------
// Messages and timers

void CPlayDialog::PostPlayerMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    // Each message is kept as message, wParam, lParam, in arrival order.
    m_posted.push_back({static_cast<std::intptr_t>(message), wParam, lParam});
    if (m_timers.Stepped() || m_deliveryQueued)
        return;
    // At most one queued delivery is pending at a time; in stepped mode none is scheduled, and
    // StepTo or the timer callback delivers instead.
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before delivering, so a message posted during delivery schedules another
            // call; the loop below also drains it.
            m_deliveryQueued = false;
            DeliverPostedMessages();
        },
        Qt::QueuedConnection);
}

void CPlayDialog::DeliverPostedMessages()
{
    // Drains the queue completely, including messages that the handlers post while it runs.
    while (!m_posted.empty()) {
        const auto message = m_posted.front();
        m_posted.pop_front();
        HandlePlayerMessage(static_cast<unsigned>(message[0]), message[1], message[2]);
    }
}

void CPlayDialog::HandlePlayerMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    // For a tick request, wParam is the timer id and lParam its interval; a stop request names the
    // id in wParam. Every message, of any kind, refreshes the Pause button.
    if (message == kMsgRequestTicks)
        m_timers.Start(static_cast<int>(wParam), static_cast<int>(lParam));
    else if (message == kMsgStopTicks)
        m_timers.Kill(static_cast<int>(wParam));
    // A title player started or ended.
    RefreshPause();
}

void CPlayDialog::OnGraphEvent(const std::string& playerName)
{
    IMediaPlayer* player = nullptr;
    // The last player with a matching name is taken; an unknown name ends here and no event is
    // read.
    for (IMediaPlayer* candidate : {m_video1.get(), m_video3.get(), m_music1.get(), m_music3.get()})
        if (candidate->Name() == playerName)
            player = candidate;
    if (player == nullptr)
        return;
    long code = 0;
    long param1 = 0;
    long param2 = 0;
    // Exactly one event is read per CGraphEvent received; none queued means nothing changes.
    if (!player->ReadEvent(&code, &param1, &param2))
        return;
    // End of stream or abort stops that player; any other code only refreshes the Pause button.
    if (code == GraphEventCode::Complete || code == GraphEventCode::UserAbort)
        player->Stop();
    RefreshPause();
}

bool CPlayDialog::event(QEvent* event)
{
    if (IsGraphEvent(this, event)) {
        OnGraphEvent(static_cast<CGraphEvent*>(event)->PlayerName());
        return true;
    }
    return QWidget::event(event);
}

void CPlayDialog::OnTimer(int id)
{
    switch (id) {
    case kPreviewAnimationTimerId: AnimationTimerTick(); break;
    case kItemProgressTimerId: ProgressTimerTick(); break;
    case kTimelineTimerId: TimelineTimerTick(); break;
    case kPictureTimerId: m_picturePlayer.Tick(); break;
    case kTitleTimerId: m_titleClipPlayer.Tick(); break;
    case kOverlayTitleTimerId: m_overlayTitlePlayer.Tick(); break;
    // Unknown ids are ignored; the last three ids belong to the picture and title players.
    default: break;
    }
}

void CPlayDialog::SetStepped(bool stepped)
{
    m_timers.SetStepped(stepped);
    for (IMediaPlayer* player : {m_video1.get(), m_video3.get(), m_music1.get(), m_music3.get()})
        player->SetSteppedMode(stepped);
    // Every player's clock starts from now, so the first BringPlayersTo decodes no time from
    // before the switch.
    m_playerClock.fill(m_timers.Now());
}

void CPlayDialog::BringPlayersTo(std::int64_t now)
{
    const std::array<IMediaPlayer*, 4> players{m_video1.get(), m_video3.get(), m_music1.get(), m_music3.get()};
    for (std::size_t i = 0; i < players.size(); ++i) {
        // A player started (or sought) since the last call goes on from
        // where it is now.
        if (players[i]->IsPlaying()) {
            // Position in whole ms. Example: a player at 1.0 s whose clock stood at 500 and now is
            // 580 decodes to 1000 + 80 = 1080.
            const auto position = static_cast<std::int64_t>(std::llround(players[i]->PositionSeconds() * 1000.0));
            players[i]->DecodeTo(position + (now - m_playerClock[i]));
        }
        // A player that is not playing still gets its clock moved, so time spent paused or stopped
        // is never replayed once it plays again.
        m_playerClock[i] = now;
    }
    // The ends of stream they reported, at once.
    QCoreApplication::sendPostedEvents(this, kMsgGraphEvent);
}

void CPlayDialog::StepTo(std::int64_t ms)
{
    // Messages first, so ticks they request are already running when RunUntil looks for due
    // timers.
    DeliverPostedMessages();
    // Before each due tick the players catch up to that tick's time; the call after it catches
    // them up to ms itself, past the last tick.
    m_timers.RunUntil(ms, [this](std::int64_t now) { BringPlayersTo(now); });
    BringPlayersTo(ms);
    DeliverPostedMessages();
}

QImage& CPlayDialog::AcquireSurface()
{
    return m_playingWindow->Surface().Lock();
}

void CPlayDialog::ReleaseSurface()
{
    m_playingWindow->Surface().Unlock();
}

// ---------------------------------------------------------------------------
// Timeline play

void CPlayDialog::LoadTimeline()
{
    SetMovieAspect(RememberedMovieAspect());
    m_activeArea.Set(PlayerMode::Timeline);
    PaintCaption();
    EnableSeeking(SeekingAllowed());
    if (m_timelineHost)
        LoadTimelineCopy(m_timelineHost->TrackItemsForPlayback());
}

void CPlayDialog::LoadTimelineCopy(std::unique_ptr<CTimeLineZone> timeline)
{
    // A playing or paused engine is stopped before another copy replaces it.
    if (m_engine->State() != TimelineState::Stopped)
        StopTimeline();
    m_activeArea.SetQuietly(PlayerMode::Timeline);
    m_engine->Load(std::move(timeline));
}

void CPlayDialog::StartTimeline()
{
    // The 80 ms clock starts only when the engine agrees to start.
    if (m_engine->Start())
        m_timers.Start(kTimelineTimerId, kTimelineTickMs);
    RefreshPause();
}

void CPlayDialog::PauseTimeline()
{
    // Killed in every state, so no tick arrives after Pause even when the engine was not playing.
    m_timers.Kill(kTimelineTimerId);
    // Nothing playing, there is nothing to pause: a stopped timeline stays stopped.
    if (m_engine->State() == TimelineState::Playing)
        m_engine->Pause();
    RefreshPause();
}

void CPlayDialog::StopTimeline()
{
    m_timers.Kill(kTimelineTimerId);
    m_engine->Stop();
    RefreshPause();
}

void CPlayDialog::StopAll()
{
    m_timers.Kill(kPreviewAnimationTimerId);
    m_timers.Kill(kItemProgressTimerId);
    if (m_engine->State() != TimelineState::Stopped) {
        // No Stop command: the timeline window's play cursor stays where the
        // user put it (a title goes before or after the clip under it).
        m_timers.Kill(kTimelineTimerId);
        m_engine->Stop(CTimelineEngine::Cursor::Stays);
        RefreshPause();
    }
    // The item and title previews' players: the same ones the engine stopped.
    m_titleClipPlayer.Stop();
    m_video1->Stop();
}

bool CPlayDialog::IsTimelinePlaying() const
{
    return m_activeArea.Mode() == PlayerMode::Timeline && m_engine->State() == TimelineState::Playing;
}

void CPlayDialog::ShowTimelineProgress()
{
    const std::int64_t length = m_engine->Length();
    // The clock runs on to the tick that finds every track done, up to a tick
    // past the end: the cursor and the bar stop at the end.
    const std::int64_t position = length > 0 ? std::min(m_engine->PlayPosition(), length) : m_engine->PlayPosition();
    if (m_timelineHost)
        m_timelineHost->SetPlayCursorMs(position);
    if (length > 0)
        m_playerBar->SetProgress(static_cast<float>(position) / static_cast<float>(length), position, length);
}

void CPlayDialog::TimelineTimerTick()
{
    // Once a tick leaves the engine out of Playing, the clock stops; progress is shown last, so
    // the final position still reaches the bar.
    m_engine->Tick();
    if (m_engine->State() != TimelineState::Playing) {
        m_timers.Kill(kTimelineTimerId);
        RefreshPause();
    }
    ShowTimelineProgress();
}

void CPlayDialog::ShowStoppedTimeline()
{
    if (m_activeArea.Mode() != PlayerMode::Timeline || m_engine->State() != TimelineState::Stopped)
        return;
    // Without a host or a copy the length stays 0; a position that is not negative then shows as 0
    // on an empty bar.
    std::int64_t length = 0;
    if (m_timelineHost) {
        if (const std::unique_ptr<CTimeLineZone> timeline = m_timelineHost->TrackItemsForPlayback())
            length = timeline->PlayLengthMs();
    }
    const std::int64_t position = std::min(m_engine->PlayPosition(), length);
    m_playerBar->SetProgress(length > 0 ? static_cast<float>(position) / static_cast<float>(length) : 0.0f, position,
                             length);
}

bool CPlayDialog::SomethingPlays() const
{
    switch (m_activeArea.Mode()) {
    case PlayerMode::Timeline: return m_engine->State() == TimelineState::Playing;
    case PlayerMode::Item:
        // In an item preview, only a video or audio item counts, and only while video1 plays.
        return (m_previewItem == MediaKind::Video || m_previewItem == MediaKind::Audio) && m_video1->IsPlaying();
    case PlayerMode::Title: return m_titleClipPlayer.IsPlaying();
    default: return false;
    }
}

void CPlayDialog::RefreshPause()
{
    m_playerBar->SetPlaying(SomethingPlays());
}

void CPlayDialog::SeekTimeline(float fraction)
{
    // The fraction of the copy that plays (loaded now when nothing is). The
    // slider moves within the copy loaded: a drag reloads nothing.
    if (m_activeArea.Mode() != PlayerMode::Timeline || m_engine->State() == TimelineState::Stopped) {
        StopAll();
        LoadTimeline();
    }
    const std::int64_t length = m_engine->Length();
    if (length == 0)
        return;
    // Example: length 20000 at fraction 0.25 seeks to 5000. An empty timeline seeks nowhere.
    SeekLoaded(static_cast<std::int64_t>(static_cast<double>(length) * fraction));
}

void CPlayDialog::SeekTimelineMs(std::int64_t ms)
{
    // Unlike SeekTimeline, a paused timeline is reloaded here as well; only a playing one seeks
    // within the copy it has.
    if (m_activeArea.Mode() != PlayerMode::Timeline || m_engine->State() != TimelineState::Playing) {
        // Not playing, the timeline as it is now (edits since the copy was
        // loaded show), fresh, at that time; from wherever the preview was.
        StopAll();
        LoadTimeline();
    }
    SeekLoaded(ms);
}

void CPlayDialog::SeekLoaded(std::int64_t ms)
{
    m_engine->Seek(ms);
    ShowTimelineProgress();
    RefreshPause();
}

void CPlayDialog::StepTimelineFrame(int direction)
{
    if (m_engine->State() == TimelineState::Playing)
        return;
    // From where the cursor stands: after Stop that is 0, at the end of play
    // the end (the last tick may have gone past it).
    const std::int64_t at = std::min(m_engine->PlayPosition(), m_engine->Length());
    // Example: at 4000 with a 40 ms frame period, direction -1 goes to 3960; the result never goes
    // below 0.
    SeekTimelineMs(std::max<std::int64_t>(0, at + direction * m_engine->FramePeriodAt(at)));
}

// ---------------------------------------------------------------------------
// Commands

void CPlayDialog::Play()
{
    switch (m_activeArea.Mode()) {
    case PlayerMode::Item:
        PlayItemPreview();
        break;
    case PlayerMode::Timeline:
        // Stopped: a fresh copy of the timeline is loaded and started. Playing: nothing happens.
        if (m_engine->State() == TimelineState::Stopped) {
            StopAll();
            LoadTimeline();
            StartTimeline();
        } else if (m_engine->State() == TimelineState::Paused) {
            // Paused, or moved to the play cursor while stopped: on from there.
            StartTimeline();
        }
        break;
    case PlayerMode::Title:
        // A title is only shown again when it is not playing and a source is set.
        if (!m_titleClipPlayer.IsPlaying() && m_titleSource)
            m_titleSource->PreviewAgain();
        break;
    default:
        break;
    }
    RefreshPause();
}

void CPlayDialog::Pause()
{
    switch (m_activeArea.Mode()) {
    case PlayerMode::Item:
        if (m_previewItem == MediaKind::Video || m_previewItem == MediaKind::Audio)
            m_video1->Pause();
        break;
    case PlayerMode::Timeline: PauseTimeline(); break;
    case PlayerMode::Title: m_titleClipPlayer.Pause(); break;
    default: break;
    }
    RefreshPause();
}

void CPlayDialog::Stop()
{
    // The bar's time resets in every mode, before the mode's own stop.
    m_playerBar->ResetTime();
    switch (m_activeArea.Mode()) {
    case PlayerMode::Item:
        if (m_previewItem == MediaKind::Video || m_previewItem == MediaKind::Audio) {
            m_video1->Stop();
            m_timers.Kill(kItemProgressTimerId);
        }
        // The animation ends with Stop too, back on the plain picture.
        if (m_timers.IsRunning(kPreviewAnimationTimerId)) {
            m_timers.Kill(kPreviewAnimationTimerId);
            m_previewStep = 0;
            Repaint();
        }
        break;
    case PlayerMode::Timeline: StopTimeline(); break;
    case PlayerMode::Title: m_titleClipPlayer.Stop(); break;
    default: break;
    }
    // Only does anything when the timeline is stopped in timeline mode.
    ShowStoppedTimeline();
    RefreshPause();
}

void CPlayDialog::PreviousFrame()
{
    if (m_activeArea.Mode() == PlayerMode::Item &&
        (m_previewItem == MediaKind::Video || m_previewItem == MediaKind::Audio)) {
        m_video1->StepBack();
    } else if (m_activeArea.Mode() == PlayerMode::Title) {
        // The title is paused before stepping, so the step is not overrun by play.
        m_titleClipPlayer.Pause();
        m_titleClipPlayer.StepBack();
    }
}

void CPlayDialog::NextFrame()
{
    if (m_activeArea.Mode() == PlayerMode::Item &&
        (m_previewItem == MediaKind::Video || m_previewItem == MediaKind::Audio)) {
        m_video1->StepForward();
    } else if (m_activeArea.Mode() == PlayerMode::Title) {
        m_titleClipPlayer.Pause();
        m_titleClipPlayer.StepForward();
    }
}

void CPlayDialog::SeekTo(float fraction)
{
    if (m_activeArea.Mode() == PlayerMode::Item) {
        // Item seeks only move a playing video1; outside item and timeline modes the slider does
        // nothing.
        if (m_video1->IsPlaying())
            m_video1->SeekFraction(fraction);
    } else if (m_activeArea.Mode() == PlayerMode::Timeline) {
        SeekTimeline(fraction);
    }
}

void CPlayDialog::ToggleFlip()
{
    // The flip only changes while video1 plays; otherwise the request is dropped.
    if (m_video1->IsPlaying())
        m_video1->SetFlipVertical(!m_video1->FlipVertical());
}

void CPlayDialog::EnableSeeking(bool enable)
{
    m_playerBar->EnableSeeking(enable);
    RefreshPause();
}

void CPlayDialog::ClearPreview()
{
    StopAll();
    // The engine is left with no timeline, so later reads of its length and position come from an
    // empty load.
    m_engine->Load(nullptr);
    m_stillPath = ProgramFolder::DataFile("logo.2.dll");
    m_previewMediaPath.clear();
    m_previewStep = 0;
    m_playerBar->ResetTime();
    m_activeArea.Set(PlayerMode::Start);
    Repaint();
    EnableSeeking(SeekingAllowed());
}

int CPlayDialog::ProbeOpen(const std::string& path)
{
    // A decoder of its own: a probe never takes a player from what plays.
    CMediaDecoder probe;
    // Reset first, so a failed probe reports 0 ms.
    m_probeDurationMs = 0;
    if (!probe.Open(path))
        return 0;
    // Seconds to whole ms, truncated: 12.3456 s gives 12345.
    m_probeDurationMs = static_cast<std::int64_t>(probe.DurationSeconds() * 1000);
    return 1;
}

std::int64_t CPlayDialog::ProbeDurationMs()
{
    return m_probeDurationMs;
}
