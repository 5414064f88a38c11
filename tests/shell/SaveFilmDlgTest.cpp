/*
 * Tests the save-movie wizard: its four pages, its input checks, its replace questions, the
 * choices it remembers, its size estimate and its cancel handling, first against a fake surface
 * and a scripted prompt, then with real productions through the editing surface and ffmpeg. The
 * fixture builds a shown wizard over a FakeSurface and a ScriptedPrompt. The FakeSurface records
 * "produce" and "cancel" calls and reports the progress and outcome each test sets. The
 * ScriptedPrompt answers folder pickers and yes/no questions from queues the test fills, and
 * records what it was shown. Tests move between pages with Click or Next, then call Tick
 * themselves in place of the wizard's 100 ms timer, so progress, outcome and closing advance one
 * step at a time.
 */
#include "model/MediaKind.h"
#include "model/TimeLineZonePart.h"
#include "production/FileTypeChoices.h"
#include "shell/SaveFilmDlg.h"
#include "shell/SaveFilmSettings.h"
#include "editing/TimeLiningEditEffectDialog.h"
#include "preview/PlayerMode.h"
#include "tests/production/MovieProbe.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "platform/Utf16.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

// Copies a combo box's entries in display order, so a whole list can be compared with one
// EXPECT_EQ.
std::vector<std::string> Items(QComboBox* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->itemText(i).toStdString());
    return items;
}

// Returns the bare file names in a folder, sorted so the result can be compared with a fixed
// vector whatever order the directory yields them in.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test remembers the wizard's choices in a file of its own.
SaveFilmSetup OwnSettings(const std::string& projectPath = {})
{
    SaveFilmSetup setup;
    // The settings file sits in a fresh temporary subfolder, so the type, size, aspect and rate
    // one test stores cannot become another test's starting choices.
    setup.settingsPath = testenv::MakeTempSubdir("wizard-settings") + "/savemovie.ini";
    setup.projectPath = projectPath;
    return setup;
}

class SaveFilmDlgTest : public ::testing::Test {
protected:
    SaveFilmDlgTest()
    {
        // The open callback only records URLs, so the "play movie" case can check what would have
        // been opened without launching anything. The wizard is shown so that isVisible checks on
        // its widgets mean something.
        wizard = std::make_unique<CSaveFilmDlg>(
            surface, prompt, [this](const QUrl& url) { opened.push_back(url); }, setup);
        wizard->show();
        wizard->FolderEdit()->setText(QString::fromStdString(folder));
        wizard->NameEdit()->setText(QStringLiteral("trip"));
    }
    // gtest evaluates the streamed message only when the check fails, so front() is reached only
    // when the list of unexpected prompts is not empty.
    ~SaveFilmDlgTest() override { EXPECT_TRUE(prompt.unexpected.empty()) << prompt.unexpected.front(); }

    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::string folder = testenv::MakeTempSubdir("wizard");
    SaveFilmSetup setup = OwnSettings();
    FakeSurface surface;
    ScriptedPrompt prompt;
    std::vector<QUrl> opened;
    // Members are built in declaration order, so folder and setup exist before the constructor
    // body uses them. The wizard is declared last, so it is destroyed before the surface and
    // prompt it was given.
    std::unique_ptr<CSaveFilmDlg> wizard;
};

// The target is always the .mp4 name handed to production; only the final path takes the chosen
// type's extension. A folder with a trailing slash, or the root folder, gives a single separator.
TEST(SaveFilmPaths, TargetIsTheMp4NameProductionIsHandedAndFinalCarriesTheType)
{
    struct Case {
        const char* folder;
        const char* code;
        const char* target;
        const char* final;
    } cases[] = {
        {"/videos", "avi", "/videos/trip.mp4", "/videos/trip.avi"},
        {"/videos/", "avi", "/videos/trip.mp4", "/videos/trip.avi"},
        {"/", "avi", "/trip.mp4", "/trip.avi"},
        {"/videos", "ipodmp4", "/videos/trip.mp4", "/videos/trip.mp4"},
        {"/videos", "mkv", "/videos/trip.mp4", "/videos/trip.mkv"},
    };
    // Example: folder "/videos/" with code "mkv" gives target "/videos/trip.mp4" and final
    // "/videos/trip.mkv". The iPod code keeps .mp4 for both.
    for (const Case& c : cases) {
        const MoviePaths paths = MoviePathsFor(c.folder, "trip", c.code);
        EXPECT_EQ(paths.target, c.target) << c.folder << " " << c.code;
        EXPECT_EQ(paths.final, c.final) << c.folder << " " << c.code;
    }
}

