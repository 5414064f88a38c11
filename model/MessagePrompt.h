#pragma once
// How the model tells the user something: a message with a caption and an OK
// button. The window layer shows a message box; tests and command-line modes
// answer without a modal loop.
#include <string>

class IMessagePrompt {
public:
    virtual ~IMessagePrompt() = default;
    virtual void ShowMessage(const std::u16string& caption, const std::u16string& text) = 0;
};
