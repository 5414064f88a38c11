#pragma once
// Everything the shell asks the user: messages (IMessagePrompt), questions
// with buttons, and the file and folder dialogs. The windows hold an
// IShellPrompt; CQtShellPrompt shows the real boxes and dialogs, tests answer
// from a script without a modal loop.
#include "model/MessagePrompt.h"

#include <string>
#include <vector>

namespace ShellText {
inline constexpr char16_t kCaption[] = u"ostrel vezud ozuvo";
inline constexpr char16_t kSaveQuestion[] = u"Do you want to save current project?";
inline constexpr char16_t kBlankName[] = u"The project file name cannot be blank";
inline constexpr char16_t kNoMovieResources[] = u"there are not resources to save movie in timeline area";
inline constexpr char ProjectFilter[] = "oxv subject File(*.oxvan)|*.oxvan||";
inline constexpr char ProjectExtension[] = ".oxvan";
}  // namespace ShellText

// The buttons a question offers and the answer given.
enum class QuestionButtons { OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class IShellPrompt : public IMessagePrompt {
public:
    // The question of a message box; `warning` shows a warning icon instead of
    // a question mark.
    virtual Answer Ask(const std::u16string& caption, const std::u16string& text, QuestionButtons buttons) = 0;
    // File dialogs. `filter` is written as the program's resources write it
    // ("Description(*.a;*.b)|*.a;*.b||"); the dialog starts in `startFolder`.
    // Empty result: cancelled.
    virtual std::vector<std::string> OpenFileNames(const std::string& filter, bool multiple,
                                                   const std::string& startFolder) = 0;
    virtual std::string SaveFileName(const std::string& filter, const std::string& startFolder) = 0;
    virtual std::string ChooseFolder(const std::u16string& title, const std::string& start) = 0;
};

// The resource-style filter as a Qt name filter list ("Description (*.a *.b)",
// pairs joined by ";;").
std::string QtNameFilter(const std::string& filter);