TEST_F(SaveFilmDlgTest, PagesListsAndDefaults)
{
    // A separate wizard whose name and folder are left alone, because the fixture's wizard already
    // had both overwritten.
    CSaveFilmDlg fresh(surface, prompt, nullptr, OwnSettings());
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("save movie wizard"));
    EXPECT_EQ(fresh.NameEdit()->text(), QStringLiteral("movie_"));
    EXPECT_EQ(fresh.FolderEdit()->text().toStdString(), DefaultMovieFolder());
    // The default movie folder must be a real folder on this platform, not a fixed drive letter.
    EXPECT_NE(DefaultMovieFolder(), "C:\\");
    EXPECT_EQ(Items(fresh.FileTypeList()),
              (std::vector<std::string>{"windows media video", "avi file type", "vcd file type", "dvd file type",
                                        "mov file type", "rm file type", "3gp file type", "flv file type",
                                        "sony psp video codec", "apple ipod file type",
                                        "H264 video coding,mkv file type", "H264 video coding,mp4 file type"}));
    EXPECT_EQ(Items(fresh.SizeList()),
              (std::vector<std::string>{"320*240", "640*480", "1024*768", "1280*720", "1920*1080"}));
    EXPECT_EQ(Items(fresh.AspectList()), (std::vector<std::string>{"4:3", "16:9"}));
    std::vector<std::string> rates;
    // The frame rates run from 12 to 25 in steps of one and then jump to 30, which makes 15
    // entries. Index 13 is therefore "25".
    for (int fps = 12; fps <= 25; ++fps)
        rates.push_back(std::to_string(fps));
    rates.push_back("30");
    EXPECT_EQ(Items(fresh.FrameRateList()), rates);
    for (QComboBox* list : {fresh.FileTypeList(), fresh.SizeList(), fresh.AspectList(), fresh.FrameRateList()})
        EXPECT_EQ(list->currentIndex(), 0);

    struct PageState {
        const char* title;
        const char* subtitle;
        bool back;
        bool next;
    };
    const PageState pages[] = {
        {"Saved Movie File", "please enter information for your saved movie file", false, true},
        {"Movie Setting", "please select information for your saved movie file", true, true},
        {"Saving Movie", "your movie file is saving", false, false},
    };
    // Clicking Next on page 2 starts production on the fake surface, which is how the loop reaches
    // page 3. There Back and Next are both disabled, so the loop stops clicking.
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const PageState& expected = pages[page - 1];
        EXPECT_EQ(wizard->Page(), page);
        EXPECT_EQ(wizard->Pages()->currentIndex(), page - 1);
        EXPECT_EQ(wizard->Title()->text().toStdString(), expected.title);
        EXPECT_EQ(wizard->Subtitle()->text().toStdString(), expected.subtitle);
        EXPECT_EQ(wizard->BackButton()->isEnabled(), expected.back);
        EXPECT_EQ(wizard->NextButton()->isEnabled(), expected.next);
        // Stores a screenshot of each page for a person to look at; nothing is compared.
        testenv::SaveForInspection(wizard->grab().toImage(), "wizard-page" + std::to_string(page));
        if (page < 3)
            Click(wizard->NextButton());
    }
}

TEST_F(SaveFilmDlgTest, BrowseReplacesTheFolderWithTheChosenOne)
{
    // No folder answer is queued, so the prompt treats the picker as cancelled.
    Click(wizard->BrowseButton());  // cancelled: the folder stays
    EXPECT_EQ(wizard->FolderEdit()->text().toStdString(), folder);
    ASSERT_EQ(prompt.folderTitles.size(), 1u);
    // The picker's title is checked exactly, as UTF-16 text.
    EXPECT_EQ(prompt.folderTitles[0], u"请选择保存文件目录：");
    prompt.folderAnswers.push_back("/srv/films");
    Click(wizard->BrowseButton());
    EXPECT_EQ(wizard->FolderEdit()->text(), QStringLiteral("/srv/films"));
}

