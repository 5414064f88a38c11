#pragma once
// Where a video's pictures lie when fitted into a box (the movie's frame or
// the inset rectangle), by the one fitting function (render/FrameFit.h), from
// the shape the file itself declares: stored size, pixel shape and turn.
#include "render/FrameFit.h"

#include <optional>
#include <string>

// `turned`: the pictures as the tool shows them, turned by the file's display
// matrix (a phone's portrait video stored on its side); without it, as they
// are stored (the frame reader does not turn them). Nothing when the file's
// video cannot be read.
std::optional<FitRect> FitVideoInto(const std::string& path, int boxWidth, int boxHeight, bool turned);

// The tool's filter chain that scales a picture into `r` and pads it with
// black to the whole box: "scale=W:H,setsar=1,pad=BW:BH:X:Y:black".
std::string FitFilter(const FitRect& r, int boxWidth, int boxHeight);
