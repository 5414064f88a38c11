/*
 * Keeps the timeline's tracks, one per row of the track table and in the table's order, and
 * implements placing, selection, editing and the links between transitions and the two Video clips
 * each one joins. PlaceMedia and AddTitle work out a rectangle, hand it to the track's AddItem,
 * then call SettleTransitions and TakeSnapshot so a placing becomes one undo step. Parts that
 * leave a track go to the attached history's pool, or to the timeline's own pool when no history
 * is attached. Reclaim looks in both pools before the tracks. Resize, move and delete send a sound
 * half's edit to its video's track and settle transitions afterwards.
 */
#include "model/TimeLineZone.h"

#include "model/VideoPassMediaPart.h"

#include <algorithm>
#include <limits>

namespace {

// Points of the placing rules are in timeline coordinates while the track
// rectangles are in window coordinates: the tracks are taken as reaching far
// to the right.
constexpr std::int32_t kPlacingReach = 1000000;

}  // namespace

// Track i gets the type of table row i, so storage position i and table row i describe the same
// track; RescaleAll and TrackAtPosition depend on this.
CTimeLineZone::CTimeLineZone()
{
    for (std::size_t i = 0; i < kTrackCount; ++i)
        m_tracks[i] = std::make_unique<CTimeLineZonePart>(Tracks::kTable[i].type, *this);
}

CTimeLineZone::~CTimeLineZone()
{
    // Tracks go first: their parts may link to pooled parts, never the reverse.
    for (auto& track : m_tracks)
        track.reset();
}

void CTimeLineZone::TakeSnapshot()
{
    if (m_history)
        m_history->TakeSnapshot();
}

void CTimeLineZone::RequestRedraw()
{
    if (m_redraw)
        m_redraw();
}

// A null part is ignored. With a history attached the part goes to the history's pool, where undo
// can find it again.
void CTimeLineZone::AddToPool(std::unique_ptr<CMediaPart> part)
{
    if (!part)
        return;
    if (m_history)
        m_history->AddToPool(std::move(part));
    else
        m_pool.Add(std::move(part));
}

// Searches in a fixed order, and the first place that yields the part wins: the history's pool,
// then the own pool, then every track in storage order. Returns null when the part is in none of
// them.
std::unique_ptr<CMediaPart> CTimeLineZone::Reclaim(const CMediaPart* part)
{
    if (!part)
        return nullptr;
    std::unique_ptr<CMediaPart> found;
    if (m_history)
        found = m_history->TakeFromPool(part);
    if (!found)
        found = m_pool.Take(part);
    for (std::size_t i = 0; !found && i < kTrackCount; ++i)
        found = m_tracks[i]->Release(part);
    return found;
}

// Returns the first track of that type, or null when the table has no row of that type.
CTimeLineZonePart* CTimeLineZone::Track(std::int32_t trackType) const
{
    for (const auto& track : m_tracks) {
        if (track->Type() == trackType)
            return track.get();
    }
    return nullptr;
}

std::int64_t CTimeLineZone::PlayLengthMs() const
{
    std::int64_t length = 0;
    // Only the last item in each counting track's order is read. Tracks of placed clips keep
    // ascending left edges, so this is usually the rightmost item.
    for (const TrackRow& row : Tracks::kTable) {
        const CTimeLineZonePart* track = row.countsInLength ? Track(row.type) : nullptr;
        if (track != nullptr && track->ItemCount() > 0)
            length = std::max(length, track->Item(track->ItemCount() - 1)->EndMs());
    }
    return length;
}

void CTimeLineZone::SetTrackRect(std::int32_t trackType, const RECT& rect)
{
    if (CTimeLineZonePart* track = Track(trackType))
        track->SetTrackRect(rect);
}

void CTimeLineZone::DrawAll(CDC& dc)
{
    for (const auto& track : m_tracks)
        track->DrawItems(dc);
}

std::int32_t CTimeLineZone::TrackTypeAt(POINT windowPoint) const
{
    for (const auto& track : m_tracks) {
        if (track->TrackRect().Contains(windowPoint))
            return track->Type();
    }
    return -1;
}