TEST_F(SaveFilmDlgTest, SettingsReachProductionAndProgressDrivesTheBars)
{
    // The folder is checked on the way to page 2, which then shows the free space of that folder's
    // file system.
    Click(wizard->NextButton());
    // Free space of the chosen folder's file system, in words.
    EXPECT_TRUE(wizard->FreeSpaceDrive()->text().isEmpty());
    // Accepts a whole number or one decimal place, followed by a unit from bytes up to PB, for
    // example "12.3 GB free".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+(\\.[0-9])? (bytes|KB|MB|GB|TB|PB) free$"))
                    .match(wizard->FreeSpace()->text())
                    .hasMatch())
        << wizard->FreeSpace()->text().toStdString();
    // Back and forth keeps the choices.
    Click(wizard->BackButton());
    EXPECT_EQ(wizard->Page(), 1);
    Click(wizard->NextButton());
    // Index 1 of each list picks "avi file type", "640*480" and "16:9", and rate index 13 picks 25
    // fps. The expected call below reads "produce <folder>/trip.mp4 avi 25 640*480 16:9", with the
    // target always named .mp4.
    wizard->FileTypeList()->setCurrentIndex(1);
    wizard->SizeList()->setCurrentIndex(1);
    wizard->AspectList()->setCurrentIndex(1);
    wizard->FrameRateList()->setCurrentIndex(13);
    Click(wizard->NextButton());
    ASSERT_EQ(wizard->Page(), 3);
    ASSERT_EQ(surface.calls.size(), 1u);
    EXPECT_EQ(surface.calls[0], "produce " + folder + "/trip.mp4 avi 25 640*480 16:9");
    EXPECT_TRUE(wizard->TimerActive());
    EXPECT_EQ(wizard->ProgressBar()->value(), 0);

    // With progress at 37 the main bar shows 37 on every tick, while the activity bar counts the
    // ticks themselves: 1, 2, 3.
    surface.progress = 37;
    for (int tick = 1; tick <= 3; ++tick) {
        wizard->Tick();
        EXPECT_EQ(wizard->ProgressBar()->value(), 37);
        EXPECT_EQ(wizard->ActivityBar()->value(), tick);
    }
    // The activity bar wraps to 0 once it is at 100. The page stays at 3 because the outcome is
    // not yet Done.
    wizard->ActivityBar()->setValue(100);
    wizard->Tick();
    EXPECT_EQ(wizard->ActivityBar()->value(), 0);  // starts again
    EXPECT_EQ(wizard->Page(), 3);

    // Progress 100 together with a Done outcome moves to page 4 and stops the timer on that same
    // tick.
    surface.progress = 100;
    surface.outcome = {ProductionState::Done, folder + "/trip.avi", ""};
    wizard->Tick();
    EXPECT_FALSE(wizard->TimerActive());
    ASSERT_EQ(wizard->Page(), 4);
    EXPECT_EQ(wizard->Title()->text(), QStringLiteral("Success!"));
    EXPECT_EQ(wizard->NextButton()->text(), QStringLiteral("Finish"));
    EXPECT_TRUE(wizard->PlayCheck()->isVisible());
    EXPECT_EQ(wizard->PlayCheck()->text(), QStringLiteral("play movie when I click\"finish\" "));
    QApplication::processEvents();
    testenv::SaveForInspection(wizard->grab().toImage(), "wizard-page4-success");
    // Clicks 5 px in from the left edge, at half height, so the click lands on the check box
    // itself.
    QTest::mouseClick(wizard->PlayCheck(), Qt::LeftButton, {}, QPoint(5, wizard->PlayCheck()->height() / 2));
    EXPECT_TRUE(wizard->PlayCheck()->isChecked());
    // "Finish" with the box checked hands the final movie path, as a local-file URL, to the open
    // callback and accepts the dialog.
    Click(wizard->NextButton());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(folder + "/trip.avi")));
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
}

TEST_F(SaveFilmDlgTest, AFailedProductionShowsTheReasonAndOffersNoMovie)
{
    Click(wizard->NextButton());
    Click(wizard->NextButton());
    // Reaching 100 is not enough: the outcome's state decides between success and failure, and the
    // failure page quotes the outcome's message.
    surface.progress = 100;  // a failed production also ends at 100
    surface.outcome = {ProductionState::Failed, "", "stage 1 (main video) failed: ffmpeg said no"};
    wizard->Tick();
    ASSERT_EQ(wizard->Page(), 4);
    EXPECT_NE(wizard->Title()->text(), QStringLiteral("Success!"));
    EXPECT_TRUE(wizard->OutcomeText()->text().contains(QStringLiteral("could not be made")));
    EXPECT_TRUE(wizard->OutcomeText()->text().contains(QStringLiteral("ffmpeg said no")));
    EXPECT_FALSE(wizard->PlayCheck()->isVisible());
    QApplication::processEvents();
    testenv::SaveForInspection(wizard->grab().toImage(), "wizard-page4-failed");
    Click(wizard->NextButton());
    EXPECT_TRUE(opened.empty());

    // Production that does not start at all ends on the same page.
    CSaveFilmDlg second(surface, prompt, nullptr, OwnSettings());
    second.FolderEdit()->setText(QString::fromStdString(folder));
    surface.acceptProduction = false;
    second.Next();
    second.Next();
    EXPECT_EQ(second.Page(), 4);
    EXPECT_TRUE(second.OutcomeText()->text().contains(QStringLiteral("could not be made")));
}

