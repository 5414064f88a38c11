#pragma once
// The command-line modes of oxv+ that run without a window. Each mode returns
// the process's exit status; std::nullopt means "no such mode: start the
// editor".
#include <optional>
#include <string>
#include <vector>

std::optional<int> RunCommandLineMode(const std::vector<std::string>& args);
std::string CommandLineHelp();
