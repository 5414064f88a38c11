#include "preview/PlayDialog.h"

#include "model/MediaPart.h"
#include "model/SubTitleMediaPart.h"
#include "model/TimeLineZone.h"
#include "model/VideoPassMediaPart.h"
#include "platform/ProgramFolder.h"
#include "preview/PlayingWnd.h"
#include "preview/PreviewPlayers.h"
#include "render/AngleTables.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

std::vector<int> EffectIds(const CMediaPart& item)
{
    std::vector<int> ids;
    for (const VideoEffectEntry& entry : item.Effects().Entries())
        ids.push_back(entry.effectIndex);
    return ids;
}

std::int64_t LengthOf(CMediaPart& item)
{
    return item.GetDurationMs();
}

bool Covers(const CMediaPart& item, std::int64_t t)
{
    return item.StartMs() <= t && t <= item.EndMs();
}

// The first item covering t, or -1.
int ItemCovering(const std::vector<CMediaPart*>& items, std::int64_t t)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Covers(*items[i], t))
            return static_cast<int>(i);
    return -1;
}

// On the music and title tracks: the item covering t, -1 at or after the end
// of the last item (or none), -2 in a gap before it.
int ItemOrGap(const std::vector<CMediaPart*>& items, std::int64_t t)
{
    const int found = ItemCovering(items, t);
    if (found >= 0)
        return found;
    if (items.empty() || t >= items.back()->EndMs())
        return -1;
    return -2;
}

// The index of the last item ending before t (the item before a gap), or -1.
int ItemBefore(const std::vector<CMediaPart*>& items, std::int64_t t)
{
    int before = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->EndMs() < t)
            before = static_cast<int>(i);
    return before;
}

}  // namespace

TitleOpenArgs CPlayDialog::MakeTitleArgs(CPlayerHost* host, const TitleAttributes& title, const RECT& window, const RECT& videoRect,
                        std::vector<int> effects, std::int64_t clipStart, int placement)
{
    TitleOpenArgs args;
    args.host = host;
    args.frameRect = window;
    args.pictureRect = videoRect;
    args.effects = std::move(effects);
    args.lengthMs = title.durationMs;
    args.clipStart = clipStart;
    args.kind = title.kind;
    args.animation = title.animation;
    args.firstText = title.firstText;
    args.secondText = title.secondText;
    args.font = title.font;
    args.textColour = static_cast<COLORREF>(title.textColour);
    args.textBackColour = static_cast<COLORREF>(title.textBackColour);
    args.transparentText = title.transparentText;
    args.backgroundColour = static_cast<COLORREF>(title.backgroundColour);
    args.alignment = title.alignment;
    args.placementMode = placement;
    args.rebuild = 1;
    return args;
}

RECT FitVideoRect(RECT r)
{
    const int width = r.Width();
    const int height = r.Height();
    if (width <= 0)
        return r;
    const float ratio = static_cast<float>(height - kCaptionHeight) / static_cast<float>(width);
    if (ratio > 0.75f) {
        r.top = height - static_cast<int>(width * 0.75);
    } else {
        const int w = static_cast<int>(4 * (height - kCaptionHeight) / 3.0);
        r.left = static_cast<int>((width - w) / 2.0);
        r.right = r.left + w;
        r.top = r.top + kCaptionHeight;
    }
    if (r.top > kCaptionHeight)
        r.top = kCaptionHeight;
    return r;
}

RECT PipRectOf(const RECT& videoRect)
{
    const int dx = (videoRect.Width() / 2) / 2;
    const int dy = (videoRect.Height() / 2) / 2;
    return {videoRect.left + dx, videoRect.top + dy, videoRect.right - dx, videoRect.bottom - dy};
}