// The track type must be in the table, because its track is dereferenced here. Widening the right
// edge lets a timeline x past the window's edge still hit its track. For example, with a track
// rect of 0–800 and a point at x 5000, the reach becomes 0–1000800 and the point counts as inside.
CTimeLineZonePart* CTimeLineZone::TrackForPoint(std::int32_t trackType, POINT point) const
{
    CTimeLineZonePart* track = Track(trackType);
    RECT reach = track->TrackRect();
    reach.right += kPlacingReach;
    return reach.Contains(point) ? track : nullptr;
}

CMediaPart* CTimeLineZone::AddMedia(const std::string& mediaPath, const std::string& thumbPath, std::int32_t kind,
                                    POINT point, std::int64_t durationMs)
{
    // A duration of zero or less places nothing and returns null.
    if (durationMs <= 0)
        return nullptr;
    const std::int32_t width = WidthForDuration(durationMs, m_zoomScale);
    // Shorter than a pixel at this zoom: an item nobody could see or click,
    // lying on the edge of its neighbour.
    if (width <= 0)
        return nullptr;
    // The drop's y only chooses the track. The item takes the full height of the chosen track and
    // starts at the drop x.
    auto extentOn = [&](const CTimeLineZonePart& track) {
        return RECT{point.x, track.TrackRect().top, point.x + width, track.TrackRect().bottom};
    };
    CMediaPart* placed = nullptr;
    switch (kind) {
    // A picture goes to the Video row if the point is in it, else to Picture-in-picture, else it
    // falls back to the Video track.
    case MediaKind::Picture: {
        CTimeLineZonePart* track = TrackForPoint(TrackType::Video, point);
        if (!track)
            track = TrackForPoint(TrackType::VideoPip, point);
        if (!track)
            track = Track(TrackType::Video);
        track->AddItem(mediaPath, thumbPath, kind, extentOn(*track), &placed);
        return placed;
    }
    case MediaKind::Video: {
        // The path arrives as "video|sound" and is split at the first bar. For example,
        // "a.mp4|a.wav" becomes "a.mp4" and "a.wav". Without a bar the sound path is empty.
        const std::size_t bar = mediaPath.find('|');
        const std::string videoPath = mediaPath.substr(0, bar);
        const std::string soundPath = bar == std::string::npos ? std::string() : mediaPath.substr(bar + 1);
        CTimeLineZonePart* videoTrack = nullptr;
        CTimeLineZonePart* soundTrack = nullptr;
        // The row that was hit picks the pair: Video or Audio1 picks the main pair,
        // Picture-in-picture or Audio2 picks the second pair. A point on neither pair places
        // nothing.
        if (TrackForPoint(TrackType::Video, point) || TrackForPoint(TrackType::Audio1, point)) {
            videoTrack = Track(TrackType::Video);
            soundTrack = Track(TrackType::Audio1);
        } else if (TrackForPoint(TrackType::VideoPip, point) || TrackForPoint(TrackType::Audio2, point)) {
            videoTrack = Track(TrackType::VideoPip);
            soundTrack = Track(TrackType::Audio2);
        } else {
            return nullptr;
        }
        CMediaPart* sound = nullptr;
        // Both halves get the same x and width. They link to each other and are listed in m_pairs,
        // which holds both halves of every placed video.
        videoTrack->AddItem(videoPath, thumbPath, MediaKind::Video, extentOn(*videoTrack), &placed);
        soundTrack->AddItem(soundPath, thumbPath, MediaKind::Audio, extentOn(*soundTrack), &sound);
        placed->SetLinkedPart(sound);
        sound->SetLinkedPart(placed);
        m_pairs.push_back(placed);
        m_pairs.push_back(sound);
        return placed;
    }
    case MediaKind::Audio: {
        // Sound goes to the Music row, else to HiddenMusic, else it falls back to the Music track.
        CTimeLineZonePart* track = TrackForPoint(TrackType::Music, point);
        if (!track)
            track = TrackForPoint(TrackType::HiddenMusic, point);
        if (!track)
            track = Track(TrackType::Music);
        track->AddItem(mediaPath, thumbPath, kind, extentOn(*track), &placed);
        return placed;
    }
    default:
        return nullptr;
    }
}

