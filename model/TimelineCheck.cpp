/*
 * Walks every track of a timeline and returns one text line per broken rule, changing nothing. A
 * first pass visits tracks in position order, checks each item against its track and records each
 * part's track type and index in a map. A second pass runs over that map, ordered by pointer value
 * rather than by track, and uses it to check linked halves and the links between transitions and
 * the clips they join.
 */
#include "model/TimelineCheck.h"

#include "model/MediaKind.h"
#include "model/TimeLineZone.h"
#include "model/VideoPassMediaPart.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace {

// Which media kinds each track type may hold; a track type not listed here accepts nothing, so
// every item on it is reported.
bool TakesKind(std::int32_t track, std::int32_t kind)
{
    switch (track) {
    case TrackType::Video:
        return kind == MediaKind::Picture || kind == MediaKind::Video || kind == MediaKind::Title;
    case TrackType::VideoPip: return kind == MediaKind::Picture || kind == MediaKind::Video;
    case TrackType::Audio1:
    case TrackType::Audio2:
    case TrackType::Music:
    case TrackType::HiddenMusic: return kind == MediaKind::Audio;
    case TrackType::Transition: return kind == MediaKind::Transition;
    case TrackType::TitleOverlay: return kind == MediaKind::Title;
    default: return false;
    }
}

// The track a video's sound half goes with.
std::int32_t PartnerTrack(std::int32_t track)
{
    // The pairs run both ways, Video with Audio1 and VideoPip with Audio2; any other track gets 0.
    switch (track) {
    case TrackType::Video: return TrackType::Audio1;
    case TrackType::Audio1: return TrackType::Video;
    case TrackType::VideoPip: return TrackType::Audio2;
    case TrackType::Audio2: return TrackType::VideoPip;
    default: return 0;
    }
}

// Half-open pixel extent for messages: left 10 and right 40 give "[10,40)".
std::string Extent(const CMediaPart& part)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string&&.
    std::string text = "[";
    text += std::to_string(part.Rect().left);
    text += ',';
    text += std::to_string(part.Rect().right);
    text += ')';
    return text;
}

}  // namespace

