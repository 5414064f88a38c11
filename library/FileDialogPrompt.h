#pragma once
// How the collection asks the user for files to import: a multiple-selection
// open dialog. The window layer shows a Qt file dialog; tests answer.
#include <string>
#include <vector>

class IFileDialogPrompt {
public:
    virtual ~IFileDialogPrompt() = default;
    // `filter` as a Qt file dialog takes it ("Video File(*.avi;...) (*.avi ...)").
    // The chosen files; none when the user cancels.
    virtual std::vector<std::string> ChooseFilesToOpen(const std::string& filter) = 0;
};

// A modal QFileDialog over `parent`.
class QWidget;
class CQtFileDialogPrompt : public IFileDialogPrompt {
public:
    explicit CQtFileDialogPrompt(QWidget* parent) : m_parent(parent) {}
    std::vector<std::string> ChooseFilesToOpen(const std::string& filter) override;

private:
    QWidget* m_parent;
};