CMediaPart* CTimeLineZone::PlaceMedia(const std::string& mediaPath, const std::string& thumbPath, std::int32_t kind,
                                      POINT point, std::int64_t durationMs, const std::string& soundPath, bool redraw)
{
    std::string path = mediaPath;
    if (kind == MediaKind::Video) {
        // The track rectangles are in window coordinates, so the scroll offset is taken off the
        // timeline point before testing it.
        const POINT windowPoint{point.x - m_scrollOffset, point.y};
        if (Track(TrackType::Music)->TrackRect().Contains(windowPoint) ||
            Track(TrackType::HiddenMusic)->TrackRect().Contains(windowPoint)) {
            // A video dropped on the music track contributes only its sound.
            kind = MediaKind::Audio;
            path = soundPath;
        } else {
            // The packed form is split again in AddMedia's Video case.
            path = mediaPath + "|" + soundPath;
        }
    }
    CMediaPart* placed = AddMedia(path, thumbPath, kind, point, durationMs);
    // A drop that placed nothing leaves no undo step behind.
    if (placed) {
        SettleTransitions();
        TakeSnapshot();
    }
    if (redraw)
        RequestRedraw();
    return placed;
}

// The transition is one second wide at the current zoom, starting on the junction:
// kBasePixelsPerSecond times m_zoomScale. No clip links are set and no snapshot is taken here;
// AddLinkedTransition does the linking.
CMediaPart* CTimeLineZone::AddTransition(std::int32_t junctionX, RECT* rectOut)
{
    CTimeLineZonePart& track = *Track(TrackType::Transition);
    const RECT rect{junctionX, track.TrackRect().top, junctionX + kBasePixelsPerSecond * m_zoomScale,
                    track.TrackRect().bottom};
    CMediaPart* placed = nullptr;
    track.AddItem({}, {}, MediaKind::Transition, rect, &placed);
    if (rectOut)
        *rectOut = rect;
    return placed;
}

// A duration of zero or less, or a width below one pixel, returns null with no snapshot. Titles
// placed on a clip go to TitleOverlay; every other placement goes to the Video track.
CMediaPart* CTimeLineZone::AddTitle(std::int32_t placement, const TitleAttributes& attributes, std::int64_t position)
{
    if (attributes.durationMs <= 0)
        return nullptr;
    if (position == 0)
        position = m_playCursor;
    const std::int32_t width = WidthForDuration(attributes.durationMs, m_zoomScale);
    if (width <= 0)
        return nullptr;
    CTimeLineZonePart& track = *Track(placement == TitlePlacement::OnClip ? TrackType::TitleOverlay : TrackType::Video);
    const std::int32_t end = track.TrackEnd();
    // The position is clamped to the 32-bit range of rectangle coordinates.
    const auto x = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        position, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    std::int32_t start = 0;
    switch (placement) {
    case TitlePlacement::MovieStart: start = 0; break;
    case TitlePlacement::MovieEnd: start = end; break;
    case TitlePlacement::OnClip: start = x; break;
    // Inside the track's extent, the title snaps to the edge of the clip under x. If x falls in a
    // gap, the result is null and nothing is placed. Past the end, the title is appended at the
    // end. For example, with a clip spanning 100–250 and position 180, BeforeClip starts at 100
    // and AfterClip starts at 250.
    case TitlePlacement::BeforeClip:
    case TitlePlacement::AfterClip:
        if (position <= end) {
            RECT clip{};
            if (!track.ItemAt(x, &clip))
                return nullptr;
            start = placement == TitlePlacement::BeforeClip ? clip.left : clip.right;
        } else {
            start = end;
        }
        break;
    default:
        return nullptr;
    }
    CMediaPart* placed = nullptr;
    track.AddItem({}, {}, MediaKind::Title,
                  {start, track.TrackRect().top, start + width, track.TrackRect().bottom}, &placed, placement,
                  &attributes);
    SettleTransitions();
    TakeSnapshot();
    return placed;
}