CPlayDialog::CPlayDialog(CActiveArea& activeArea, MediaPlayerFactory factory, QWidget* parent)
    : QWidget(parent), m_activeArea(activeArea), m_timers([this](int id) {
          OnTimer(id);
          if (m_timers.Stepped())
              DeliverPostedMessages();
      })
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_playingWindow = new CPlayingWnd(this);
    m_playerBar = new CDialogPlayerBar(this, this);

    m_stillPath = ProgramFolder::DataFile("logo.2.dll");
    m_secondSamplePath = ProgramFolder::DataFile("sample2.dll");
    angles::FillAngleTables();

    if (!factory)
        factory = RealPlayerFactory();
    m_video1 = factory(PlayerName::Video1);
    m_video3 = factory(PlayerName::Video3);
    m_music1 = factory(PlayerName::Music1);
    m_music3 = factory(PlayerName::Music3);
    for (IMediaPlayer* player : {m_video1.get(), m_video3.get(), m_music1.get(), m_music3.get()}) {
        player->Attach(this, &m_playingWindow->Surface(), {});
        player->SetActiveArea(&m_activeArea);
        player->SetExclusionRect({});
    }
    m_timelineState = TimelineState::Stopped;
    EnableSeeking(false);
}

CPlayDialog::~CPlayDialog()
{
    m_timers.Kill(kPreviewAnimationTimerId);
    m_timers.Kill(kItemProgressTimerId);
    m_timers.Kill(kTimelineTimerId);
    // The players go before the timeline copy they read.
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
    const int videoHeight = std::max(0, cy - kPlayerBarHeight);
    m_playingWindow->setGeometry(0, 0, cx, videoHeight);
    m_playingWindow->Surface().Resize(cx, videoHeight);
    m_playerBar->setGeometry(0, cy - kPlayerBarHeight, cx, kPlayerBarHeight);

    const RECT videoRect = VideoRect();
    const RECT pipRect = PipRectOf(videoRect);
    m_video1->SetFrameRect(videoRect);
    m_video1->SetDisplayRect(videoRect);
    m_video3->SetDisplayRect(pipRect);
    m_picturePlayer.SetPictureRect(videoRect);
    m_titleClipPlayer.SetPictureRect(videoRect);
    m_overlayTitlePlayer.SetPictureRect(videoRect);
    m_pipRectInVideo = pipRect.Offset(-videoRect.left, -videoRect.top);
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
    m_posted.push_back({static_cast<std::intptr_t>(message), wParam, lParam});
    if (m_timers.Stepped() || m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_deliveryQueued = false;
            DeliverPostedMessages();
        },
        Qt::QueuedConnection);
}

void CPlayDialog::DeliverPostedMessages()
{
    while (!m_posted.empty()) {
        const auto message = m_posted.front();
        m_posted.pop_front();
        HandlePlayerMessage(static_cast<unsigned>(message[0]), message[1], message[2]);
    }
}

void CPlayDialog::HandlePlayerMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    if (message == kMsgRequestTicks)
        m_timers.Start(static_cast<int>(wParam), static_cast<int>(lParam));
    else if (message == kMsgStopTicks)
        m_timers.Kill(static_cast<int>(wParam));
}

void CPlayDialog::OnGraphEvent(const std::string& playerName)
{
    IMediaPlayer* player = nullptr;
    for (IMediaPlayer* candidate : {m_video1.get(), m_video3.get(), m_music1.get(), m_music3.get()})
        if (candidate->Name() == playerName)
            player = candidate;
    if (player == nullptr)
        return;
    long code = 0;
    long param1 = 0;
    long param2 = 0;
    if (!player->ReadEvent(&code, &param1, &param2))
        return;
    if (code == GraphEventCode::Complete || code == GraphEventCode::UserAbort)
        player->Stop();
}

bool CPlayDialog::event(QEvent* event)
{
    if (event->type() == static_cast<QEvent::Type>(kMsgGraphEvent)) {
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
    default: break;
    }
}

void CPlayDialog::SetStepped(bool stepped)
{
    m_timers.SetStepped(stepped);
    for (IMediaPlayer* player : {m_video1.get(), m_video3.get(), m_music1.get(), m_music3.get()})
        player->SetSteppedMode(stepped);
    m_playerClock.fill(m_timers.Now());
}

