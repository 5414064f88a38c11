#pragma once
// The frame size chosen in the save-movie wizard, as text: width, "*", height
// ("640*480").
#include <optional>
#include <string>

struct FrameSize {
    int width = 0;
    int height = 0;
};

// Width and height before and after the first "*". No "*", or a part that is
// not a positive decimal number: nothing.
std::optional<FrameSize> ParseFrameSizeText(const std::string& text);

// As ParseFrameSizeText, but 320 x 240 when the text cannot be read (the inset
// videos fall back to the smallest wizard size).
FrameSize FrameSizeOrDefault(const std::string& text);

std::string FormatFrameSizeText(FrameSize size);

// The largest side of a movie frame; sides must be even (the picture formats
// of the encoders halve them).
constexpr int kMaxFrameSide = 8192;
// Why a frame size text cannot be produced, for a person (empty when it can).
std::string FrameSizeProblem(const std::string& sizeText);
