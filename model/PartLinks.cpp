/*
 * Copies a part's links out and back, filters them through a predicate, and converts a part's
 * rectangle to milliseconds for a snapshot and back to pixels when the snapshot is put back.
 */
#include "model/PartLinks.h"

#include "model/PartGeometry.h"

#include "model/VideoPassMediaPart.h"

PartLinks PartLinks::Of(const CMediaPart& part)
{
    PartLinks links;
    links.prevClip = part.PrevClip();
    links.nextClip = part.NextClip();
    links.transitionIn = part.TransitionIn();
    links.transitionOut = part.TransitionOut();
    // Only a CVideoPassMediaPart has clips before and after it; for any other part those two links
    // stay null.
    if (const auto* pass = dynamic_cast<const CVideoPassMediaPart*>(&part)) {
        links.clipBefore = pass->ClipBefore();
        links.clipAfter = pass->ClipAfter();
    }
    return links;
}

PartLinks PartLinks::KeptWhere(const std::function<bool(const CMediaPart*)>& keeps) const
{
    PartLinks kept = *this;
    // The loop walks the addresses of the copy's six fields, so each field can be set to null in
    // place. A null link is left as it is, and `keeps` is not called for it.
    for (CMediaPart** link : {&kept.prevClip, &kept.nextClip, &kept.transitionIn, &kept.transitionOut,
                              &kept.clipBefore, &kept.clipAfter}) {
        if (*link && !keeps(*link))
            *link = nullptr;
    }
    return kept;
}

void PartLinks::ApplyTo(CMediaPart& part) const
{
    // All four links are set even when null, so a link that the part has but the snapshot lacks is
    // cleared.
    part.SetPrevClip(prevClip);
    part.SetNextClip(nextClip);
    part.SetTransitionIn(transitionIn);
    part.SetTransitionOut(transitionOut);
    if (auto* pass = dynamic_cast<CVideoPassMediaPart*>(&part)) {
        pass->SetClipBefore(clipBefore);
        pass->SetClipAfter(clipAfter);
    }
}

PartGeometry PartGeometry::PlaceOf(const CMediaPart& part)
{
    PartGeometry geometry;
    geometry.startMs = PixelsToMs(part.Rect().left, part.ZoomScale());
    // LengthMs converts the width once, rather than subtracting two edges that were each rounded.
    geometry.lengthMs = part.LengthMs();
    return geometry;
}

RECT PartGeometry::RectAt(std::int32_t zoomScale, std::int32_t top, std::int32_t bottom) const
{
    const auto left = static_cast<std::int32_t>(MsToPixels(startMs, zoomScale));
    // The right edge is the left edge plus the converted length, so the width depends only on
    // lengthMs and not on where the part starts.
    const auto width = static_cast<std::int32_t>(MsToPixels(lengthMs, zoomScale));
    return {left, top, left + width, bottom};
}
