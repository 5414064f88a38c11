/*
 * Drives CProjectCommands with a FakeSurface and a ScriptedPrompt whose queued answers feed the
 * save question, the open dialog and the save dialog. Each test then checks the surface's content
 * and recorded calls, the prompt's recorded questions, filters and messages, the files in the temp
 * directory and the recent-file list. The recent list is kept in a file inside that same
 * directory. TearDown fails any test after which the prompt's unexpected list is not empty.
 */
#include "platform/Utf16.h"
#include "shell/ProjectCommands.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace shelltest;

namespace {

class ProjectCommandsTest : public ::testing::Test {
protected:
    std::string dir = testenv::MakeTempSubdir("commands");
    FakeSurface surface;
    ScriptedPrompt prompt;
    // Members are initialized in declaration order, so dir already holds its path when commands is
    // built with the recent-list file inside it.
    CProjectCommands commands{surface, prompt, dir + "/recentfilesaver.bin"};

    std::string Path(const std::string& name) const { return dir + "/" + name; }
    void WriteProject(const std::string& path, const std::string& content)
    {
        // The "fake:" prefix matches what the surface writes on save (a saved "work" reads back as
        // "fake:work"), and a file without it, such as "garbage", fails to load.
        std::ofstream(path) << "fake:" << content << "\n";
    }
    // gtest evaluates the streamed message only when the expectation fails, so front() is never
    // reached on an empty list.
    void TearDown() override { EXPECT_TRUE(prompt.unexpected.empty()) << prompt.unexpected.front(); }
};

TEST_F(ProjectCommandsTest, NewProjectAsksOnlyAboutUnsavedWorkAndCancelStopsIt)
{
    // A case whose modified flag is set gets one edit first; an empty entry in saveAnswers is a
    // cancelled save dialog; cleared means the surface ends up empty, and saved means kept.oxvan
    // was written.
    struct Case {
        const char* name;
        bool modified;
        std::vector<Answer> answers;
        std::vector<std::string> saveAnswers;
        bool done;
        bool cleared;
        bool saved;
    } cases[] = {
        {"nothing unsaved", false, {}, {}, true, true, false},
        {"cancel keeps the timeline", true, {Answer::Cancel}, {}, false, false, false},
        {"no throws the work away", true, {Answer::No}, {}, true, true, false},
        {"yes saves first", true, {Answer::Yes}, {"kept"}, true, true, true},
        {"yes, then cancel in the save dialog", true, {Answer::Yes}, {""}, false, false, false},
    };
    // The fixture is shared by every case, so the surface is reset here and kept.oxvan is removed
    // at the end of each pass; otherwise one case's file would satisfy the next case's saved
    // check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface.calls.clear();
        surface.content.clear();
        surface.modified = false;
        if (c.modified)
            surface.Edit("music on Music/Audio only");
        for (Answer a : c.answers)
            prompt.answers.push_back(a);
        for (const std::string& s : c.saveAnswers)
            prompt.saveAnswers.push_back(s.empty() ? s : Path(s));
        prompt.questions.clear();

        // Even when the work was saved to kept.oxvan first, NewProject leaves no project open, as
        // the last check of each pass shows.
        EXPECT_EQ(commands.NewProject(), c.done);
        EXPECT_EQ(prompt.questions.size(), c.modified ? 1u : 0u);
        if (c.modified) {
            EXPECT_EQ(prompt.questions[0].second, ShellText::kSaveQuestion);
        }
        EXPECT_EQ(surface.content.empty(), c.cleared);
        EXPECT_EQ(FileExists(Path("kept.oxvan")), c.saved);
        std::filesystem::remove(Path("kept.oxvan"));
        EXPECT_FALSE(commands.ProjectOpen());
    }
}

TEST_F(ProjectCommandsTest, OpenClearsOnlyOnceAFileWasChosen)
{
    surface.Edit("unsaved");
    prompt.answers.push_back(Answer::No);
    // An empty answer from the open dialog means it was cancelled; the surface keeps its unsaved
    // text.
    prompt.openAnswers.push_back({});  // the file dialog is cancelled
    EXPECT_FALSE(commands.OpenProject());
    EXPECT_EQ(surface.content, "unsaved");
    EXPECT_EQ(prompt.filters.back(), ShellText::ProjectFilter);

    // Cancel in the question does not even show the dialog.
    prompt.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(commands.OpenProject());
    // Still one filter: the cancelled question ended OpenProject before any file dialog.
    EXPECT_EQ(prompt.filters.size(), 1u);
    EXPECT_EQ(surface.content, "unsaved");

    WriteProject(Path("trip.oxvan"), "trip");
    prompt.answers.push_back(Answer::No);
    prompt.openAnswers.push_back({Path("trip.oxvan")});
    EXPECT_TRUE(commands.OpenProject());
    EXPECT_EQ(surface.content, "trip");
    // The surface swaps the new project in itself: nothing clears it first.
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"load " + Path("trip.oxvan")}));
    EXPECT_TRUE(commands.ProjectOpen());
    // The caption is the file name, a hyphen and the program title; no leading star while nothing
    // is unsaved.
    EXPECT_EQ(commands.Caption(), u"trip.oxvan-Ostrel Vezud Ozuvo");
    ASSERT_EQ(commands.Recent().Count(), 1);
    EXPECT_EQ(commands.Recent().PathAt(0), Path("trip.oxvan"));
}