void CPlayDialog::BringPlayersTo(std::int64_t now)
{
    const std::array<IMediaPlayer*, 4> players{m_video1.get(), m_video3.get(), m_music1.get(), m_music3.get()};
    for (std::size_t i = 0; i < players.size(); ++i) {
        // A player started (or sought) since the last call goes on from
        // where it is now.
        if (players[i]->IsPlaying()) {
            const auto position = static_cast<std::int64_t>(std::llround(players[i]->PositionSeconds() * 1000.0));
            players[i]->DecodeTo(position + (now - m_playerClock[i]));
        }
        m_playerClock[i] = now;
    }
    // The ends of stream they reported, at once.
    QCoreApplication::sendPostedEvents(this, kMsgGraphEvent);
}

void CPlayDialog::StepTo(std::int64_t ms)
{
    DeliverPostedMessages();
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
    m_activeArea.Set(PlayerMode::Timeline);
    RedrawCaption();
    if (m_timelineHost)
        LoadTimelineCopy(m_timelineHost->TrackItemsForPlayback());
}

void CPlayDialog::LoadTimelineCopy(std::unique_ptr<CTimeLineZone> timeline)
{
    // The players read the lists of the copy they play: a new copy replaces
    // it only once they are stopped.
    if (m_timelineState != TimelineState::Stopped)
        StopTimeline();
    m_activeArea.SetQuietly(PlayerMode::Timeline);
    m_video1->SetTransitions(nullptr);
    m_picturePlayer.SetTransitions(nullptr);
    m_titleClipPlayer.SetTransitions(nullptr);
    m_picturePlayer.SetOverlayTitle(nullptr);
    m_titleClipPlayer.SetOverlayTitle(nullptr);
    m_video1->SetOverlayTitle(nullptr);
    m_timeline = std::move(timeline);
    for (Items* items : {&m_videoItems, &m_pipItems, &m_musicItems, &m_music2Items, &m_transitionItems, &m_titleItems})
        items->clear();
    m_passes.clear();
    if (!m_timeline)
        return;
    m_videoItems = m_timeline->Track(TrackType::Video)->Parts();
    m_pipItems = m_timeline->Track(TrackType::VideoPip)->Parts();
    m_musicItems = m_timeline->Track(TrackType::Music)->Parts();
    m_music2Items = m_timeline->Track(TrackType::HiddenMusic)->Parts();
    m_transitionItems = m_timeline->Track(TrackType::Transition)->Parts();
    m_titleItems = m_timeline->Track(TrackType::TitleOverlay)->Parts();

    // The picture and title players take the transitions as plain values: the
    // transition starts at the junction and reaches the clip that follows,
    // whose picture the picture player draws toward.
    for (CMediaPart* item : m_transitionItems) {
        PassOnTimeline pass;
        pass.startMs = item->StartMs();
        if (const auto* transition = dynamic_cast<const CVideoPassMediaPart*>(item)) {
            pass.transitionIndex = transition->TransitionIndex();
            if (const CMediaPart* before = transition->ClipBefore()) {
                pass.clipBeforeKind = before->Kind();
                pass.clipBeforePath = transition->ClipAfter() ? transition->ClipAfter()->MediaPath() : "";
            }
        }
        m_passes.push_back(pass);
    }

    m_video1->SetTransitions(m_timeline->Track(TrackType::Transition));
    m_video1->SetInset("", {});
    m_picturePlayer.SetTransitions(&m_passes);
    m_picturePlayer.SetInset({}, "");
    m_titleClipPlayer.SetTransitions(&m_passes);
}

std::int64_t CPlayDialog::ComputeTimelineLength() const
{
    std::int64_t length = 0;
    for (const Items* items : {&m_videoItems, &m_pipItems, &m_musicItems, &m_titleItems})
        if (!items->empty())
            length = std::max(length, items->back()->EndMs());
    return length;
}

void CPlayDialog::ResetTimelineCursors()
{
    m_trackCursor = {0, 0, 0, 0, -1};
    m_musicPlay = {};
    m_playPosition = 0;
    m_timelineLength = 0;
}

void CPlayDialog::StartTimeline()
{
    if (m_timelineState != TimelineState::Paused)
        m_video1->Stop();
    // Playing before the first tick, so that a timeline the tick finds done
    // stops at once and stays stopped.
    m_timelineState = TimelineState::Playing;
    ComposeTick();
    if (m_timelineState == TimelineState::Playing)
        m_timers.Start(kTimelineTimerId, kTimelineTickMs);
}

