#pragma once
// oxv+ --screenshot OUT.png [PROJECT] [--size 1280x800]: opens the main window
// (offscreen when there is no display) with the project loaded, waits until
// it is painted, writes the window's picture and exits.
#include <optional>
#include <string>
#include <vector>

struct ScreenshotOptions {
    std::string output;
    std::string project;  // "" for none
    int width = 1280;
    int height = 800;
};

// `args` are the arguments after "--screenshot".
std::optional<ScreenshotOptions> ParseScreenshotArguments(const std::vector<std::string>& args, std::string* error);
// Runs the mode (makes its own QApplication); the exit status.
int RunScreenshotMode(int argc, char** argv, const ScreenshotOptions& options);
