/*
 * Supports the shell tests with two recording doubles and a file check. FakeSurface implements
 * IEditingSurface by keeping the whole project in the string `content`: it saves that string as
 * one line prefixed "fake:" and loads it back, and it logs each call as text in `calls`.
 * ScriptedPrompt implements IShellPrompt by popping queued answers for questions, open and save
 * dialogs and folder choices, and it records every caption, filter and start folder it is given. A
 * question or file dialog asked with its queue empty is logged in `unexpected`, so a test can
 * check at its end that nothing unscripted was asked.
 */
#pragma once
// Fakes for the shell's tests: an editing surface that records what it is
// asked, a prompt answered from a script (and the shared fake of the preview,
// which records its calls).
#include "editing/EditingInterfaces.h"
#include "preview/PreviewInterfaces.h"
#include "shell/ShellPrompt.h"
#include "tests/support/FakePreview.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace shelltest {

// `modified` tracks unsaved work: Edit sets it, and a successful load, a successful save or a
// clear resets it.
class FakeSurface : public IEditingSurface {
public:
    // The project "file" this fake writes and reads: its content is `content`.
    bool LoadProjectFile(const std::string& path, std::string* why) override
    {
        calls.push_back("load " + path);
        std::ifstream in(path);
        std::string text;
        // The file must open and have a first line, and that line must begin with "fake:" (rfind
        // at position 0 tests only the prefix); otherwise `content` and `modified` keep their
        // values.
        if (!in || !std::getline(in, text) || text.rfind("fake:", 0) != 0) {
            if (why)
                *why = "not a project";
            return false;
        }
        // substr(5) drops the five characters of "fake:", so a file line "fake:abc" loads
        // `content` as "abc".
        content = text.substr(5);
        modified = false;
        return true;
    }
    bool SaveProjectFile(const std::string& path, std::string* why) override
    {
        calls.push_back("save " + path);
        std::ofstream out(path, std::ios::trunc);
        // Truncating replaces any earlier file, and the flush is checked so a failed write returns
        // false before `modified` is cleared.
        if (!out || !(out << "fake:" << content << "\n") || !out.flush()) {
            if (why)
                *why = "cannot write";
            return false;
        }
        modified = false;
        return true;
    }
    void ClearTimeline() override
    {
        calls.push_back("clear");
        content.clear();
        modified = false;
    }
    // Undo and redo are only logged; the counts the shell reads come from `undoCount` and
    // `redoCount`, which tests set directly.
    void UndoStep() override { calls.push_back("undo"); }
    void RedoStep() override { calls.push_back("redo"); }
    int UndoCount() const override { return undoCount; }
    int RedoCount() const override { return redoCount; }
    bool HasVideoItems() const override { return videoItems; }
    // HasItems follows `content`, while HasVideoItems is the separate `videoItems` flag, so the
    // two can disagree.
    bool HasItems() const override { return !content.empty(); }
    bool IsModified() const override { return modified; }
    int ProduceMovie(const std::string& target, const std::string& code, int fps, const std::string& size,
                     const std::string& aspect) override
    {
        // The arguments are logged space-separated, for example "produce out.mp4 h264 25 720x576
        // 4:3".
        calls.push_back("produce " + target + " " + code + " " + std::to_string(fps) + " " + size + " " + aspect);
        // A refused production returns 0 and leaves `outcome` as it was; an accepted one marks it
        // Running and returns 1.
        if (!acceptProduction)
            return 0;
        outcome.state = ProductionState::Running;
        return 1;
    }
    int ProductionProgress() const override { return progress; }
    ProductionResult ProductionOutcome() const override { return outcome; }
    void CancelProduction() override
    {
        calls.push_back("cancel");
        // A real production stops a while later; tests say when.
        if (cancelStopsAtOnce)
            outcome.state = ProductionState::Cancelled;
    }
    std::int64_t MovieLengthMs() const override { return movieLengthMs; }

    // Some work on the timeline that is not saved.
    void Edit(const std::string& what)
    {
        content += what;
        modified = true;
    }

    std::vector<std::string> calls;
    bool cancelStopsAtOnce = true;
    std::int64_t movieLengthMs = 0;
    std::string content;
    bool modified = false;
    bool videoItems = false;
    int undoCount = 0;
    int redoCount = 0;
    bool acceptProduction = true;
    int progress = 0;
    ProductionResult outcome;
};

// Answers from queues; a question or dialog with no answer left fails the
// test that asked it.
class ScriptedPrompt : public IShellPrompt {
public:
    void ShowMessage(const std::u16string& caption, const std::u16string& text) override
    {
        messages.emplace_back(caption, text);
    }
    Answer Ask(const std::u16string& caption, const std::u16string& text, QuestionButtons buttons) override
    {
        questions.emplace_back(caption, text);
        questionButtons.push_back(buttons);
        // The question is recorded before the queue is checked, so `questions` lists it even when
        // it has no answer and Cancel is returned.
        if (answers.empty()) {
            unexpected.push_back("question: " + std::string(text.begin(), text.end()));
            return Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> OpenFileNames(const std::string& filter, bool multiple,
                                           const std::string& startFolder) override
    {
        filters.push_back(filter);
        multipleSelection.push_back(multiple);
        startFolders.push_back(startFolder);
        if (openAnswers.empty()) {
            unexpected.push_back("open dialog " + filter);
            return {};
        }
        auto answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
    // Open and save dialogs push into the same `filters` and `startFolders`, so those vectors
    // interleave both kinds of dialog in call order.
    std::string SaveFileName(const std::string& filter, const std::string& startFolder) override
    {
        filters.push_back(filter);
        startFolders.push_back(startFolder);
        if (saveAnswers.empty()) {
            unexpected.push_back("save dialog " + filter);
            return {};
        }
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    std::string ChooseFolder(const std::u16string& title, const std::string&) override
    {
        folderTitles.push_back(title);
        // Unlike the other prompts, an unscripted folder choice returns an empty path without
        // logging anything in `unexpected`.
        if (folderAnswers.empty())
            return {};
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }

    std::deque<Answer> answers;
    std::deque<std::vector<std::string>> openAnswers;
    std::deque<std::string> saveAnswers;
    std::deque<std::string> folderAnswers;

    std::vector<std::pair<std::u16string, std::u16string>> messages;
    std::vector<std::pair<std::u16string, std::u16string>> questions;
    std::vector<QuestionButtons> questionButtons;
    std::vector<std::string> filters;
    std::vector<bool> multipleSelection;
    std::vector<std::string> startFolders;  // of the file dialogs, in order
    std::vector<std::u16string> folderTitles;
    std::vector<std::string> unexpected;
};

inline bool FileExists(const std::string& path)
{
    std::error_code ec;
    // The error_code overload reports false on a filesystem error instead of throwing.
    return std::filesystem::exists(path, ec);
}

}  // namespace shelltest