void CPlayDialog::PauseTimeline()
{
    m_timers.Kill(kTimelineTimerId);
    for (IMediaPlayer* player : {m_video1.get(), m_video3.get(), m_music1.get(), m_music3.get()})
        if (player->IsPlaying())
            player->Pause();
    for (CVideoEffectImagePlay* player :
         std::initializer_list<CVideoEffectImagePlay*>{&m_picturePlayer, &m_titleClipPlayer, &m_overlayTitlePlayer})
        if (player->IsPlaying())
            player->Pause();
    m_timelineState = TimelineState::Paused;
}

void CPlayDialog::StopTimeline()
{
    m_timers.Kill(kTimelineTimerId);
    for (IMediaPlayer* player : {m_video1.get(), m_video3.get(), m_music1.get(), m_music3.get()})
        player->Stop();
    m_picturePlayer.Stop();
    m_titleClipPlayer.Stop();
    m_overlayTitlePlayer.Stop();
    m_pipPicturePath.clear();
    m_timelineState = TimelineState::Stopped;
    if (m_timelineHost)
        m_timelineHost->SetPlayCursorMs(0);
}

bool CPlayDialog::IsTimelinePlaying() const
{
    return m_activeArea.Mode() == PlayerMode::Timeline && m_timelineState == TimelineState::Playing;
}

void CPlayDialog::TimelineTimerTick()
{
    ComposeTick();
    if (m_timelineHost)
        m_timelineHost->SetPlayCursorMs(m_playPosition);
    if (m_timelineLength > 0)
        m_playerBar->SetProgress(static_cast<float>(m_playPosition) / static_cast<float>(m_timelineLength),
                                 m_playPosition, m_timelineLength);
}

std::int64_t CPlayDialog::ProposalFrom(const CMediaPart& item, const IMediaPlayer& player)
{
    return item.StartMs() + static_cast<std::int64_t>(player.PositionSeconds() * 1000.0);
}

void CPlayDialog::SetExclusionRects()
{
    const RECT exclusion = m_video3->IsPlaying() ? PipRect() : RECT{};
    m_video1->SetExclusionRect(exclusion);
    m_picturePlayer.SetExclusionRect(exclusion);
    m_titleClipPlayer.SetExclusionRect(exclusion);
}

void CPlayDialog::OpenTitleClip(CMediaPart& item, std::int64_t clipStart)
{
    auto* title = dynamic_cast<CSubTitleMediaPart*>(&item);
    if (title == nullptr)
        return;
    TitleAttributes attributes = title->GetTitleAttributes();
    attributes.durationMs = static_cast<std::int32_t>(LengthOf(item));
    m_titleClipPlayer.Open(MakeTitleArgs(this, attributes, WindowRect(), VideoRect(), EffectIds(item), clipStart, 0));
}

std::int64_t CPlayDialog::StartVideoItem(CMediaPart& item, std::int64_t clipStart, std::int64_t pos)
{
    const RECT window = WindowRect();
    switch (item.Kind()) {
    case MediaKind::Video:
        m_video1->Open(item.MediaPath(), clipStart);
        m_video1->SetFrameRect(window);
        m_video1->SetEffects(item.Effects(), LengthOf(item));
        // A clip that cannot be opened does not hold the clock back.
        if (m_video1->Play() != 1)
            return pos + kTimelineTickMs;
        HandOverPipPicture();
        return ProposalFrom(item, *m_video1);
    case MediaKind::Picture:
        m_stillPath = item.MediaPath();
        m_picturePlayer.Open(this, item.MediaPath(), window, VideoRect(), EffectIds(item),
                             static_cast<int>(LengthOf(item)), clipStart);
        m_picturePlayer.Play();
        HandOverPipPicture();
        return pos + kTimelineTickMs;
    case MediaKind::Title:
        OpenTitleClip(item, clipStart);
        m_titleClipPlayer.Play();
        return pos + kTimelineTickMs;
    default:
        return pos + kTimelineTickMs;
    }
}

