// The played tracks of the timeline engine: each decides, tick by tick,
// whether its item goes on, ends or is replaced by the next, and moves to the
// item under a sought time.
#include "preview/TimelineTracks.h"

#include "model/MediaKind.h"
#include "model/MediaPart.h"
#include "model/SubTitleMediaPart.h"
#include "preview/PreviewInterfaces.h"
#include "preview/SnapshotWriter.h"

#include <algorithm>

namespace {

// Effect index of every entry in the item's effect list, in list order.
std::vector<int> EffectIds(const CMediaPart& item)
{
    std::vector<int> ids;
    for (const VideoEffectEntry& entry : item.Effects().Entries())
        ids.push_back(entry.effectIndex);
    return ids;
}

// s(c) + trunc(position x 1000).
std::int64_t ProposalFrom(const CMediaPart& item, const IMediaPlayer& player)
{
    // Example: an item starting at 12000 ms whose player reports 3.4567 s gives 12000 + 3456 =
    // 15456; fractions of a millisecond are dropped.
    return item.StartMs() + static_cast<std::int64_t>(player.PositionSeconds() * 1000.0);
}

// True only in the Opened, Running and Paused states, the ones in which callers seek or set an
// inset.
bool HasFile(const IMediaPlayer& player)
{
    const int state = player.State();
    return state == PlayerState::Opened || state == PlayerState::Running || state == PlayerState::Paused;
}

// A seek lands this far past an item's start before the item's player is
// sought too: an item started by the tick is at most one tick late.
constexpr std::int64_t kSeekSlackMs = kTimelineTickMs;

}  // namespace

// Null when the cursor lies before the first item (-1, where the title track starts) or at or past
// the end (size, once a track has run out), so callers test it first.
CMediaPart* CTimelineEngine::Track::Current() const
{
    return m_cursor >= 0 && m_cursor < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(m_cursor)]
                                                                          : nullptr;
}

// Returns the index of the item whose span holds t, or -1 when t falls in a gap, before the first
// item or past the last end.
int CTimelineEngine::Track::ItemCovering(std::int64_t t) const
{
    // At a junction the item that begins there, as play goes on to it at
    // that time; only where nothing begins, the item that ends there (the
    // end of the track shows its last picture). The current item first.
    const CMediaPart* current = Current();
    // Example: items A 0-5000 and B 5000-9000: at t 5000 the first pass rejects A (5000 is not
    // below its end) and takes B; at t 9000 only the second pass, taking ends in, finds B.
    for (const bool endIncluded : {false, true}) {
        const auto covers = [&](const CMediaPart& item) {
            return item.StartMs() <= t && (t < item.EndMs() || (endIncluded && t == item.EndMs()));
        };
        if (current != nullptr && covers(*current))
            return m_cursor;
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (covers(*m_items[i]))
                return static_cast<int>(i);
    }
    return -1;
}

// Index of the first item whose end is not before t: with items in time order, inside a gap this
// is the next item to begin; size when every item ended before t, which makes Current() null.
int CTimelineEngine::Track::ItemFrom(std::int64_t t) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->EndMs() >= t)
            return static_cast<int>(i);
    return static_cast<int>(m_items.size());
}

// ---------------------------------------------------------------------------
// Video track

