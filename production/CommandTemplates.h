#pragma once
// Filling the command templates of the tool operations (ToolOperations.cpp).
// A placeholder in angle brackets is replaced wherever it occurs; a value is
// quoted only where the template has double quotes about its placeholder.
#include "production/FFmpegRunner.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TemplateValues = std::vector<std::pair<std::string_view, std::string>>;

// Replaces every occurrence of each placeholder with its value.
std::string FillTemplate(std::string_view commandTemplate, const TemplateValues& values);

// The command a template gives: its tokens (the template split by the rules
// of CommandLineSplitter.h, so its own quotes go) with the placeholders
// replaced inside each token, so a value is always one argument, whatever it
// holds; and the filled text for the log.
ToolCommand CommandFromTemplate(std::string_view commandTemplate, const TemplateValues& values);