bool CPlayDialog::VideoTrackTick(std::int64_t pos, std::int64_t& proposal)
{
    int& cursor = m_trackCursor[VideoTrack];
    if (cursor < 0 || cursor >= static_cast<int>(m_videoItems.size())) {
        if (!m_stillPath.empty()) {
            m_stillPath.clear();
            Repaint();
        }
        return false;
    }
    if (m_timelineHost)
        m_timelineHost->SetMainVideoPlaying(m_video1->IsPlaying());
    SetExclusionRects();
    CMediaPart* item = m_videoItems[static_cast<std::size_t>(cursor)];
    if (m_video1->Play() == 1 && pos >= item->EndMs())
        m_video1->Stop();
    if (m_video1->IsPlaying()) {
        proposal = ProposalFrom(*item, *m_video1);
    } else if (pos == 0) {
        proposal = StartVideoItem(*item, 0, pos);
    } else if (pos < item->EndMs()) {
        proposal = pos + kTimelineTickMs;
    } else {
        ++cursor;
        if (cursor >= static_cast<int>(m_videoItems.size())) {
            proposal = pos + kTimelineTickMs;
        } else {
            CMediaPart* next = m_videoItems[static_cast<std::size_t>(cursor)];
            proposal = StartVideoItem(*next, next->StartMs(), pos);
        }
    }
    return true;
}

void CPlayDialog::StartPipItem(CMediaPart& item)
{
    if (item.Kind() == MediaKind::Video) {
        m_pipPicturePath.clear();
        m_video3->Open(item.MediaPath(), 0);
        m_video3->Play();
        return;
    }
    if (item.MediaPath() == m_pipPicturePath)
        return;
    if (m_video1->IsPlaying()) {
        m_video1->SetInset(item.MediaPath(), m_pipRectInVideo);
        m_video1->EnableInset();
    } else if (m_picturePlayer.IsPlaying()) {
        m_picturePlayer.SetInset(PipRect(), item.MediaPath());
    }
    m_pipPicturePath = item.MediaPath();
}

void CPlayDialog::HandOverPipPicture()
{
    // An inset picture shown while the Video track goes on to its next item
    // stays: the player of the new item takes it over.
    if (m_pipPicturePath.empty())
        return;
    if (m_video1->IsPlaying()) {
        m_video1->SetInset(m_pipPicturePath, m_pipRectInVideo);
        m_video1->EnableInset();
    } else if (m_picturePlayer.IsPlaying()) {
        m_picturePlayer.SetInset(PipRect(), m_pipPicturePath);
    }
}

void CPlayDialog::ClearPipPicture()
{
    m_picturePlayer.SetInset(m_pipRectInVideo, "");
    m_pipPicturePath.clear();
    Repaint();
}

bool CPlayDialog::PipTrackTick(std::int64_t pos, std::int64_t& proposal)
{
    int& cursor = m_trackCursor[PipTrack];
    if (cursor < 0 || cursor >= static_cast<int>(m_pipItems.size())) {
        if (m_video1->IsPlaying())
            m_video1->SetInset("", {});
        if (!m_pipPicturePath.empty())
            ClearPipPicture();
        return false;
    }
    CMediaPart* item = m_pipItems[static_cast<std::size_t>(cursor)];
    if (m_video3->Play() == 1 && pos >= item->EndMs())
        m_video3->Stop();
    const auto start = [&](CMediaPart& c) {
        StartPipItem(c);
        // A clip that cannot be opened does not hold the clock back.
        return c.Kind() == MediaKind::Video && m_video3->IsPlaying() ? ProposalFrom(c, *m_video3)
                                                                      : pos + kTimelineTickMs;
    };
    if (m_video3->IsPlaying()) {
        proposal = ProposalFrom(*item, *m_video3);
    } else if (pos == 0) {
        proposal = start(*item);
    } else if (pos < item->EndMs()) {
        proposal = pos + kTimelineTickMs;
    } else {
        ++cursor;
        if (cursor >= static_cast<int>(m_pipItems.size()))
            proposal = pos + kTimelineTickMs;
        else
            proposal = start(*m_pipItems[static_cast<std::size_t>(cursor)]);
    }
    return true;
}