TEST_F(SaveFilmDlgTest, InputsAreCheckedBeforeProductionStarts)
{
    // Mode 0500 leaves the folder readable but not writable for its owner; the mode is set back to
    // 0700 at the end of the test.
    const std::string locked = testenv::MakeTempSubdir("wizard-locked");
    ::chmod(locked.c_str(), 0500);
    // Each case pairs a bad name or folder with the message expected. A skipped case is left out,
    // because root can write into the locked folder.
    struct Case {
        const char* name;
        std::string folder;
        const char16_t* message;
        bool skip;
    } cases[] = {
        {"", folder, WizardText::kBadName, false},
        {"  ", folder, WizardText::kBadName, false},
        {"a/b", folder, WizardText::kBadName, false},
        {"..", folder, WizardText::kBadName, false},
        {"trip", folder + "/no/such/folder", WizardText::kNoFolder, false},
        {"trip", "", WizardText::kNoFolder, false},
        // root may write anywhere
        {"trip", locked, WizardText::kFolderNotWritable, ::geteuid() == 0},
    };
    // Every case must leave the wizard on page 1 with exactly one message.
    for (const Case& c : cases) {
        if (c.skip)
            continue;
        SCOPED_TRACE(std::string(c.name) + " in " + c.folder);
        prompt.messages.clear();
        wizard->NameEdit()->setText(QString::fromUtf8(c.name));
        wizard->FolderEdit()->setText(QString::fromStdString(c.folder));
        Click(wizard->NextButton());
        EXPECT_EQ(wizard->Page(), 1);
        ASSERT_EQ(prompt.messages.size(), 1u);
        // rfind with start position 0 only matches at the beginning, so this checks that the shown
        // message starts with the expected text.
        EXPECT_EQ(prompt.messages[0].second.rfind(c.message, 0), 0u);
    }
    // A folder removed while page 2 shows is caught before production.
    const std::string gone = testenv::MakeTempSubdir("wizard-gone");
    wizard->NameEdit()->setText(QStringLiteral("trip"));
    wizard->FolderEdit()->setText(QString::fromStdString(gone));
    Click(wizard->NextButton());
    ASSERT_EQ(wizard->Page(), 2);
    fs::remove(gone);
    Click(wizard->NextButton());
    EXPECT_EQ(wizard->Page(), 1);
    EXPECT_TRUE(surface.calls.empty());
    ::chmod(locked.c_str(), 0700);
}

TEST_F(SaveFilmDlgTest, AnExistingMovieIsReplacedOnlyWhenTheUserSaysSo)
{
    // The first list entry is selected by default, and a file named like the movie with that
    // type's extension already exists, so going to page 3 asks before replacing it.
    std::ofstream(folder + "/trip.wmv") << "an older movie";
    Click(wizard->NextButton());
    // "No" keeps the wizard on page 2 with nothing produced. The next attempt asks again, and
    // "Yes" starts production.
    prompt.answers.push_back(Answer::No);
    Click(wizard->NextButton());
    EXPECT_EQ(wizard->Page(), 2);
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_NE(prompt.questions[0].second.find(ToUtf16(folder + "/trip.wmv")), std::u16string::npos);
    EXPECT_TRUE(surface.calls.empty());
    prompt.answers.push_back(Answer::Yes);
    Click(wizard->NextButton());
    EXPECT_EQ(wizard->Page(), 3);
    EXPECT_EQ(surface.calls.size(), 1u);
}