bool CVideoTrackPlay::Tick(std::int64_t pos, std::int64_t& proposal)
{
    TimelinePlayers& p = m_engine.Players();
    CMediaPart* item = Current();
    // No item left: the still picture is dropped and repainted away, and false is returned with no
    // proposal.
    if (item == nullptr) {
        if (!m_engine.StillPath().empty()) {
            m_engine.MutableStillPath().clear();
            m_engine.Stage().RepaintStage();
        }
        return false;
    }
    if (IPreviewTimelineHost* host = m_engine.Host())
        host->SetMainVideoPlaying(p.video1.IsPlaying());
    m_engine.SetExclusionRects();
    // Play() is asked on each tick of a started video item; only when it returns 1 and the
    // timeline has reached the item's end is the player stopped, so a file longer than its item is
    // cut there and the branch below moves on.
    if (m_started && item->Kind() == MediaKind::Video && p.video1.Play() == 1 && pos >= item->EndMs())
        p.video1.Stop();
    if (p.video1.IsPlaying()) {
        proposal = ProposalFrom(*item, p.video1);
        return true;
    }
    // Ended: the cursor moves on. Past the last item one more fixed step is proposed; the next
    // tick finds no item and returns false.
    if (m_started && pos >= item->EndMs()) {
        ++m_cursor;
        m_started = false;
        item = Current();
        if (item == nullptr) {
            proposal = pos + kTimelineTickMs;
            return true;
        }
    }
    if (!m_started && pos >= item->StartMs()) {
        proposal = StartItem(*item, pos, true);
        return true;
    }
    if (!m_started && !m_engine.StillPath().empty()) {
        // A gap before the item: nothing shows until it begins.
        m_engine.MutableStillPath().clear();
        m_engine.Stage().RepaintStage();
    }
    // Also the path of a started picture or title item: its own player is not video1, so until its
    // end the clock moves by the fixed step.
    proposal = pos + kTimelineTickMs;
    return true;
}

void CVideoTrackPlay::OpenTitleClip(CMediaPart& item)
{
    auto* title = dynamic_cast<CSubTitleMediaPart*>(&item);
    if (title == nullptr)
        return;
    TitleAttributes attributes = title->GetTitleAttributes();
    attributes.durationMs = static_cast<std::int32_t>(item.GetDurationMs());
    ITimelineStage& stage = m_engine.Stage();
    m_engine.Players().titleClip.Open(MakeTitleArgs(stage.PlayerHostForTitles(), attributes, stage.WindowRect(),
                                                    stage.VideoRect(), EffectIds(item), item.StartMs(), 0));
}

// Returns the proposal for the next position: the video's own position when it runs, otherwise pos
// or pos plus one tick.
std::int64_t CVideoTrackPlay::StartItem(CMediaPart& item, std::int64_t pos, bool run)
{
    TimelinePlayers& p = m_engine.Players();
    ITimelineStage& stage = m_engine.Stage();
    m_started = true;
    // Example: an item at 10000 started at pos 10000 plus one tick plays from the file's start
    // without a seek; started by a seek to 15000 it has offset 5000 and is sought there.
    const std::int64_t offset = std::max<std::int64_t>(0, pos - item.StartMs());
    // A paused start always seeks, even to 0, so the frame shown is the one at the offset.
    const bool seek = offset > kSeekSlackMs || !run;
    switch (item.Kind()) {
    case MediaKind::Video:
        p.video1.Open(item.MediaPath(), item.StartMs());
        p.video1.SetFrameRect(stage.WindowRect());
        p.video1.SetEffects(item.Effects(), item.GetDurationMs());
        if (run && p.video1.Play() != 1)
            return pos + kTimelineTickMs;  // a clip that cannot be opened does not hold the clock back
        if (seek)
            p.video1.SeekMs(offset);
        m_engine.HandOverPipPicture();
        // The max keeps the clock from going back when the player, just opened or sought, reports
        // a position behind pos.
        return run ? std::max(pos, ProposalFrom(item, p.video1)) : pos;
    case MediaKind::Picture:
        // The clip before may have left its last frame on the way to the
        // disk: a transition into this picture starts from it.
        CSnapshotWriter::Shared().Flush();
        m_engine.MutableStillPath() = item.MediaPath();
        p.picture.Open(stage.PlayerHostForTitles(), item.MediaPath(), stage.WindowRect(), stage.VideoRect(),
                       EffectIds(item), static_cast<int>(item.GetDurationMs()), item.StartMs());
        if (seek)
            p.picture.SetElapsed(static_cast<int>(offset));
        m_engine.HandOverPipPicture();
        if (run)
            p.picture.Play();
        return pos + kTimelineTickMs;
    case MediaKind::Title:
        // The title covers the video area: no picture of the item before lies under it.
        m_engine.MutableStillPath().clear();
        OpenTitleClip(item);
        if (seek)
            p.titleClip.SetElapsed(static_cast<int>(offset));
        if (run)
            p.titleClip.Play();
        return pos + kTimelineTickMs;
    default:
        return pos + kTimelineTickMs;
    }
}