void CPlayDialog::OpenOverlayTitle(CMediaPart& item)
{
    auto* title = dynamic_cast<CSubTitleMediaPart*>(&item);
    if (title == nullptr)
        return;
    TitleAttributes attributes = title->GetTitleAttributes();
    attributes.durationMs = static_cast<std::int32_t>(LengthOf(item));
    m_overlayTitlePlayer.Open(MakeTitleArgs(this, attributes, WindowRect(), VideoRect(), EffectIds(item),
                                        item.StartMs(), title->Placement()));
    // The title draws itself only once the Video track has ended; until then
    // the player of the Video track draws it over its frames. The end is
    // given as the title's own elapsed time at that moment.
    const std::int64_t videoEnd = m_videoItems.empty() ? 0 : m_videoItems.back()->EndMs();
    m_overlayTitlePlayer.SetStartThreshold(std::max<std::int64_t>(0, videoEnd - item.StartMs()));
}

bool CPlayDialog::TitleTrackTick(std::int64_t pos, std::int64_t& proposal)
{
    int& cursor = m_trackCursor[TitleTrack];
    const int count = static_cast<int>(m_titleItems.size());
    if (count == 0 || cursor >= count)
        return false;
    const std::int64_t t = cursor < 0 ? m_titleItems.front()->StartMs()
                                      : m_titleItems[static_cast<std::size_t>(cursor)]->EndMs();
    if (pos > t) {
        ++cursor;
        if (cursor < count && pos < m_titleItems[static_cast<std::size_t>(cursor)]->StartMs()) {
            --cursor;  // the next title has not begun
        } else if (cursor < count) {
            CMediaPart& item = *m_titleItems[static_cast<std::size_t>(cursor)];
            OpenOverlayTitle(item);
            m_overlayTitlePlayer.Play();
            m_video1->SetOverlayTitle(&m_overlayTitlePlayer);
            m_titleClipPlayer.SetOverlayTitle(&m_overlayTitlePlayer);
            m_picturePlayer.SetOverlayTitle(&m_overlayTitlePlayer);
        }
    }
    proposal = pos + kTimelineTickMs;
    return true;
}

bool CPlayDialog::MusicTrackTick(const Items& items, int& cursor, IMediaPlayer& player, MusicTrackPlay& play,
                                 std::int64_t pos, std::int64_t& proposal)
{
    const int count = static_cast<int>(items.size());
    if (cursor < 0 || cursor >= count)
        return false;
    CMediaPart* item = items[static_cast<std::size_t>(cursor)];
    const auto fromPlayer = [&] {
        return play.anchor + static_cast<std::int64_t>(player.PositionSeconds() * 1000.0);
    };
    if (player.Play() == 1 && pos >= item->EndMs())
        player.Stop();
    if (player.IsPlaying()) {
        proposal = fromPlayer();
    } else if (pos >= item->EndMs()) {
        ++cursor;
        if (cursor >= count) {
            proposal = pos + kTimelineTickMs;
        } else if (CMediaPart* next = items[static_cast<std::size_t>(cursor)]; pos >= next->StartMs()) {
            player.Open(next->MediaPath(), 0);
            player.Play();
            play.anchor = next->StartMs();
            proposal = player.IsPlaying() ? fromPlayer() : pos + kTimelineTickMs;
        } else {
            --cursor;  // waiting in a gap
            proposal = pos + kTimelineTickMs;
        }
    } else if (cursor == 0 && pos >= item->StartMs()) {
        // The first item starts again whenever its file ended before it does.
        // Started again, its file's time counts from now: measured from the
        // item's start, a music track alone would hold the clock where the
        // file first ended, and play that file for ever.
        player.Open(item->MediaPath(), 0);
        player.Play();
        play.anchor = play.firstItemStarted ? pos : item->StartMs();
        play.firstItemStarted = true;
        proposal = player.IsPlaying() ? fromPlayer() : pos + kTimelineTickMs;
    } else {
        proposal = pos + kTimelineTickMs;
    }
    return true;
}

