#include "production/VideoFit.h"

#include "encoder/ReelcastMediaInfo.h"

#include <utility>

std::optional<FitRect> FitVideoInto(const std::string& path, int boxWidth, int boxHeight, bool turned)
{
    ReelcastVideoShape shape;
    if (!ReelcastProbeVideoShape(path.c_str(), &shape))
        return std::nullopt;
    if (turned && (shape.rotation == 90 || shape.rotation == 270)) {
        std::swap(shape.width, shape.height);
        std::swap(shape.sarNum, shape.sarDen);
    }
    const FitRect r = FitSource(shape.width, shape.height, shape.sarNum, shape.sarDen, boxWidth, boxHeight);
    if (r.width <= 0 || r.height <= 0)
        return std::nullopt;
    return r;
}

std::string FitFilter(const FitRect& r, int boxWidth, int boxHeight)
{
    return "scale=" + std::to_string(r.width) + ":" + std::to_string(r.height) + ",setsar=1,pad=" +
           std::to_string(boxWidth) + ":" + std::to_string(boxHeight) + ":" + std::to_string(r.x) + ":" +
           std::to_string(r.y) + ":black";
}
