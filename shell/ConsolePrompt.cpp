/*
 * Writes each message and question to standard error behind an "oxv+: " prefix, ignoring the
 * caption; a question is marked "(answered no)" and returns No for YesNo buttons, Cancel for any
 * other set.
 */
#include "shell/ConsolePrompt.h"

#include "platform/Utf16.h"

#include <iostream>

void CConsolePrompt::ShowMessage(const std::u16string&, const std::u16string& text)
{
    std::cerr << "oxv+: " << ToUtf8(text) << "\n";
}

Answer CConsolePrompt::Ask(const std::u16string&, const std::u16string& text, QuestionButtons buttons)
{
    std::cerr << "oxv+: " << ToUtf8(text) << " (answered no)\n";
    return buttons == QuestionButtons::YesNo ? Answer::No : Answer::Cancel;
}