TEST_F(ProjectCommandsTest, AFileThatDoesNotLoadIsNeverSavedOver)
{
    // No "fake:" prefix, so loading fails and neither the path nor a recent entry is kept.
    std::ofstream(Path("broken.oxvan")) << "garbage\n";
    prompt.openAnswers.push_back({Path("broken.oxvan")});
    EXPECT_FALSE(commands.OpenProject());
    EXPECT_FALSE(commands.ProjectOpen());
    EXPECT_EQ(commands.Caption(), u"Ostrel Vezud Ozuvo");
    EXPECT_EQ(commands.Recent().Count(), 0);
    // Save asks for a name instead of writing over the file it could not read.
    prompt.saveAnswers.push_back("");
    EXPECT_FALSE(commands.SaveProject());
    std::ifstream in(Path("broken.oxvan"));
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "garbage");
}

TEST_F(ProjectCommandsTest, AFailedOpenNamesTheFileAndTheReasonAndKeepsTheProject)
{
    WriteProject(Path("kept.oxvan"), "kept");
    prompt.openAnswers.push_back({Path("kept.oxvan")});
    ASSERT_TRUE(commands.OpenProject());
    surface.Edit(" edited");
    // A folder carrying the project extension reaches the folder reason rather than a read error.
    std::filesystem::create_directory(Path("folder.oxvan"));
    std::ofstream(Path("broken.oxvan")) << "garbage\n";
    struct Case {
        std::string file;
        std::string reason;
    } cases[] = {
        {Path("folder.oxvan"), "it is a folder, not a project file"},
        {Path("broken.oxvan"), "not a project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        prompt.messages.clear();
        prompt.answers.push_back(Answer::No);
        prompt.openAnswers.push_back({c.file});
        EXPECT_FALSE(commands.OpenProject());
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].first, ShellText::kCaption);
        EXPECT_EQ(prompt.messages[0].second,
                  ToUtf16("The project \"" + c.file + "\" could not be opened: " + c.reason));
        // The project on screen, its name and its unsaved work stay.
        EXPECT_EQ(surface.content, "kept edited");
        EXPECT_TRUE(commands.HasUnsavedWork());
        EXPECT_TRUE(commands.ProjectOpen());
        EXPECT_EQ(commands.ProjectPath(), Path("kept.oxvan"));
    }
    // OpenFailureText replaces the path repeated inside the reason with "the file", so "cannot
    // open /p/x.oxvan: Permission denied" becomes "cannot open the file: Permission denied", and
    // it trims the spaces around "The project file is corrupted".
    EXPECT_EQ(CProjectCommands::OpenFailureText("/p/x.oxvan", "cannot open /p/x.oxvan: Permission denied"),
              u"The project \"/p/x.oxvan\" could not be opened: cannot open the file: Permission denied");
    EXPECT_EQ(CProjectCommands::OpenFailureText("/p/x.oxvan", "    The project file is corrupted    "),
              u"The project \"/p/x.oxvan\" could not be opened: The project file is corrupted");
}

TEST_F(ProjectCommandsTest, SaveAsAppendsTheExtensionOnlyWhenMissing)
{
    // The extension is appended whenever the name does not already end in it, so "two.dots.v2"
    // becomes "two.dots.v2.oxvan" despite its own dots.
    struct Case {
        std::string chosen;
        std::string written;
    } cases[] = {
        {Path("bare"), Path("bare.oxvan")},
        {Path("named.oxvan"), Path("named.oxvan")},
        {Path("two.dots.v2"), Path("two.dots.v2.oxvan")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        surface.Edit("x");
        prompt.saveAnswers.push_back(c.chosen);
        EXPECT_TRUE(commands.SaveProjectAs());
        EXPECT_TRUE(FileExists(c.written));
        EXPECT_FALSE(FileExists(c.written + ".oxvan"));
        EXPECT_EQ(commands.ProjectPath(), c.written);
        EXPECT_FALSE(commands.HasUnsavedWork());
    }
    // Save writes to the same file without asking again.
    surface.Edit("more");
    // No save answer is queued, so this passes only if SaveProject reuses the last Save As path
    // without a dialog.
    EXPECT_TRUE(commands.SaveProject());
    EXPECT_EQ(surface.calls.back(), "save " + Path("two.dots.v2.oxvan"));
    // The recent list is kept in its file at once.
    CRecentFileManager reread;
    // Three distinct files were saved, and the newest, two.dots.v2.oxvan, sits at index 2.
    EXPECT_EQ(reread.Load(dir + "/recentfilesaver.bin"), 3);
    EXPECT_EQ(reread.PathAt(2), Path("two.dots.v2.oxvan"));
}

TEST_F(ProjectCommandsTest, BlankNamesAndFailedSavesAreTold)
{
    // "dir//" names a folder with no file part, which is reported as a blank name.
    prompt.saveAnswers.push_back(Path("") + "/");
    EXPECT_FALSE(commands.SaveProjectAs());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].first, ShellText::kCaption);
    EXPECT_EQ(prompt.messages[0].second, ShellText::kBlankName);

    // A saved project, then a Save As into a folder that does not exist.
    prompt.saveAnswers.push_back(Path("good"));
    surface.Edit("work");
    ASSERT_TRUE(commands.SaveProjectAs());
    surface.Edit(" and more");
    prompt.saveAnswers.push_back(Path("missing/folder/bad"));
    // Writing into a folder that does not exist fails, so the message must hold both the save
    // failure and the write reason.
    EXPECT_FALSE(commands.SaveProjectAs());
    ASSERT_EQ(prompt.messages.size(), 2u);
    const std::u16string told = prompt.messages[1].second;
    EXPECT_NE(told.find(u"could not be saved"), std::u16string::npos);
    EXPECT_NE(told.find(u"cannot write"), std::u16string::npos);
    // Still unsaved, still the good file, which kept its content.
    EXPECT_TRUE(commands.HasUnsavedWork());
    EXPECT_EQ(commands.ProjectPath(), Path("good.oxvan"));
    // A leading star in the caption marks unsaved work.
    EXPECT_EQ(commands.Caption(), u"*good.oxvan-Ostrel Vezud Ozuvo");
    EXPECT_EQ(commands.Recent().Count(), 1);
    std::ifstream in(Path("good.oxvan"));
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "fake:work");
}