void CVideoTrackPlay::Seek(std::int64_t target, bool playing)
{
    // Not playing, the engine's seek draws the item last (RepeatSeek).
    TimelinePlayers& p = m_engine.Players();
    const int index = ItemCovering(target);
    // Still inside the same started item: only its player is repositioned, not reopened;
    // ItemCovering guarantees target is not before the item's start.
    if (m_started && index >= 0 && index == m_cursor) {
        CMediaPart& item = *Current();
        const std::int64_t offset = target - item.StartMs();
        switch (item.Kind()) {
        case MediaKind::Video: p.video1.SeekMs(offset); break;
        case MediaKind::Picture: p.picture.SetElapsed(static_cast<int>(offset)); break;
        case MediaKind::Title: p.titleClip.SetElapsed(static_cast<int>(offset)); break;
        default: break;
        }
        return;
    }
    Stop();
    if (index < 0) {
        // Outside any item: the cursor waits, unstarted, on the next item for Tick to start it
        // when its time comes, and no still picture shows in the gap.
        m_cursor = ItemFrom(target);
        m_started = false;
        if (!m_engine.StillPath().empty()) {
            m_engine.MutableStillPath().clear();
            m_engine.Stage().RepaintStage();
        }
        return;
    }
    m_cursor = index;
    StartItem(*Current(), target, playing);
}

void CVideoTrackPlay::Stop()
{
    TimelinePlayers& p = m_engine.Players();
    p.video1.Stop();
    if (p.picture.GetState() != CVideoEffectImagePlay::Stopped)
        p.picture.Stop();
    if (p.titleClip.GetState() != CVideoEffectImagePlay::Stopped)
        p.titleClip.Stop();
}

void CVideoTrackPlay::Rewind()
{
    // Only the cursor and started flag go back; the players are left as they are.
    m_cursor = 0;
    m_started = false;
}

void CVideoTrackPlay::Resume()
{
    // Nothing to resume before an item has started or after the last; a video item is not
    // restarted here, only a picture or title that is not playing.
    const CMediaPart* item = Current();
    if (!m_started || item == nullptr)
        return;
    TimelinePlayers& p = m_engine.Players();
    if (item->Kind() == MediaKind::Picture && !p.picture.IsPlaying())
        p.picture.Play();
    else if (item->Kind() == MediaKind::Title && !p.titleClip.IsPlaying())
        p.titleClip.Play();
}

