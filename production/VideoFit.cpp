/*
 * Probes a video's stored size and pixel aspect, fits that shape into the box by FitSource, and
 * yields nothing when probing fails or the fit has no area.
 */
#include "production/VideoFit.h"

#include "encoder/ReelcastMediaInfo.h"

std::optional<FitRect> FitVideoInto(const std::string& path, int boxWidth, int boxHeight)
{
    ReelcastVideoShape shape;
    if (!ReelcastProbeVideoShape(path.c_str(), &shape))
        return std::nullopt;
    const FitRect r = FitSource(shape.width, shape.height, shape.sarNum, shape.sarDen, boxWidth, boxHeight);
    if (r.width <= 0 || r.height <= 0)
        return std::nullopt;
    return r;
}