void CTimeLineZone::ClickSelect(POINT timelinePoint)
{
    // Every part on a track starts the click unpaired (this covers every
    // listed pair that can be hit).
    for (const auto& track : m_tracks)
        for (CMediaPart* part : track->Parts())
            part->SetPairSelected(0);
    // Tracks are visited in storage order. A pair flagged on an earlier track keeps its other half
    // selected on a later one. The play cursor ends at the left edge of the last hit.
    for (const auto& track : m_tracks) {
        if (CMediaPart* hit = track->ClickSelect(timelinePoint))
            m_playCursor = hit->Rect().left;
    }
}

void CTimeLineZone::SelectAtWindowPoint(POINT windowPoint)
{
    for (const auto& track : m_tracks)
        track->SelectAtWindowPoint(windowPoint);
}

// Only the first track, in storage order, whose rectangle holds the point is searched. If the item
// hit there is not selected, the result is null.
CMediaPart* CTimeLineZone::FindSelectedAt(POINT windowPoint, CTimeLineZonePart** trackOut) const
{
    if (trackOut)
        *trackOut = nullptr;
    for (const auto& track : m_tracks) {
        if (track->TrackRect().Contains(windowPoint)) {
            if (trackOut)
                *trackOut = track.get();
            return track->HitSelected(windowPoint);
        }
    }
    return nullptr;
}

CTimeLineZonePart* CTimeLineZone::TrackHolding(POINT point) const
{
    for (const auto& track : m_tracks) {
        if (track->ContainsPoint(point))
            return track.get();
    }
    return nullptr;
}

// For Audio1 or Audio2, the item under one pixel inside the rect's left edge is looked up. If its
// linked video sits on the matching video track, that track is edited instead, so the two halves
// move together.
CTimeLineZonePart* CTimeLineZone::EditedTrack(CTimeLineZonePart* track, const RECT& rect) const
{
    if (!track || (track->Type() != TrackType::Audio1 && track->Type() != TrackType::Audio2))
        return track;
    CMediaPart* sound = track->ItemAt(rect.left + 1);
    CMediaPart* video = sound ? sound->LinkedPart() : nullptr;
    CTimeLineZonePart* videoTrack = Track(track->Type() == TrackType::Audio1 ? TrackType::Video : TrackType::VideoPip);
    return video && videoTrack->Holds(video) ? videoTrack : track;
}

// The track is found from the rect's top-left corner. No snapshot is taken here.
int CTimeLineZone::ResizeItem(const RECT& rect)
{
    CTimeLineZonePart* track = EditedTrack(TrackHolding({rect.left, rect.top}), rect);
    if (!track)
        return 0;
    const int resized = track->Resize(rect);
    SettleTransitions();
    return resized;
}

int CTimeLineZone::MoveItem(const RECT& startRect, std::int32_t targetX)
{
    CTimeLineZonePart* track = EditedTrack(TrackHolding({startRect.left, startRect.top}), startRect);
    if (!track)
        return 0;
    const int moved = track->Move(startRect, targetX);
    // The linked halves moved with their clips: their tracks keep ascending
    // order too.
    for (const auto& other : m_tracks)
        other->SortByLeft();
    SettleTransitions();
    return moved;
}

// The part is removed from every track with its gap closed. If more than one track held it, the
// last one found is returned.
std::unique_ptr<CMediaPart> CTimeLineZone::RemoveEverywhere(CMediaPart* part)
{
    std::unique_ptr<CMediaPart> removed;
    for (const auto& track : m_tracks) {
        std::unique_ptr<CMediaPart> taken = track->Remove(part, false);
        if (taken)
            removed = std::move(taken);
    }
    return removed;
}

std::unique_ptr<CMediaPart> CTimeLineZone::RemoveFromType(std::int32_t trackType, CMediaPart* part, bool keepGap)
{
    CTimeLineZonePart* track = Track(trackType);
    return track ? track->Remove(part, keepGap) : nullptr;
}

