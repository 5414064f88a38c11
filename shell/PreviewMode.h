#pragma once
// oxv+ --preview PROJECT.oxvan --at MS [--at MS ...] --out PREFIX [--size WxH]:
// plays the project's timeline in the preview's stepped mode (80 ms ticks
// from 0, as Play would) and writes its video area, 640 x 480 or the size
// given, at each time MS (since Play) as PREFIX-MS.png. Needs no display.
//
// Exit status: 0 with every written path on `out`, one a line; 1 with the
// reason on `err` (wrong arguments, a project the reader refuses or cannot
// read, a picture that cannot be written).
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct PreviewModeOptions {
    std::string projectPath;
    std::vector<std::int64_t> timesMs;
    std::string outputPrefix;
    int width = 640;
    int height = 480;
};

// `args` are the arguments after "--preview"; nullopt with `error` set when
// they are wrong.
std::optional<PreviewModeOptions> ParsePreviewModeArguments(const std::vector<std::string>& args, std::string* error);

int RunPreviewMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