void CPlayDialog::ComposeTick()
{
    const std::int64_t pos = m_playPosition;
    std::array<std::int64_t, 5> proposals{};
    bool anyActive = false;
    anyActive |= VideoTrackTick(pos, proposals[0]);
    anyActive |= PipTrackTick(pos, proposals[1]);
    anyActive |= TitleTrackTick(pos, proposals[2]);
    anyActive |= MusicTrackTick(m_musicItems, m_trackCursor[MusicTrack], *m_music1, m_musicPlay[0], pos, proposals[3]);
    anyActive |= MusicTrackTick(m_music2Items, m_trackCursor[Music2Track], *m_music3, m_musicPlay[1], pos,
                                proposals[4]);
    if (!anyActive) {
        StopTimeline();
        return;
    }
    m_playPosition = std::max(pos, *std::max_element(proposals.begin(), proposals.end()));
}

void CPlayDialog::SeekTimeline(float fraction)
{
    if (m_timelineState != TimelineState::Playing || m_timelineLength == 0)
        return;
    const auto target = static_cast<std::int64_t>(static_cast<double>(m_timelineLength) * fraction);
    m_playPosition = target;
    SetExclusionRects();
    const auto currentCovers = [target](const Items& items, int cursor) {
        return cursor >= 0 && cursor < static_cast<int>(items.size()) &&
               Covers(*items[static_cast<std::size_t>(cursor)], target);
    };

    // Video track.
    {
        int& cursor = m_trackCursor[VideoTrack];
        if (currentCovers(m_videoItems, cursor)) {
            CMediaPart& item = *m_videoItems[static_cast<std::size_t>(cursor)];
            const std::int64_t offset = target - item.StartMs();
            if (item.Kind() == MediaKind::Video)
                m_video1->SeekMs(offset);
            else if (item.Kind() == MediaKind::Picture)
                m_picturePlayer.SetElapsed(static_cast<int>(offset));
            else if (item.Kind() == MediaKind::Title)
                m_titleClipPlayer.SetElapsed(static_cast<int>(offset));
        } else {
            m_video1->Stop();
            if (m_picturePlayer.IsPlaying())
                m_picturePlayer.Stop();
            if (m_titleClipPlayer.IsPlaying())
                m_titleClipPlayer.Stop();
            const int index = ItemCovering(m_videoItems, target);
            if (index < 0) {
                if (!m_stillPath.empty()) {
                    m_stillPath.clear();
                    Repaint();
                }
                cursor = static_cast<int>(m_videoItems.size());
            } else {
                cursor = index;
                CMediaPart& item = *m_videoItems[static_cast<std::size_t>(index)];
                const std::int64_t offset = target - item.StartMs();
                const RECT window = WindowRect();
                switch (item.Kind()) {
                case MediaKind::Video:
                    StartVideoItem(item, item.StartMs(), target);
                    m_video1->SeekMs(offset);
                    break;
                case MediaKind::Picture:
                    m_stillPath = item.MediaPath();
                    m_picturePlayer.Open(this, item.MediaPath(), window, VideoRect(), EffectIds(item),
                                         static_cast<int>(LengthOf(item)), item.StartMs());
                    m_picturePlayer.SetElapsed(static_cast<int>(offset));
                    m_picturePlayer.Play();
                    break;
                case MediaKind::Title:
                    OpenTitleClip(item, item.StartMs());
                    m_titleClipPlayer.SetElapsed(static_cast<int>(offset));
                    m_titleClipPlayer.Play();
                    break;
                default: break;
                }
            }
        }
    }

    // Picture-in-picture track.
    {
        int& cursor = m_trackCursor[PipTrack];
        if (currentCovers(m_pipItems, cursor)) {
            CMediaPart& item = *m_pipItems[static_cast<std::size_t>(cursor)];
            if (item.Kind() == MediaKind::Video)
                m_video3->SeekMs(target - item.StartMs());
        } else {
            m_video3->Stop();
            const int index = ItemCovering(m_pipItems, target);
            if (index < 0) {
                if (!m_pipPicturePath.empty())
                    ClearPipPicture();
                cursor = static_cast<int>(m_pipItems.size());
            } else {
                cursor = index;
                CMediaPart& item = *m_pipItems[static_cast<std::size_t>(index)];
                StartPipItem(item);
                if (item.Kind() == MediaKind::Video)
                    m_video3->SeekMs(target - item.StartMs());
            }
        }
    }

    // Title Overlay track.
    {
        int& cursor = m_trackCursor[TitleTrack];
        if (currentCovers(m_titleItems, cursor)) {
            const CMediaPart& item = *m_titleItems[static_cast<std::size_t>(cursor)];
            m_overlayTitlePlayer.SetElapsed(static_cast<int>(target - item.StartMs()));
        } else {
            const int index = ItemOrGap(m_titleItems, target);
            if (index < 0 && m_overlayTitlePlayer.IsPlaying())
                m_overlayTitlePlayer.Stop();
            if (index == -1) {
                cursor = static_cast<int>(m_titleItems.size());
            } else if (index == -2) {
                cursor = ItemBefore(m_titleItems, target);
            } else {
                cursor = index;
                CMediaPart& item = *m_titleItems[static_cast<std::size_t>(index)];
                OpenOverlayTitle(item);
                m_overlayTitlePlayer.SetElapsed(static_cast<int>(target - item.StartMs()));
                m_overlayTitlePlayer.Play();
                m_video1->SetOverlayTitle(&m_overlayTitlePlayer);
                m_titleClipPlayer.SetOverlayTitle(&m_overlayTitlePlayer);
                m_picturePlayer.SetOverlayTitle(&m_overlayTitlePlayer);
            }
        }
    }

    // Music/Audio track; the hidden second music track goes on as it was.
    {
        int& cursor = m_trackCursor[MusicTrack];
        if (currentCovers(m_musicItems, cursor)) {
            m_music1->SeekMs(target - m_musicItems[static_cast<std::size_t>(cursor)]->StartMs());
            m_musicPlay[0].anchor = m_musicItems[static_cast<std::size_t>(cursor)]->StartMs();
        } else {
            m_music1->Stop();
            const int index = ItemOrGap(m_musicItems, target);
            if (index == -1) {
                cursor = static_cast<int>(m_musicItems.size());
            } else if (index == -2) {
                cursor = std::max(0, ItemBefore(m_musicItems, target));
            } else {
                cursor = index;
                const CMediaPart& item = *m_musicItems[static_cast<std::size_t>(index)];
                m_music1->Open(item.MediaPath(), 0);
                m_music1->Play();
                m_music1->SeekMs(target - item.StartMs());
                m_musicPlay[0].anchor = item.StartMs();
                m_musicPlay[0].firstItemStarted = true;
            }
        }
    }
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
        if (m_timelineState == TimelineState::Stopped) {
            m_timers.Kill(kPreviewAnimationTimerId);
            m_timers.Kill(kItemProgressTimerId);
            m_timers.Kill(kTimelineTimerId);
            ResetTimelineCursors();
            m_pipPicturePath.clear();
            m_stillPath.clear();
            LoadTimeline();
            m_timelineLength = ComputeTimelineLength();
            StartTimeline();
        } else if (m_timelineState == TimelineState::Paused) {
            StartTimeline();
        }
        break;
    case PlayerMode::Title:
        if (!m_titleClipPlayer.IsPlaying() && m_titleSource)
            m_titleSource->PreviewAgain();
        break;
    default:
        break;
    }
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
}

void CPlayDialog::Stop()
{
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
}

void CPlayDialog::PreviousFrame()
{
    if (m_activeArea.Mode() == PlayerMode::Item &&
        (m_previewItem == MediaKind::Video || m_previewItem == MediaKind::Audio)) {
        m_video1->StepBack();
    } else if (m_activeArea.Mode() == PlayerMode::Title) {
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
        if (m_video1->IsPlaying())
            m_video1->SeekFraction(fraction);
    } else if (m_activeArea.Mode() == PlayerMode::Timeline) {
        if (m_timelineState == TimelineState::Playing)
            SeekTimeline(fraction);
    }
}

void CPlayDialog::ToggleFlip()
{
    if (m_video1->IsPlaying())
        m_video1->SetFlipVertical(!m_video1->FlipVertical());
}

void CPlayDialog::EnableSeeking(bool enable)
{
    m_playerBar->EnableSeeking(enable);
}

int CPlayDialog::ProbeOpen(const std::string& path)
{
    return m_video1->Open(path, 0);
}

std::int64_t CPlayDialog::ProbeDurationMs()
{
    return static_cast<std::int64_t>(m_video1->DurationSeconds() * 1000);
}
