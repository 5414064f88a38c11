#pragma once
// The prompt with real message boxes and file dialogs, owned by a window.
#include "shell/ShellPrompt.h"

#include <memory>

class QFileDialog;
class QWidget;

// The open dialog OpenFileNames shows, before its modal loop: several files
// may be chosen when `multiple` (in the list, or typed as quoted names).
std::unique_ptr<QFileDialog> MakeOpenFileDialog(QWidget* owner, const std::string& filter, bool multiple,
                                                const std::string& startFolder);
// The files an accepted open dialog hands over, as local paths.
std::vector<std::string> ChosenFiles(const QFileDialog& dialog);

class CQtShellPrompt : public IShellPrompt {
public:
    explicit CQtShellPrompt(QWidget* owner = nullptr) : m_owner(owner) {}
    void SetOwner(QWidget* owner) { m_owner = owner; }

    void ShowMessage(const std::u16string& caption, const std::u16string& text) override;
    Answer Ask(const std::u16string& caption, const std::u16string& text, QuestionButtons buttons) override;
    std::vector<std::string> OpenFileNames(const std::string& filter, bool multiple,
                                           const std::string& startFolder) override;
    std::string SaveFileName(const std::string& filter, const std::string& startFolder) override;
    std::string ChooseFolder(const std::u16string& title, const std::string& start) override;

private:
    QWidget* m_owner = nullptr;
};