void CVideoTrackPlay::RepeatSeek(std::int64_t target)
{
    const CMediaPart* item = Current();
    if (!m_started || item == nullptr)
        return;
    TimelinePlayers& p = m_engine.Players();
    switch (item->Kind()) {
    case MediaKind::Video:
        if (HasFile(p.video1))
            p.video1.SeekMs(std::max<std::int64_t>(0, target - item->StartMs()));
        break;
    case MediaKind::Picture: p.picture.DrawFrame(); break;
    case MediaKind::Title: p.titleClip.DrawFrame(); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Picture-in-picture track

void CPipTrackPlay::ClearInset()
{
    TimelinePlayers& p = m_engine.Players();
    if (HasFile(p.video1))
        p.video1.SetInset("", {});
    if (!m_engine.PipPicturePath().empty())
        m_engine.ClearPipPicture();
}

bool CPipTrackPlay::Tick(std::int64_t pos, std::int64_t& proposal)
{
    TimelinePlayers& p = m_engine.Players();
    CMediaPart* item = Current();
    if (item == nullptr) {
        ClearInset();
        return false;
    }
    if (m_started && item->Kind() == MediaKind::Video && p.video3.Play() == 1 && pos >= item->EndMs())
        p.video3.Stop();
    if (p.video3.IsPlaying()) {
        proposal = ProposalFrom(*item, p.video3);
        return true;
    }
    if (m_started && pos >= item->EndMs()) {
        ++m_cursor;
        m_started = false;
        item = Current();
        if (item == nullptr) {
            proposal = pos + kTimelineTickMs;
            return true;
        }
        if (pos < item->StartMs())
            ClearInset();  // a gap: the inset picture of the item before ends with it
    }
    if (!m_started && pos >= item->StartMs()) {
        proposal = StartItem(*item, pos, true);
        return true;
    }
    // Also the path of a started inset picture: it has no player of its own, so it lasts, on the
    // fixed step, until its end.
    proposal = pos + kTimelineTickMs;
    return true;
}

std::int64_t CPipTrackPlay::StartItem(CMediaPart& item, std::int64_t pos, bool run)
{
    TimelinePlayers& p = m_engine.Players();
    m_started = true;
    // Video items play on video3; any other item becomes an inset picture over the main picture.
    if (item.Kind() == MediaKind::Video) {
        // Clearing the path lets a later picture item with the inset path of before pass the
        // comparison below and be set again.
        m_engine.MutablePipPicturePath().clear();
        const std::int64_t offset = std::max<std::int64_t>(0, pos - item.StartMs());
        // Placed at its own start: the overlay title drawn over it is timed on the timeline.
        p.video3.Open(item.MediaPath(), item.StartMs());
        if (m_engine.Players().overlayTitle.GetState() != CVideoEffectImagePlay::Stopped)
            m_engine.AttachOverlayTitle();
        if (run)
            p.video3.Play();
        if (offset > kSeekSlackMs || !run)
            p.video3.SeekMs(offset);
        if (!run)
            return pos;
        // A clip that cannot be opened does not hold the clock back.
        return p.video3.IsPlaying() ? std::max(pos, ProposalFrom(item, p.video3)) : pos + kTimelineTickMs;
    }
    // An item showing the picture already inset changes nothing, so items in a row with one
    // picture keep it.
    if (item.MediaPath() != m_engine.PipPicturePath()) {
        // The inset goes into the main video when it holds a file, else onto the picture player
        // when it holds a valid picture; the path is recorded after both tests.
        if (HasFile(p.video1)) {
            p.video1.SetInset(item.MediaPath(), m_engine.PipRectInVideo());
            p.video1.EnableInset();
        } else if (p.picture.Picture().IsValid()) {
            p.picture.SetInset(m_engine.Stage().PipRect(), item.MediaPath());
        }
        m_engine.MutablePipPicturePath() = item.MediaPath();
        if (!run)
            m_engine.Stage().RepaintStage();
    }
    return pos + kTimelineTickMs;
}

void CPipTrackPlay::Seek(std::int64_t target, bool playing)
{
    TimelinePlayers& p = m_engine.Players();
    const int index = ItemCovering(target);
    if (m_started && index >= 0 && index == m_cursor) {
        if (Current()->Kind() == MediaKind::Video)
            p.video3.SeekMs(target - Current()->StartMs());
        return;
    }
    p.video3.Stop();
    if (index < 0) {
        m_cursor = ItemFrom(target);
        m_started = false;
        if (!m_engine.PipPicturePath().empty())
            ClearInset();
        return;
    }
    m_cursor = index;
    // An inset that changes is removed before the new one is set; the same picture is left in
    // place.
    if (Current()->Kind() != MediaKind::Video && Current()->MediaPath() != m_engine.PipPicturePath())
        ClearInset();
    StartItem(*Current(), target, playing);
}

void CPipTrackPlay::RepeatSeek(std::int64_t target)
{
    const CMediaPart* item = Current();
    if (m_started && item != nullptr && item->Kind() == MediaKind::Video && HasFile(m_engine.Players().video3))
        m_engine.Players().video3.SeekMs(std::max<std::int64_t>(0, target - item->StartMs()));
}

void CPipTrackPlay::Stop()
{
    // Only the inset video stops; an inset picture stays until the track moves on.
    m_engine.Players().video3.Stop();
}

void CPipTrackPlay::Rewind()
{
    m_cursor = 0;
    m_started = false;
}

// ---------------------------------------------------------------------------
// Title Overlay track

void CTitleTrackPlay::OpenOverlayTitle(CMediaPart& item)
{
    auto* title = dynamic_cast<CSubTitleMediaPart*>(&item);
    if (title == nullptr)
        return;
    TitleAttributes attributes = title->GetTitleAttributes();
    attributes.durationMs = static_cast<std::int32_t>(item.GetDurationMs());
    ITimelineStage& stage = m_engine.Stage();
    m_engine.Players().overlayTitle.Open(MakeTitleArgs(stage.PlayerHostForTitles(), attributes, stage.WindowRect(),
                                                       stage.VideoRect(), EffectIds(item), item.StartMs(),
                                                       title->Placement()));
    // The title draws itself only once the Video track has ended; until then
    // the player of the Video track draws it over its frames. The end is
    // given as the title's own elapsed time at that moment.
    const auto& video = m_engine.VideoItems();
    // Example: the last video item ends at 20000 and the title starts at 15000, so the threshold
    // is 5000; a title at 25000 gives max(0, -5000) = 0, as does any title when there is no video
    // item.
    const std::int64_t videoEnd = video.empty() ? 0 : video.back()->EndMs();
    m_engine.Players().overlayTitle.SetStartThreshold(std::max<std::int64_t>(0, videoEnd - item.StartMs()));
}

bool CTitleTrackPlay::Tick(std::int64_t pos, std::int64_t& proposal)
{
    const int count = static_cast<int>(m_items.size());
    if (count == 0 || m_cursor >= count)
        return false;
    // The cursor moves on only once pos is strictly past t: the first title's start while before
    // it, otherwise the current title's end.
    const std::int64_t t = m_cursor < 0 ? m_items.front()->StartMs() : m_items[static_cast<std::size_t>(m_cursor)]->EndMs();
    if (pos > t) {
        ++m_cursor;
        // Example: titles A 0-4000 and B 6000-8000 with A current: at pos 4040 the cursor reaches
        // B but 4040 < 6000, so it steps back to A; at 6040 it stays on B and B opens.
        if (m_cursor < count && pos < m_items[static_cast<std::size_t>(m_cursor)]->StartMs()) {
            --m_cursor;  // the next title has not begun
        } else if (m_cursor < count) {
            OpenOverlayTitle(*Current());
            m_engine.Players().overlayTitle.Play();
            m_engine.AttachOverlayTitle();
        }
    }
    // The track always proposes the fixed step; the overlay player never drives the clock.
    proposal = pos + kTimelineTickMs;
    return true;
}

void CTitleTrackPlay::Seek(std::int64_t target, bool playing)
{
    CSubtitleEffectPlay& player = m_engine.Players().overlayTitle;
    const int index = ItemCovering(target);
    if (index >= 0 && index == m_cursor) {
        player.SetElapsed(static_cast<int>(target - Current()->StartMs()));
        m_engine.AttachOverlayTitle();
        return;
    }
    if (index < 0) {
        if (player.GetState() != CVideoEffectImagePlay::Stopped)
            player.Stop();
        // At or past the last end the cursor goes past the last title, so Tick returns false.
        if (m_items.empty() || target >= m_items.back()->EndMs()) {
            m_cursor = static_cast<int>(m_items.size());
            return;
        }
        // Before the first title, or the title before the gap: the tick
        // starts the next one when its time comes.
        int before = -1;
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i]->EndMs() < target)
                before = static_cast<int>(i);
        m_cursor = before;
        return;
    }
    m_cursor = index;
    OpenOverlayTitle(*Current());
    player.SetElapsed(static_cast<int>(target - Current()->StartMs()));
    if (playing)
        player.Play();
    m_engine.AttachOverlayTitle();
}

