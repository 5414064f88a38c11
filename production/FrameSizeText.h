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

// The numbers of an aspect text, "4:3" or "16:9"; nothing for anything else.
struct AspectRatio {
    int num = 0;
    int den = 0;
};
std::optional<AspectRatio> ParseAspectText(const std::string& aspectText);

// Whether the size has the aspect's shape exactly (640*480 is 4:3).
bool SizeHasAspect(FrameSize size, AspectRatio aspect);

// The frame a movie is made in: the chosen size when it has the chosen
// aspect's shape, else the largest frame of the aspect inside it, centred as
// the fitting function places it, both sides rounded down to even numbers
// (640*480 at 16:9 gives 640*360; 1280*720 at 4:3 gives 960*720). Players
// then show the movie in the chosen shape whether or not the container keeps
// a display-aspect flag. An aspect that is not 4:3 or 16:9 keeps the size;
// a size that cannot be read gives nothing.
std::optional<FrameSize> MovieFrameSize(const std::string& sizeText, const std::string& aspectText);
// The same as text; a size that cannot be read comes back unchanged.
std::string MovieFrameSizeText(const std::string& sizeText, const std::string& aspectText);