std::vector<std::string> TimelineProblems(const CTimeLineZone& timeline)
{
    std::vector<std::string> problems;
    auto fault = [&](const std::string& text) { problems.push_back(text); };

    // Where each part is: track type and index.
    std::map<const CMediaPart*, std::pair<std::int32_t, std::size_t>> place;
    // Pass one checks kind, zoom, row, pools, order and overlap for each item, and fills the place
    // map that pass two relies on.
    for (std::size_t position = 0; position < CTimeLineZone::kTrackCount; ++position) {
        const CTimeLineZonePart& track = timeline.TrackAtPosition(position);
        const std::int32_t type = track.Type();
        const std::string name = "track " + std::to_string(type);
        // Hidden and HiddenMusic items are exempt from the zoom check only.
        const bool hidden = type == TrackType::Hidden || type == TrackType::HiddenMusic;
        // The furthest right edge of the items before, on tracks without overlaps.
        std::int32_t reach = std::numeric_limits<std::int32_t>::min();
        for (std::size_t i = 0; i < track.ItemCount(); ++i) {
            const CMediaPart* part = track.Item(i);
            const std::string item = name + " item " + std::to_string(i) + " " + (part ? Extent(*part) : "");
            if (!part) {
                fault(item + " is null");
                continue;
            }
            // A part seen a second time keeps its first place in the map, so the message names
            // where it was first met.
            if (!place.emplace(part, std::make_pair(type, i)).second)
                fault(item + " is also item " + std::to_string(place[part].second) + " of track " +
                      std::to_string(place[part].first));
            if (!TakesKind(type, part->Kind()))
                fault(item + " is of kind " + std::to_string(part->Kind()) + ", which the track does not take");
            if (part->Rect().right < part->Rect().left)
                fault(item + " ends before it starts");
            if (!hidden && part->ZoomScale() != timeline.ZoomScale())
                fault(item + " is at zoom " + std::to_string(part->ZoomScale()) + ", the timeline at " +
                      std::to_string(timeline.ZoomScale()));
            if (part->Rect().top != track.TrackRect().top || part->Rect().bottom != track.TrackRect().bottom)
                fault(item + " is not on its track's row");
            // A part on a track must be in neither the attached history's pool nor the timeline's
            // own pool; without a history only the own pool is checked.
            if (const ITimelineHistory* history = timeline.History(); history && history->PoolHolds(part))
                fault(item + " is also in the undo pool");
            if (timeline.OwnPool().Contains(part))
                fault(item + " is also in the timeline's pool");
            // Order and overlap are tested only against earlier items; an out-of-order item skips
            // the overlap test. With [0,100) before [90,130), reach 100 > 90 is an overlap, while
            // a left of 100 passes.
            if (type != TrackType::Transition && i > 0) {
                const CMediaPart* previous = track.Item(i - 1);
                if (previous && previous->Rect().left > part->Rect().left)
                    fault(item + " comes before " + Extent(*previous) + " in time but after it in the list");
                // An item narrower than a pixel at this zoom (a very short
                // one zoomed out) is an empty span and overlaps nothing.
                else if (part->Rect().Width() > 0 && reach > part->Rect().left)
                    fault(item + " overlaps an item before it, which reaches to " + std::to_string(reach));
            }
            // Zero-width items neither trigger nor extend the overlap reach, so several of them at
            // one position pass.
            if (part->Rect().Width() > 0)
                reach = std::max(reach, part->Rect().right);
        }
    }

    for (const auto& [part, where] : place) {
        const auto [type, index] = where;
        const std::string item = "track " + std::to_string(type) + " item " + std::to_string(index) + " " + Extent(*part);
        // Only the first failing rule of this chain is reported: partner on no track, one-way
        // link, wrong partner track, then differing extent.
        if (const CMediaPart* linked = part->LinkedPart()) {
            const auto other = place.find(linked);
            if (other == place.end())
                fault(item + " is linked to a part on no track");
            else if (linked->LinkedPart() != part)
                fault(item + " is linked to a part that links elsewhere");
            else if (other->second.first != PartnerTrack(type))
                fault(item + " is linked to a part on track " + std::to_string(other->second.first));
            else if (linked->Rect().left != part->Rect().left || linked->Rect().right != part->Rect().right)
                fault(item + " and its linked half " + Extent(*linked) + " differ in extent");
        }

        // Transition items that are not CVideoPassMediaPart are skipped entirely; the others are
        // checked here and leave the loop before the clip checks.
        if (type == TrackType::Transition) {
            const auto* pass = dynamic_cast<const CVideoPassMediaPart*>(part);
            if (!pass)
                continue;
            const CMediaPart* before = pass->ClipBefore();
            const CMediaPart* after = pass->ClipAfter();
            const auto b = place.find(before);
            const auto a = place.find(after);
            // A missing clip is reported alone, since the later checks dereference both pointers.
            if (!before || !after) {
                fault(item + ", a transition, does not link two clips");
                continue;
            }
            if (b == place.end() || a == place.end() || b->second.first != TrackType::Video ||
                a->second.first != TrackType::Video) {
                fault(item + ", a transition, links a clip that is not on the Video track");
                continue;
            }
            // A clip before at Video index i needs the clip after at index i + 1.
            if (a->second.second != b->second.second + 1)
                fault(item + ", a transition, links clips " + std::to_string(b->second.second) + " and " +
                      std::to_string(a->second.second) + ", which do not follow each other");
            // The clips meet at one x and the transition starts there: a clip before ending at 200
            // needs the clip after and the transition both starting at 200.
            if (before->Rect().right != part->Rect().left || after->Rect().left != part->Rect().left)
                fault(item + ", a transition, is not on the junction of " + Extent(*before) + " and " +
                      Extent(*after));
            // The width must be one second of pixels at the timeline's zoom: at zoom 3, three
            // times kBasePixelsPerSecond.
            if (part->Rect().Width() != kBasePixelsPerSecond * timeline.ZoomScale())
                fault(item + ", a transition, does not last one second");
            // Each clip must point back both to the transition and across it to the other clip.
            if (before->TransitionOut() != part || before->NextClip() != after)
                fault(item + ", a transition: its clip before does not link back");
            if (after->TransitionIn() != part || after->PrevClip() != before)
                fault(item + ", a transition: its clip after does not link back");
            continue;
        }

        // A clip's links lead only to a transition that links back, and the
        // clip beyond it.
        if (const CMediaPart* in = part->TransitionIn()) {
            // An incoming transition must be a pass part on the Transition track whose clip after
            // is this clip and whose clip before is this clip's PrevClip; the outgoing side
            // mirrors this.
            const auto* pass = dynamic_cast<const CVideoPassMediaPart*>(in);
            const auto at = place.find(in);
            if (!pass || at == place.end() || at->second.first != TrackType::Transition || pass->ClipAfter() != part ||
                pass->ClipBefore() != part->PrevClip())
                fault(item + " links a transition in that does not link it back");
        } else if (part->PrevClip()) {
            fault(item + " links a clip before it without a transition");
        }
        if (const CMediaPart* out = part->TransitionOut()) {
            const auto* pass = dynamic_cast<const CVideoPassMediaPart*>(out);
            const auto at = place.find(out);
            if (!pass || at == place.end() || at->second.first != TrackType::Transition ||
                pass->ClipBefore() != part || pass->ClipAfter() != part->NextClip())
                fault(item + " links a transition out that does not link it back");
        } else if (part->NextClip()) {
            fault(item + " links a clip after it without a transition");
        }
    }
    return problems;
}

// Each problem is followed by a newline, the last one included.
std::string TimelineProblemText(const CTimeLineZone& timeline)
{
    std::string text;
    for (const std::string& problem : TimelineProblems(timeline))
        text += problem + "\n";
    return text;
}
