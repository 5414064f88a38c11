#include "preview/TimelineEngine.h"

#include "model/MediaKind.h"
#include "model/MediaPart.h"
#include "model/TimeLineZone.h"
#include "model/TimeLineZonePart.h"
#include "model/TitleAttributes.h"
#include "model/TrackTable.h"
#include "model/VideoPassMediaPart.h"
#include "platform/ThreadHandoff.h"
#include "preview/FrameComposer.h"
#include "preview/LastFramePicture.h"
#include "preview/PreviewInterfaces.h"
#include "preview/TimelineTracks.h"

#include <QObject>

#include <algorithm>
#include <filesystem>

namespace {
enum TrackIndex { VideoTrack = 0, PipTrack = 1, MusicTrack = 2, Music2Track = 3, TitleTrack = 4 };
constexpr std::int64_t kDefaultFramePeriodMs = 40;  // 25 fps
}  // namespace

TitleOpenArgs MakeTitleArgs(CPlayerHost* host, const TitleAttributes& title, const RECT& window, const RECT& videoRect,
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

CTimelineEngine::CTimelineEngine(TimelinePlayers players, ITimelineStage& stage)
    : m_players(players), m_stage(stage), m_pictureContext(std::make_unique<QObject>())
{
    SetLastFramePictureMaker({});
    Load(nullptr);
}

CTimelineEngine::~CTimelineEngine()
{
    // The maker's thread posts to the context: it ends first.
    m_pictureMaker.reset();
    // The players read the lists of the copy: they let go of it first.
    m_players.video1.SetTransitions(nullptr);
    m_players.video1.SetOverlayTitle(nullptr);
    m_players.video3.SetOverlayTitle(nullptr);
    m_players.picture.SetTransitions(nullptr);
    m_players.titleClip.SetTransitions(nullptr);
    m_players.picture.SetOverlayTitle(nullptr);
    m_players.titleClip.SetOverlayTitle(nullptr);
}

int CTimelineEngine::TrackCursor(int track) const
{
    return m_tracks[static_cast<std::size_t>(track)]->Cursor();
}

RECT CTimelineEngine::PipRectInVideo() const
{
    const RECT videoRect = m_stage.VideoRect();
    return m_stage.PipRect().Offset(-videoRect.left, -videoRect.top);
}

void CTimelineEngine::Load(std::unique_ptr<CTimeLineZone> timeline)
{
    // The players read the lists of the copy that plays: a new copy replaces
    // it only once they are stopped.
    if (m_state != TimelineState::Stopped)
        Stop();
    m_players.video1.SetTransitions(nullptr);
    m_players.picture.SetTransitions(nullptr);
    m_players.titleClip.SetTransitions(nullptr);
    m_players.picture.SetOverlayTitle(nullptr);
    m_players.titleClip.SetOverlayTitle(nullptr);
    m_players.video1.SetOverlayTitle(nullptr);
    m_players.video3.SetOverlayTitle(nullptr);
    m_timeline = std::move(timeline);
    m_passes.clear();
    m_transitionItems.clear();
    m_videoItems.clear();
    Items pip, music, music2, titles, transitions;
    if (m_timeline) {
        const auto played = [this](PreviewPlay play) { return m_timeline->Track(Tracks::PlayedAs(play))->Parts(); };
        m_videoItems = played(PreviewPlay::Video);
        pip = played(PreviewPlay::Inset);
        music = played(PreviewPlay::Music);
        music2 = played(PreviewPlay::SecondMusic);
        transitions = played(PreviewPlay::Transitions);
        titles = played(PreviewPlay::Title);
        m_transitionItems = transitions;
    }
    m_tracks.clear();
    m_tracks.push_back(std::make_unique<CVideoTrackPlay>(*this, m_videoItems));
    m_tracks.push_back(std::make_unique<CPipTrackPlay>(*this, pip));
    m_tracks.push_back(std::make_unique<CMusicTrackPlay>(*this, music, m_players.music1));
    m_tracks.push_back(std::make_unique<CMusicTrackPlay>(*this, music2, m_players.music3));
    m_tracks.push_back(std::make_unique<CTitleTrackPlay>(*this, titles));
    m_length = ComputeLength();
    if (!m_timeline)
        return;

    // The picture and title players take the transitions as plain values: the
    // transition starts at the junction and reaches the clip that follows,
    // whose picture the picture player draws toward.
    for (CMediaPart* item : transitions) {
        PassOnTimeline pass;
        pass.startMs = item->StartMs();
        if (const auto* transition = dynamic_cast<const CVideoPassMediaPart*>(item)) {
            pass.transitionIndex = transition->TransitionIndex();
            if (const CMediaPart* before = transition->ClipBefore()) {
                pass.clipBeforeKind = before->Kind();
                pass.clipBeforePath = transition->ClipAfter() ? transition->ClipAfter()->MediaPath() : "";
                // A, as the video player draws it.
                const PreviewPass drawn = PreviewPassOf(*transition);
                pass.pictureA = drawn.picturePath;
                pass.colourA = drawn.colour;
            }
        }
        m_passes.push_back(pass);
    }
    m_players.video1.SetTransitions(m_timeline->Track(Tracks::PlayedAs(PreviewPlay::Transitions)));
    m_players.video1.SetInset("", {});
    m_players.picture.SetTransitions(&m_passes);
    m_players.picture.SetInset({}, "");
    m_players.titleClip.SetTransitions(&m_passes);
}

std::int64_t CTimelineEngine::ComputeLength() const
{
    return m_timeline ? m_timeline->PlayLengthMs() : 0;
}

bool CTimelineEngine::Start()
{
    if (m_state == TimelineState::Playing)
        return true;
    if (m_state == TimelineState::Stopped) {
        for (auto& track : m_tracks)
            track->Rewind();
        m_playPosition = 0;
        m_length = ComputeLength();
        m_pipPicturePath.clear();
        m_stage.StagedStillPath().clear();
        m_players.video1.Stop();
    }
    if (m_cued) {
        // Left paused by a seek: everything shown there plays on.
        for (auto& track : m_tracks)
            track->Resume();
        m_cued = false;
    }
    // Playing before the first tick, so that a timeline the tick finds done
    // stops at once and stays stopped.
    m_state = TimelineState::Playing;
    Tick();
    return m_state == TimelineState::Playing;
}

void CTimelineEngine::Pause()
{
    for (IMediaPlayer* player : {&m_players.video1, &m_players.video3, &m_players.music1, &m_players.music3})
        if (player->IsPlaying())
            player->Pause();
    for (CVideoEffectImagePlay* player : std::initializer_list<CVideoEffectImagePlay*>{
             &m_players.picture, &m_players.titleClip, &m_players.overlayTitle})
        if (player->IsPlaying())
            player->Pause();
    m_state = TimelineState::Paused;
}

void CTimelineEngine::Stop(Cursor cursor)
{
    for (auto& track : m_tracks) {
        track->Stop();
        track->Rewind();
    }
    // Whatever the tracks left: every player and the picture and title players.
    for (IMediaPlayer* player : {&m_players.video1, &m_players.video3, &m_players.music1, &m_players.music3})
        player->Stop();
    m_players.picture.Stop();
    m_players.titleClip.Stop();
    m_players.overlayTitle.Stop();
    m_pipPicturePath.clear();
    m_state = TimelineState::Stopped;
    m_cued = false;
    m_playPosition = 0;
    if (m_host && cursor == Cursor::ToStart)
        m_host->SetPlayCursorMs(0);
}

void CTimelineEngine::Tick()
{
    const std::int64_t pos = m_playPosition;
    std::int64_t next = pos;
    bool anyActive = false;
    // The order the tracks have always been ticked in: the Title Overlay
    // track attaches its title after the Video track has opened its clip.
    for (int track : {VideoTrack, PipTrack, TitleTrack, MusicTrack, Music2Track}) {
        std::int64_t proposal = 0;
        if (m_tracks[static_cast<std::size_t>(track)]->Tick(pos, proposal)) {
            anyActive = true;
            next = std::max(next, proposal);
        }
    }
    if (!anyActive) {
        // The cursor and the bar show where play ended.
        const std::int64_t end = m_playPosition;
        Stop();
        m_playPosition = end;
        return;
    }
    m_playPosition = next;
}

void CTimelineEngine::Seek(std::int64_t targetMs)
{
    if (!m_timeline)
        return;
    if (m_state == TimelineState::Stopped) {
        for (auto& track : m_tracks)
            track->Rewind();
        m_length = ComputeLength();
        // Whatever the preview showed before (an item of the collection) is
        // no picture of the timeline.
        m_pipPicturePath.clear();
        m_stage.StagedStillPath().clear();
    }
    const std::int64_t target = std::clamp<std::int64_t>(targetMs, 0, m_length);
    const bool playing = m_state == TimelineState::Playing;
    RequestPictureA(target);
    m_playPosition = target;
    SetExclusionRects();
    for (int track : {VideoTrack, PipTrack, TitleTrack, MusicTrack, Music2Track})
        m_tracks[static_cast<std::size_t>(track)]->Seek(target, playing);
    if (!playing) {
        // Paused there: the stage is drawn afresh, then the Video track's
        // item draws over it (its video frame asked for once more) now that
        // the inset and the overlay title are in place.
        // The inset video, opened there too, keeps its rectangle.
        SetExclusionRects();
        m_stage.RepaintStage();
        static_cast<CVideoTrackPlay&>(*m_tracks[VideoTrack]).RepeatSeek(target);
        static_cast<CPipTrackPlay&>(*m_tracks[PipTrack]).RepeatSeek(target);
        m_state = TimelineState::Paused;
        m_cued = true;
    }
}

void CTimelineEngine::SetLastFramePictureMaker(CLastFramePictureMaker::MakeFunction make)
{
    m_pictureMaker.reset();
    m_pendingPictures.clear();
    QObject* context = m_pictureContext.get();
    m_pictureMaker = std::make_unique<CLastFramePictureMaker>(std::move(make), [this, context] {
        ThreadHandoff::Post(context, [this] { CollectMadePictures(); });
    });
}

void CTimelineEngine::FinishPendingPictures()
{
    m_pictureMaker->WaitIdle();
    CollectMadePictures();
}

void CTimelineEngine::RequestPictureA(std::int64_t target)
{
    for (const CMediaPart* item : m_transitionItems) {
        const auto* transition = dynamic_cast<const CVideoPassMediaPart*>(item);
        if (transition == nullptr || target < item->StartMs() || target > item->StartMs() + 1000)
            continue;
        const CMediaPart* before = transition->ClipBefore();
        if (before == nullptr || before->Kind() != MediaKind::Video)
            continue;
        MadePicture made;
        made.lengthMs = before->EndMs() - before->StartMs();
        for (const VideoEffectEntry& entry : before->Effects().Entries())
            made.effects.push_back(entry.effectIndex);
        const auto same = [&made](const MadePicture& other) {
            return other.lengthMs == made.lengthMs && other.effects == made.effects;
        };
        // Made once for a clip's end while nothing else wrote the file since
        // (playing a clip's end writes it too): a drag through the
        // transition does not decode it again at each step.
        const std::string path = CFrameComposer::VideoThumbPath(before->MediaPath());
        std::error_code ec;
        const auto it = m_madePictures.find(path);
        if (it != m_madePictures.end() && same(it->second) &&
            std::filesystem::last_write_time(path, ec) == it->second.written && !ec)
            continue;
        const auto pending = m_pendingPictures.find(path);
        if (pending != m_pendingPictures.end() && same(pending->second))
            continue;
        m_madePictures.erase(path);
        made.serial = m_pictureMaker->Submit({before->MediaPath(), made.lengthMs, made.effects});
        m_pendingPictures[path] = std::move(made);
    }
}

void CTimelineEngine::CollectMadePictures()
{
    bool redraw = false;
    for (const CLastFramePictureMaker::Finished& finished : m_pictureMaker->TakeFinished()) {
        const std::string path = CFrameComposer::VideoThumbPath(finished.clipPath);
        const auto pending = m_pendingPictures.find(path);
        // A newer request for the same file (the clip's length or effects
        // changed meanwhile) is the one that counts.
        if (pending == m_pendingPictures.end() || pending->second.serial != finished.serial)
            continue;
        MadePicture made = std::move(pending->second);
        m_pendingPictures.erase(pending);
        // Not made (a clip that cannot be read): A stays what the window shows.
        if (!finished.made)
            continue;
        std::error_code ec;
        made.written = std::filesystem::last_write_time(path, ec);
        if (ec)
            continue;
        m_madePictures[path] = std::move(made);
        // Stopped where a seek left it, in a transition whose A this is: that
        // frame is drawn again (play draws A afresh at each frame by itself).
        if (m_state != TimelineState::Paused)
            continue;
        for (const CMediaPart* item : m_transitionItems) {
            const auto* transition = dynamic_cast<const CVideoPassMediaPart*>(item);
            const CMediaPart* before = transition ? transition->ClipBefore() : nullptr;
            if (before != nullptr && before->Kind() == MediaKind::Video && item->StartMs() <= m_playPosition &&
                m_playPosition <= item->StartMs() + 1000 &&
                CFrameComposer::VideoThumbPath(before->MediaPath()) == path)
                redraw = true;
        }
    }
    if (redraw && m_timeline)
        Seek(m_playPosition);
}

std::int64_t CTimelineEngine::FramePeriodAt(std::int64_t ms) const
{
    (void)ms;
    const double period = m_players.video1.FramePeriodSeconds();
    if (period > 0)
        return std::max<std::int64_t>(1, static_cast<std::int64_t>(period * 1000.0));
    return kDefaultFramePeriodMs;
}

void CTimelineEngine::SetExclusionRects()
{
    // Playing, or paused on a frame it shows (left there by a seek).
    const int pip = m_players.video3.State();
    const RECT exclusion =
        pip == PlayerState::Running || pip == PlayerState::Paused || pip == PlayerState::Opened ? m_stage.PipRect()
                                                                                                : RECT{};
    m_players.video1.SetExclusionRect(exclusion);
    m_players.picture.SetExclusionRect(exclusion);
    m_players.titleClip.SetExclusionRect(exclusion);
}

void CTimelineEngine::ClearPipPicture()
{
    m_players.picture.SetInset(PipRectInVideo(), "");
    m_pipPicturePath.clear();
    m_stage.RepaintStage();
}

void CTimelineEngine::HandOverPipPicture()
{
    // An inset picture shown while the Video track goes on to its next item
    // stays: the player of the new item takes it over.
    if (m_pipPicturePath.empty())
        return;
    const int state = m_players.video1.State();
    if (state == PlayerState::Running || state == PlayerState::Opened || state == PlayerState::Paused) {
        m_players.video1.SetInset(m_pipPicturePath, PipRectInVideo());
        m_players.video1.EnableInset();
    } else if (m_players.picture.Picture().IsValid()) {
        m_players.picture.SetInset(m_stage.PipRect(), m_pipPicturePath);
    }
}

void CTimelineEngine::AttachOverlayTitle()
{
    m_players.video1.SetOverlayTitle(&m_players.overlayTitle);
    m_players.video3.SetOverlayTitle(&m_players.overlayTitle);
    m_players.titleClip.SetOverlayTitle(&m_players.overlayTitle);
    m_players.picture.SetOverlayTitle(&m_players.overlayTitle);
}
