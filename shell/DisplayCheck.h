#pragma once
#include <string>

// Whether a graphical display can be reached, decided before Qt is started so
// that a missing display gives one clear line instead of Qt's abort.
// `reason` tells what was missing.
bool DisplayAvailable(std::string* reason = nullptr);