void CTitleTrackPlay::Stop()
{
    CSubtitleEffectPlay& player = m_engine.Players().overlayTitle;
    if (player.GetState() != CVideoEffectImagePlay::Stopped)
        player.Stop();
}

void CTitleTrackPlay::Rewind()
{
    m_cursor = -1;
}

void CTitleTrackPlay::Resume()
{
    CSubtitleEffectPlay& player = m_engine.Players().overlayTitle;
    if (Current() != nullptr && !player.IsPlaying())
        player.Play();
}

// ---------------------------------------------------------------------------
// Music tracks

bool CMusicTrackPlay::Tick(std::int64_t pos, std::int64_t& proposal)
{
    const int count = static_cast<int>(m_items.size());
    if (m_cursor < 0 || m_cursor >= count)
        return false;
    CMediaPart* item = Current();
    const auto fromPlayer = [&] { return m_anchor + static_cast<std::int64_t>(m_player.PositionSeconds() * 1000.0); };
    // A file longer than its item is cut at the item's end, as on the video tracks.
    if (m_player.Play() == 1 && pos >= item->EndMs())
        m_player.Stop();
    if (m_player.IsPlaying()) {
        proposal = fromPlayer();
    } else if (pos >= item->EndMs()) {
        ++m_cursor;
        if (m_cursor >= count) {
            proposal = pos + kTimelineTickMs;
        } else if (CMediaPart* next = Current(); pos >= next->StartMs()) {
            m_player.Open(next->MediaPath(), 0);
            const std::int64_t offset = pos - next->StartMs();
            if (offset > kSeekSlackMs)
                m_player.SeekMs(offset);
            m_player.Play();
            m_anchor = next->StartMs();
            proposal = m_player.IsPlaying() ? fromPlayer() : pos + kTimelineTickMs;
        } else {
            --m_cursor;  // waiting in a gap
            proposal = pos + kTimelineTickMs;
        }
    } else if (m_cursor == 0 && pos >= item->StartMs()) {
        // The first item starts again whenever its file ended before it does.
        // Started again, its file's time counts from now: measured from the
        // item's start, a music track alone would hold the clock where the
        // file first ended, and play that file for ever.
        m_player.Open(item->MediaPath(), 0);
        const std::int64_t offset = pos - item->StartMs();
        if (!m_firstItemStarted && offset > kSeekSlackMs)
            m_player.SeekMs(offset);
        m_player.Play();
        // Example: item 0 runs 0-60000 with a 20 s file: it starts with anchor 0; when the file
        // ends, say at pos 20040, it opens again with anchor 20040, so proposals keep rising
        // toward 60000. A later item whose file ends early instead waits on the fixed step until
        // its end.
        m_anchor = m_firstItemStarted ? pos : item->StartMs();
        m_firstItemStarted = true;
        proposal = m_player.IsPlaying() ? fromPlayer() : pos + kTimelineTickMs;
    } else {
        proposal = pos + kTimelineTickMs;
    }
    return true;
}