// When the part handed in is the sound half, the swap makes picture the video half. The sound
// leaves with its gap kept, and only the picture's removal closes a gap.
void CTimeLineZone::DeleteItem(CMediaPart* part, CTimeLineZonePart* track)
{
    if (!part)
        return;
    // The two halves of a video leave together; the gap is closed once, on
    // the picture half's track, whose following items carry their own sound
    // halves along (closing it on both tracks would move those twice).
    CMediaPart* linked = part->LinkedPart();
    CMediaPart* picture = part;
    CMediaPart* sound = linked;
    if (linked && part->Kind() == MediaKind::Audio && linked->Kind() != MediaKind::Audio)
        std::swap(picture, sound);

    if (sound) {
        std::unique_ptr<CMediaPart> removed;
        for (std::size_t i = 0; !removed && i < kTrackCount; ++i)
            removed = m_tracks[i]->Remove(sound, true);
        AddToPool(std::move(removed));
    }
    // A transition already gone (reached before from its other clip) is
    // found on no track and so is pooled only once.
    CMediaPart* transitionIn = picture->TransitionIn();
    CMediaPart* transitionOut = picture->TransitionOut();
    // The clips left on the track stop pointing at what goes to the pool;
    // the undo snapshot taken before still holds every link.
    DetachTransition(transitionIn);
    DetachTransition(transitionOut);
    DetachTransition(picture);
    if (transitionIn)
        AddToPool(RemoveEverywhere(transitionIn));
    if (transitionOut && transitionOut != transitionIn)
        AddToPool(RemoveEverywhere(transitionOut));

    std::unique_ptr<CMediaPart> removed;
    if (track && track->Holds(picture))
        removed = track->Remove(picture, false);
    else
        removed = RemoveEverywhere(picture);
    AddToPool(std::move(removed));
    SettleTransitions();
    TakeSnapshot();
    RequestRedraw();
}

// A clip's link is cleared only when it points back at this transition. Links that a clip already
// holds to another transition stay as they are.
void CTimeLineZone::DetachTransition(CMediaPart* part)
{
    auto* pass = dynamic_cast<CVideoPassMediaPart*>(part);
    if (!pass)
        return;
    if (CMediaPart* before = pass->ClipBefore(); before && before->TransitionOut() == pass) {
        before->SetNextClip(nullptr);
        before->SetTransitionOut(nullptr);
    }
    if (CMediaPart* after = pass->ClipAfter(); after && after->TransitionIn() == pass) {
        after->SetPrevClip(nullptr);
        after->SetTransitionIn(nullptr);
    }
    pass->SetClipBefore(nullptr);
    pass->SetClipAfter(nullptr);
}

// The junction must be exact: the right edge of item i and the left edge of item i+1 must both
// equal junctionX. Clips at 0–200 and 200–350 give a junction at 200; clips at 0–200 and 201–350
// return null.
CMediaPart* CTimeLineZone::AddLinkedTransition(std::int32_t junctionX, std::int32_t index, const std::string& name)
{
    CTimeLineZonePart& video = *Track(TrackType::Video);
    CMediaPart* before = nullptr;
    CMediaPart* after = nullptr;
    for (std::size_t i = 0; i + 1 < video.ItemCount(); ++i) {
        if (video.Item(i)->Rect().right == junctionX && video.Item(i + 1)->Rect().left == junctionX) {
            before = video.Item(i);
            after = video.Item(i + 1);
            break;
        }
    }
    if (!before || !after)
        return nullptr;
    // One transition per junction: the new one takes the place of the old.
    for (CMediaPart* old : {before->TransitionOut(), after->TransitionIn()}) {
        // Old transitions are detached before pooling, so no clip keeps pointing at a pooled part.
        // Their removal keeps the gap.
        if (old && Track(TrackType::Transition)->Holds(old)) {
            DetachTransition(old);
            AddToPool(RemoveFromType(TrackType::Transition, old, true));
        }
    }
    // The static_cast relies on the track's MakePart building a CVideoPassMediaPart for the
    // Transition kind.
    auto* pass = static_cast<CVideoPassMediaPart*>(AddTransition(junctionX));
    if (!pass)
        return nullptr;
    pass->SetTransition(index, name);
    pass->SetClipBefore(before);
    pass->SetClipAfter(after);
    before->SetNextClip(after);
    before->SetTransitionOut(pass);
    after->SetPrevClip(before);
    after->SetTransitionIn(pass);
    return pass;
}

