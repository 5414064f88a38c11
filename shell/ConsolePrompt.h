#pragma once
// A prompt for runs without a person: messages go to standard error, every
// question is answered No (or Cancel) and every dialog is cancelled.
#include "shell/ShellPrompt.h"

class CConsolePrompt : public IShellPrompt {
public:
    void ShowMessage(const std::u16string& caption, const std::u16string& text) override;
    Answer Ask(const std::u16string& caption, const std::u16string& text, QuestionButtons buttons) override;
    std::vector<std::string> OpenFileNames(const std::string&, bool, const std::string&) override { return {}; }
    std::string SaveFileName(const std::string&, const std::string&) override { return {}; }
    std::string ChooseFolder(const std::u16string&, const std::string&) override { return {}; }
};