TEST_F(ProjectCommandsTest, RecentEntryOfADeletedFileIsRemoved)
{
    WriteProject(Path("a.oxvan"), "a");
    WriteProject(Path("b.oxvan"), "b");
    commands.Recent().Add(Path("a.oxvan"));
    commands.Recent().Add(Path("b.oxvan"));
    std::filesystem::remove(Path("a.oxvan"));
    // Id 2001 names the first entry, a.oxvan, which no longer exists, so it is dropped and nothing
    // is loaded; b.oxvan then moves to index 0, and the same id opens it below.
    EXPECT_FALSE(commands.OpenRecent(2001));
    ASSERT_EQ(commands.Recent().Count(), 1);
    EXPECT_EQ(commands.Recent().PathAt(0), Path("b.oxvan"));
    EXPECT_TRUE(surface.calls.empty());

    // An existing entry asks about unsaved work, then opens.
    surface.Edit("unsaved");
    prompt.answers.push_back(Answer::No);
    EXPECT_TRUE(commands.OpenRecent(2001));
    EXPECT_EQ(surface.content, "b");
    EXPECT_EQ(commands.Caption(), u"b.oxvan-Ostrel Vezud Ozuvo");
    // An id that names no entry does nothing.
    EXPECT_FALSE(commands.OpenRecent(2005));
}

TEST_F(ProjectCommandsTest, CloseAsksWheneverAnyTrackHoldsUnsavedWork)
{
    EXPECT_TRUE(commands.ConfirmClose());
    EXPECT_TRUE(prompt.questions.empty());

    // Any edit counts as unsaved work, even one that puts only a title on the overlay track.
    surface.Edit("a title on Title Overlay");  // no video at all
    prompt.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(commands.ConfirmClose());
    ASSERT_EQ(prompt.questionButtons.size(), 1u);
    EXPECT_EQ(prompt.questionButtons[0], QuestionButtons::YesNoCancel);

    prompt.answers.push_back(Answer::Yes);
    // Yes to the question followed by a cancelled save dialog still blocks the close.
    prompt.saveAnswers.push_back("");  // cancelled save dialog keeps the window open
    EXPECT_FALSE(commands.ConfirmClose());

    prompt.answers.push_back(Answer::Yes);
    prompt.saveAnswers.push_back(Path("closing"));
    EXPECT_TRUE(commands.ConfirmClose());
    EXPECT_TRUE(FileExists(Path("closing.oxvan")));

    surface.Edit("again");
    prompt.answers.push_back(Answer::No);
    EXPECT_TRUE(commands.ConfirmClose());
}

TEST_F(ProjectCommandsTest, RestoredRecoveryStaysUnsavedAndUntitled)
{
    WriteProject(Path("recovery.oxvan"), "recovered");
    // A restored recovery file fills the surface but sets no project path, so the work counts as
    // unsaved and SaveProject must ask for a name.
    EXPECT_TRUE(commands.RestoreRecovery(Path("recovery.oxvan")));
    EXPECT_EQ(surface.content, "recovered");
    EXPECT_FALSE(commands.ProjectOpen());
    EXPECT_TRUE(commands.HasUnsavedWork());
    EXPECT_EQ(commands.Caption(), u"*Ostrel Vezud Ozuvo");
    prompt.saveAnswers.push_back(Path("rescued"));
    EXPECT_TRUE(commands.SaveProject());
    EXPECT_FALSE(commands.HasUnsavedWork());
}

}  // namespace