// Parts() returns a copy of the pointers, so removing transitions inside the loop does not disturb
// the iteration.
void CTimeLineZone::SettleTransitions()
{
    CTimeLineZonePart& video = *Track(TrackType::Video);
    CTimeLineZonePart& passes = *Track(TrackType::Transition);
    for (CMediaPart* part : passes.Parts()) {
        auto* pass = dynamic_cast<CVideoPassMediaPart*>(part);
        CMediaPart* before = pass ? pass->ClipBefore() : nullptr;
        CMediaPart* after = pass ? pass->ClipAfter() : nullptr;
        const auto b = video.IndexOf(before);
        const auto a = video.IndexOf(after);
        // A transition stays only if its clips are adjacent on the Video track, touch exactly, and
        // all four links on both sides agree.
        const bool joined = b && a && *a == *b + 1 && before->Rect().right == after->Rect().left &&
                            before->TransitionOut() == pass && after->TransitionIn() == pass &&
                            before->NextClip() == after && after->PrevClip() == before;
        if (joined) {
            RECT r = pass->Rect();
            r.left = before->Rect().right;
            r.right = r.left + kBasePixelsPerSecond * m_zoomScale;
            pass->SetRect(r, m_scrollOffset, m_zoomScale);
            continue;
        }
        DetachTransition(part);
        AddToPool(passes.Remove(part, true));
    }
    // What is left on the clips links only to transitions that link back.
    for (const auto& track : m_tracks) {
        for (CMediaPart* clip : track->Parts()) {
            auto* in = dynamic_cast<CVideoPassMediaPart*>(clip->TransitionIn());
            if (clip->TransitionIn() && !(in && passes.Holds(in) && in->ClipAfter() == clip))
                clip->SetTransitionIn(nullptr);
            auto* out = dynamic_cast<CVideoPassMediaPart*>(clip->TransitionOut());
            if (clip->TransitionOut() && !(out && passes.Holds(out) && out->ClipBefore() == clip))
                clip->SetTransitionOut(nullptr);
            if (!clip->TransitionIn())
                clip->SetPrevClip(nullptr);
            if (!clip->TransitionOut())
                clip->SetNextClip(nullptr);
        }
    }
}

// ClearAll destroys this timeline's own items and own pool first. Tracks are adopted position by
// position, so both timelines share the table's order. Parts are rescaled to this timeline's zoom
// and scroll.
void CTimeLineZone::TakeItemsOf(CTimeLineZone& other)
{
    ClearAll();
    for (std::size_t i = 0; i < kTrackCount; ++i)
        m_tracks[i]->AdoptItemsOf(*other.m_tracks[i]);
    m_pairs = std::move(other.m_pairs);
    other.m_pairs.clear();
    for (const auto& track : m_tracks) {
        for (CMediaPart* part : track->Parts()) {
            part->Rescale(m_zoomScale);
            part->SetScrollOffset(m_scrollOffset);
        }
    }
}

void CTimeLineZone::RescaleAll()
{
    // Only tracks whose table row is marked rescaled are touched.
    for (std::size_t i = 0; i < kTrackCount; ++i)
        if (Tracks::kTable[i].rescaled)
            for (CMediaPart* part : m_tracks[i]->Parts())
                part->Rescale(m_zoomScale);
}

// The pairs are cleared before the items they point into are destroyed. The history's pool is left
// as it is.
void CTimeLineZone::ClearAll()
{
    m_pairs.clear();
    for (const auto& track : m_tracks)
        track->Clear();
    m_pool.Clear();
}