void CMusicTrackPlay::Seek(std::int64_t target, bool playing)
{
    const int index = ItemCovering(target);
    // Same item with a loaded file: only the position changes, and the anchor returns to the
    // item's start even after a restart of the first item.
    if (index >= 0 && index == m_cursor && HasFile(m_player)) {
        m_player.SeekMs(target - Current()->StartMs());
        m_anchor = Current()->StartMs();
        return;
    }
    m_player.Stop();
    if (index < 0) {
        if (m_items.empty() || target >= m_items.back()->EndMs()) {
            m_cursor = static_cast<int>(m_items.size());
            return;
        }
        int before = -1;
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i]->EndMs() < target)
                before = static_cast<int>(i);
        // The cursor waits on the last item ended before target, and Tick's ended branch opens the
        // next when due; before the first item the flag stays false, so the first start seeks when
        // late and anchors at the item's start.
        m_cursor = std::max(0, before);
        // The first item is started by the tick when its time comes.
        m_firstItemStarted = before >= 0;
        return;
    }
    m_cursor = index;
    const CMediaPart& item = *Current();
    // Opened at 0, played only during playback, then sought to the target; the flag keeps a later
    // restart of the first item anchored at the restart time.
    m_player.Open(item.MediaPath(), 0);
    if (playing)
        m_player.Play();
    m_player.SeekMs(target - item.StartMs());
    m_anchor = item.StartMs();
    m_firstItemStarted = true;
}

void CMusicTrackPlay::Stop()
{
    m_player.Stop();
}

void CMusicTrackPlay::Rewind()
{
    m_cursor = 0;
    // The player is not touched; the next start of the first item counts as its first.
    m_anchor = 0;
    m_firstItemStarted = false;
}
