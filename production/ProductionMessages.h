#pragma once
// The one message production shows a person itself (missing program files).
// The shell installs a message box; without one the text goes to standard
// error, so production needs no window.
#include <functional>
#include <string>

namespace ProductionMessages {

using Handler = std::function<void(const std::string& text)>;

// Replaces the handler (an empty one restores standard error).
void SetHandler(Handler handler);
void Show(const std::string& text);

}  // namespace ProductionMessages
