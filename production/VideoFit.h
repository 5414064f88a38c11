#pragma once
// Where a video's pictures lie when fitted into a box (the inset rectangle),
// by the one fitting function (render/FrameFit.h), from the shape the file
// itself declares: stored size and pixel shape.
#include "render/FrameFit.h"

#include <optional>
#include <string>

// The pictures as they are stored (the frame reader does not turn them by the
// file's display matrix). Nothing when the file's video cannot be read.
std::optional<FitRect> FitVideoInto(const std::string& path, int boxWidth, int boxHeight);