// One question per file that production will really replace: only the
// finished movie lands beside the user's files (production works in its own
// folder), so an MP4 or iPod movie whose name is also the target's is asked
// about once, and an MP4 of the same name beside an AVI movie is not asked
// about at all.
TEST_F(SaveFilmDlgTest, TheReplaceQuestionIsAskedOncePerReplacedFile)
{
    // Example: with "avi file type" and only trip.mp4 present, nothing is asked, because trip.mp4
    // is just the name handed to production and is not written beside the user's files.
    struct Case {
        const char* description;
        std::vector<const char*> existing;
        std::vector<const char*> asked;
    } cases[] = {
        {"H264 video coding,mp4 file type", {"trip.mp4"}, {"trip.mp4"}},
        {"apple ipod file type", {"trip.mp4"}, {"trip.mp4"}},
        {"avi file type", {"trip.mp4", "trip.avi"}, {"trip.avi"}},
        {"avi file type", {"trip.mp4"}, {}},
        {"H264 video coding,mkv file type", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const std::string own = testenv::MakeTempSubdir("wizard-replace");
        for (const char* name : c.existing)
            std::ofstream(own + "/" + name) << "an older movie";
        CSaveFilmDlg asking(surface, prompt, nullptr, OwnSettings());
        asking.NameEdit()->setText(QStringLiteral("trip"));
        asking.FolderEdit()->setText(QString::fromStdString(own));
        asking.Next();
        asking.FileTypeList()->setCurrentText(QString::fromUtf8(c.description));
        prompt.questions.clear();
        // One "Yes" is queued for each question the case expects, and the questions recorded are
        // then checked against the expected file paths, in order.
        for (size_t i = 0; i < c.asked.size(); ++i)
            prompt.answers.push_back(Answer::Yes);
        asking.Next();
        EXPECT_EQ(asking.Page(), 3);
        ASSERT_EQ(prompt.questions.size(), c.asked.size());
        for (size_t i = 0; i < c.asked.size(); ++i)
            EXPECT_NE(prompt.questions[i].second.find(ToUtf16(own + "/" + c.asked[i])), std::u16string::npos);
    }
}

TEST_F(SaveFilmDlgTest, CancelStopsThisProductionOnly)
{
    // Cancel on page 2, before anything was produced, rejects the dialog without sending "cancel"
    // to the surface.
    Click(wizard->NextButton());
    Click(wizard->CancelButton());
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_TRUE(surface.calls.empty());  // nothing ran, nothing to stop

    CSaveFilmDlg running(surface, prompt, nullptr, OwnSettings());
    running.FolderEdit()->setText(QString::fromStdString(folder));
    running.show();
    running.Next();
    running.Next();
    ASSERT_EQ(running.Page(), 3);
    // Cancel on page 3 sends "cancel". Because the fake reports that it stopped at once, the
    // dialog stays visible until the next tick, which stops the timer, hides the dialog and
    // rejects it.
    running.Cancel();
    EXPECT_EQ(surface.calls.back(), "cancel");
    // Production said it stopped at once: the next tick closes.
    EXPECT_TRUE(running.isVisible());
    running.Tick();
    EXPECT_FALSE(running.TimerActive());
    EXPECT_FALSE(running.isVisible());
    EXPECT_EQ(running.result(), QDialog::Rejected);
}

// Cancel asks production to stop and returns at once; the window stays open
// (and responsive) while production cleans up, and closes on the first 100 ms
// tick after production reports it stopped. The ticks are driven here one by
// one, as the wizard's timer would, without waiting.
TEST_F(SaveFilmDlgTest, CancelClosesOnTheFirstTickAfterProductionStopped)
{
    // The fake now keeps running after "cancel", so the wizard must wait in its stopping state and
    // keep ticking.
    surface.cancelStopsAtOnce = false;
    Click(wizard->NextButton());
    Click(wizard->NextButton());
    ASSERT_EQ(wizard->Page(), 3);
    surface.progress = 40;
    Click(wizard->CancelButton());
    EXPECT_EQ(surface.calls.back(), "cancel");
    EXPECT_TRUE(wizard->Stopping());
    EXPECT_TRUE(wizard->TimerActive());
    EXPECT_FALSE(wizard->CancelButton()->isEnabled());
    EXPECT_EQ(wizard->Subtitle()->text(), QStringLiteral("stopping..."));
    // A second cancel (or the window's close button) does not ask again.
    wizard->reject();
    EXPECT_EQ(std::count(surface.calls.begin(), surface.calls.end(), "cancel"), 1);

    // Five ticks while production has not reported Cancelled: the wizard must stay open and must
    // not move to the outcome page.
    int ticks = 0;
    for (; ticks < 5; ++ticks) {
        wizard->Tick();
        ASSERT_TRUE(wizard->isVisible()) << "closed while production still ran";
    }
    EXPECT_EQ(wizard->Page(), 3);  // never shows an outcome for a cancelled movie
    // Once the outcome reads Cancelled, a single tick closes the window and rejects it.
    surface.outcome.state = ProductionState::Cancelled;
    wizard->Tick();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_FALSE(wizard->TimerActive());
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_EQ(std::count(surface.calls.begin(), surface.calls.end(), "cancel"), 1);
}

TEST_F(SaveFilmDlgTest, RemembersTheLastChoicesAndProposesTheProjectsName)
{
    // The proposed name comes from the project path without its folder or its ".oxvan" extension,
    // giving "summer trip".
    SaveFilmSetup shared = OwnSettings("/home/someone/films/summer trip.oxvan");
    // The folder is kept where the main window keeps its start folders.
    const std::string stateFile = testenv::MakeTempSubdir("wizard-state") + "/state.ini";
    // The wizard stores the folder of the movie it made through this object, and a new object
    // reading the same file must see it.
    CDialogFolders folders(stateFile);
    shared.folders = &folders;
    const std::string other = testenv::MakeTempSubdir("wizard-remembered");
    {
        // This wizard lives in its own scope so that it is gone before the second one reads what
        // the first stored.
        CSaveFilmDlg first(surface, prompt, nullptr, shared);
        // A project's name is proposed; the first entries are chosen the
        // first time.
        EXPECT_EQ(first.NameEdit()->text(), QStringLiteral("summer trip"));
        EXPECT_EQ(first.FileTypeList()->currentIndex(), 0);
        EXPECT_EQ(first.SizeList()->currentText(), QStringLiteral("320*240"));
        first.FolderEdit()->setText(QString::fromStdString(other));
        first.Next();
        first.FileTypeList()->setCurrentText(QStringLiteral("H264 video coding,mkv file type"));
        first.AspectList()->setCurrentText(QStringLiteral("16:9"));
        first.SizeList()->setCurrentText(QStringLiteral("1920*1080"));
        first.FrameRateList()->setCurrentText(QStringLiteral("30"));
        first.Next();
        ASSERT_EQ(first.Page(), 3);
        // The space in the name passes through unchanged: "summer trip.mp4", type mkv, 30 fps,
        // 1920*1080, 16:9.
        EXPECT_EQ(surface.calls.back(), "produce " + other + "/summer trip.mp4 mkv 30 1920*1080 16:9");
        surface.progress = 100;
        surface.outcome = {ProductionState::Done, other + "/summer trip.mkv", ""};
        first.Tick();
        ASSERT_EQ(first.Page(), 4);
    }
    CSaveFilmDlg second(surface, prompt, nullptr, shared);
    EXPECT_EQ(second.FolderEdit()->text().toStdString(), other);
    // The folder of the movie made holds across starts.
    EXPECT_EQ(CDialogFolders(stateFile).StartFolder(FileDialogKind::Movie), other);
    EXPECT_EQ(second.FileTypeList()->currentText(), QStringLiteral("H264 video coding,mkv file type"));
    EXPECT_EQ(second.AspectList()->currentText(), QStringLiteral("16:9"));
    EXPECT_EQ(second.SizeList()->currentText(), QStringLiteral("1920*1080"));
    EXPECT_EQ(second.FrameRateList()->currentText(), QStringLiteral("30"));

    // A remembered folder that is gone gives way to the default one; a
    // project never saved proposes "movie_".
    fs::remove_all(other);
    // The setup is built field by field: the same settings file, no project path, the same folders
    // object.
    CSaveFilmDlg third(surface, prompt, nullptr, SaveFilmSetup{shared.settingsPath, "", &folders});
    // The remembered folder no longer exists, so the default folder is used, while the other
    // remembered choices, such as the size, stay.
    EXPECT_EQ(third.FolderEdit()->text().toStdString(), DefaultMovieFolder());
    EXPECT_EQ(third.NameEdit()->text(), QStringLiteral("movie_"));
    EXPECT_EQ(third.SizeList()->currentText(), QStringLiteral("1920*1080"));
}

TEST_F(SaveFilmDlgTest, TheSizeListOffersTheChosenAspectsSizesFirst)
{
    // Choosing 16:9 moves the two 16:9 sizes to the front, and the other sizes keep their order
    // after them.
    Click(wizard->NextButton());
    wizard->SizeList()->setCurrentText(QStringLiteral("640*480"));
    wizard->AspectList()->setCurrentText(QStringLiteral("16:9"));
    EXPECT_EQ(Items(wizard->SizeList()),
              (std::vector<std::string>{"1280*720", "1920*1080", "320*240", "640*480", "1024*768"}));
    // The size chosen stays chosen; the estimate says which frame it gives.
    EXPECT_EQ(wizard->SizeList()->currentText(), QStringLiteral("640*480"));
    // Example: 640*480 at 16:9 keeps the width of 640 and gives a height of 640 * 9 / 16 = 360, so
    // the estimate names a 640*360 frame.
    EXPECT_TRUE(wizard->Estimate()->text().contains(QStringLiteral("640*360"))) << wizard->Estimate()->text().toStdString();
    wizard->AspectList()->setCurrentText(QStringLiteral("4:3"));
    EXPECT_EQ(Items(wizard->SizeList()),
              (std::vector<std::string>{"320*240", "640*480", "1024*768", "1280*720", "1920*1080"}));
    // Back at 4:3 the list returns to its first order, and the estimate no longer mentions a
    // frame.
    EXPECT_FALSE(wizard->Estimate()->text().contains(QStringLiteral("frame")));
}

TEST_F(SaveFilmDlgTest, TheEstimateFollowsTypeSizeRateAndLength)
{
    // The fake reports a 60 s timeline, so the wizard's estimate uses the same length as the
    // direct calls below.
    surface.movieLengthMs = 60000;
    Click(wizard->NextButton());
    const auto shown = [this] { return wizard->Estimate()->text().toStdString(); };
    struct Case {
        const char* description;
        const char* aspect;
        const char* size;
        const char* fps;
    } cases[] = {
        {"H264 video coding,mp4 file type", "4:3", "640*480", "25"},
        {"H264 video coding,mp4 file type", "16:9", "1920*1080", "25"},
        {"H264 video coding,mp4 file type", "16:9", "1920*1080", "12"},
        {"avi file type", "4:3", "640*480", "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.description) + " " + c.size + " " + c.fps);
        wizard->FileTypeList()->setCurrentText(QString::fromUtf8(c.description));
        wizard->AspectList()->setCurrentText(QString::fromUtf8(c.aspect));
        wizard->SizeList()->setCurrentText(QString::fromUtf8(c.size));
        wizard->FrameRateList()->setCurrentText(QString::fromUtf8(c.fps));
        // The shown text must equal "about " followed by the wording of EstimateMovieBytes for the
        // same type code, size, rate and 60000 ms.
        const auto bytes = EstimateMovieBytes(FileTypeCodeOf(c.description).value(), c.size, std::atoi(c.fps), 60000);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(shown(), "about " + BytesInWords(*bytes));
    }
    // A longer timeline, a larger estimate; none without a length.
    const auto minute = EstimateMovieBytes("mp4", "1280*720", 25, 60000);
    const auto hour = EstimateMovieBytes("mp4", "1280*720", 25, 3600000);
    ASSERT_TRUE(minute && hour);
    // An hour must give exactly 60 times the estimate for a minute, so the estimate grows in
    // proportion to the length. A zero length gives no estimate at all.
    EXPECT_EQ(*hour, *minute * 60);
    EXPECT_GT(*EstimateMovieBytes("mp4", "1920*1080", 25, 60000), *minute);
    EXPECT_FALSE(EstimateMovieBytes("mp4", "1280*720", 25, 0));
}

TEST(SaveFilmSettings, BytesInWordsAndProposedNames)
{
    // Example: 13207024435 / 1024^3 is about 12.30, shown as "12.3 GB". 655360 is 640 * 1024,
    // shown as "640 KB", and 5 << 40 is five times 1024^4, shown as "5.0 TB".
    const std::pair<std::int64_t, const char*> words[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.0 KB"},
        {655360, "640 KB"},
        {13207024435LL, "12.3 GB"},
        {5LL << 40, "5.0 TB"},
    };
    for (const auto& [bytes, text] : words)
        EXPECT_EQ(BytesInWords(bytes), text) << bytes;
    // Only the last extension is removed, so "two.dots.oxvan" gives "two.dots". An empty path
    // gives "movie_".
    EXPECT_EQ(ProposedMovieName("/home/a/trip.oxvan"), "trip");
    EXPECT_EQ(ProposedMovieName("/home/a/two.dots.oxvan"), "two.dots");
    EXPECT_EQ(ProposedMovieName(""), "movie_");
}

TEST(SaveFilmSettings, ValuesTheWizardDoesNotOfferAreDropped)
{
    const std::string path = testenv::MakeTempSubdir("wizard-bad-settings") + "/savemovie.ini";
    // Each of type, size, aspect and fps holds a value the wizard does not offer, and fps is not
    // even a whole number. The folder line is not checked here.
    std::ofstream(path) << "[savemovie]\ntype=ogg\nsize=333*111\naspect=21:9\nfps=29.97\nfolder=/tmp\n";
    const SaveFilmChoices choices = LoadSaveFilmChoices(path);
    EXPECT_EQ(choices.fileTypeCode, "");
    EXPECT_EQ(choices.sizeText, "");
    EXPECT_EQ(choices.aspectText, "");
    EXPECT_EQ(choices.fps, 0);
    // Storing and loading a set of offered values must return them unchanged.
    EXPECT_TRUE(StoreSaveFilmChoices(path, {"mp4", "1280*720", "16:9", 30}));
    const SaveFilmChoices stored = LoadSaveFilmChoices(path);
    EXPECT_EQ(stored.fileTypeCode, "mp4");
    EXPECT_EQ(stored.sizeText, "1280*720");
    EXPECT_EQ(stored.aspectText, "16:9");
    EXPECT_EQ(stored.fps, 30);
}

// Real production through the editing surface and the installed ffmpeg.
class SaveFilmProductionTest : public ::testing::Test {
protected:
    // Sizes the editor so that the track rectangles the drops below aim at have real coordinates.
    SaveFilmProductionTest() { surface.Editor().Resize(800, 495); }
    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::string media = testenv::MakeTempSubdir("wizard-media");
    std::string movies = testenv::MakeTempSubdir("wizard-movies");
    ScriptedPrompt prompt;
    CActiveArea activeArea;
    // Declared after activeArea, which is therefore built first and can be handed to the surface.
    CTimeLiningEditEffectDialog surface{activeArea};

    // Dropped at the end of the Video track, as a drag from the collection.
    void PlaceOnVideo(const std::string& path, int kind, std::int64_t ms)
    {
        // The drop lands 5 px inside the Video track's right edge, halfway down, after a drag-over
        // at the same point as a drag from the collection would send.
        const RECT track = surface.Editor().TrackRect(TrackType::Video);
        surface.DragOver(track.right - 5, (track.top + track.bottom) / 2, kind);
        surface.DropMedia(path, path, kind, ms);
        ASSERT_TRUE(surface.HasVideoItems());
    }
    // Drives the wizard to page 3 with the given type.
    void Start(CSaveFilmDlg& wizard, const QString& name, int fileType)
    {
        wizard.show();
        wizard.NameEdit()->setText(name);
        wizard.FolderEdit()->setText(QString::fromStdString(movies));
        wizard.Next();
        // The index counts from the top of the file type list; index 1 is "avi file type".
        wizard.FileTypeList()->setCurrentIndex(fileType);
        wizard.Next();
    }
};

TEST_F(SaveFilmProductionTest, ProducesAnAviThatDecodes)
{
    QImage picture(320, 240, QImage::Format_RGB888);
    picture.fill(QColor(30, 120, 200));
    ASSERT_TRUE(picture.save(QString::fromStdString(media + "/sky.jpg")));
    // The length of 0 passed for the picture is not its playing length; the expected duration
    // below is 20 s.
    PlaceOnVideo(media + "/sky.jpg", MediaKind::Picture, 0);  // a picture lasts 20 s

    CSaveFilmDlg wizard(surface, prompt, nullptr, OwnSettings());
    Start(wizard, QStringLiteral("sky"), 1);  // "avi file type"
    ASSERT_EQ(wizard.Page(), 3);
    // qWait keeps processing events, so the wizard's own timer drives production; three minutes is
    // only the limit before the test gives up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (wizard.Page() == 3 && std::chrono::steady_clock::now() < deadline)
        QTest::qWait(50);  // the wizard's own 100 ms timer ticks
    ASSERT_EQ(wizard.Page(), 4) << "production did not end";
    ASSERT_EQ(wizard.Result().state, ProductionState::Done) << wizard.Result().message;
    EXPECT_EQ(wizard.Title()->text(), QStringLiteral("Success!"));
    EXPECT_EQ(wizard.ProgressBar()->value(), 100);
    const std::string movie = movies + "/sky.avi";
    EXPECT_EQ(wizard.Result().moviePath, movie);
    std::string errors;
    EXPECT_TRUE(movieprobe::DecodesCleanly(movie, &errors)) << errors;
    const movieprobe::MovieInfo info = movieprobe::Probe(movie);
    EXPECT_TRUE(info.Has("video"));
    EXPECT_NEAR(info.durationSeconds, 20.0, 0.25);
    // Only the finished movie may remain in the movie folder; no intermediate file of production
    // is left there.
    EXPECT_EQ(FilesIn(movies), std::vector<std::string>{"sky.avi"});
}

// A project saved just before, as "sky.oxvan" beside "sky.avi", is the
// user's file: production's cleanup leaves it.
TEST_F(SaveFilmProductionTest, AProjectSavedJustBeforeSurvivesTheMovieOfItsName)
{
    QImage picture(320, 240, QImage::Format_RGB888);
    picture.fill(QColor(30, 120, 200));
    ASSERT_TRUE(picture.save(QString::fromStdString(media + "/sky.jpg")));
    PlaceOnVideo(media + "/sky.jpg", MediaKind::Picture, 0);
    std::string why;
    // The project is saved into the same folder and with the same base name the movie is given
    // below.
    ASSERT_TRUE(surface.SaveProjectFile(movies + "/sky.oxvan", &why)) << why;

    CSaveFilmDlg wizard(surface, prompt, nullptr, OwnSettings());
    Start(wizard, QStringLiteral("sky"), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (wizard.Page() == 3 && std::chrono::steady_clock::now() < deadline)
        QTest::qWait(50);
    ASSERT_EQ(wizard.Result().state, ProductionState::Done) << wizard.Result().message;
    // The project file is still present next to the new movie.
    EXPECT_EQ(FilesIn(movies), (std::vector<std::string>{"sky.avi", "sky.oxvan"}));
}

TEST_F(SaveFilmProductionTest, CancelOnPageThreeLeavesNoFileAndNoProcess)
{
    const std::string clip = media + "/long.mp4";
    // A 120 s clip gives the tool enough work to still be running when cancel is clicked.
    ASSERT_TRUE(movieprobe::MakeLongClip(clip, 120));
    PlaceOnVideo(clip, MediaKind::Video, 120000);

    CSaveFilmDlg wizard(surface, prompt, nullptr, OwnSettings());
    Start(wizard, QStringLiteral("long"), 1);
    ASSERT_EQ(wizard.Page(), 3);
    // Wait until production's tool runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 20 ms for up to 30 s until a child process with either name appears.
    while (!testenv::HasChildNamed("ffmpeg") && !testenv::HasChildNamed("ffmpe") &&
           std::chrono::steady_clock::now() < deadline)
        QTest::qWait(20);
    ASSERT_TRUE(testenv::HasChildNamed("ffmpeg") || testenv::HasChildNamed("ffmpe")) << "the tool did not start";
    // Clicks cancel while the tool runs; the loop below waits up to 60 s for the window to hide
    // itself.
    Click(wizard.CancelButton());
    // The window closes by itself once production has stopped.
    const auto closing = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (wizard.isVisible() && std::chrono::steady_clock::now() < closing)
        QTest::qWait(20);
    ASSERT_FALSE(wizard.isVisible()) << "the wizard did not close after cancel";
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    // Afterwards production reports Cancelled, no tool process is left, and the movie folder is
    // empty.
    EXPECT_EQ(surface.ProductionOutcome().state, ProductionState::Cancelled);
    EXPECT_FALSE(testenv::HasChildNamed("ffmpeg"));
    EXPECT_FALSE(testenv::HasChildNamed("ffmpe"));
    EXPECT_TRUE(FilesIn(movies).empty());
}

}  // namespace
