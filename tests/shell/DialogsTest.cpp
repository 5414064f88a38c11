/*
 * Drives several shell dialogs and helpers through their public calls and checks what a user would
 * see. The upload dialog opens the pages of ticked sites through an injected opener. The about box
 * takes its version from a settings file, and the autosave writes and removes a recovery file on
 * timers while sharing a fake surface with the project commands. Screenshot arguments are parsed
 * and the built program renders its window with no display, resource file filters become Qt
 * filters, and the application icon is drawn. ScriptedPrompt stands in for the message boxes: it
 * records what was asked and replies from queued answers, so each test queues answers before the
 * call that asks.
 */
#include "shell/AboutDlg.h"
#include "shell/Autosave.h"
#include "shell/IniFile.h"
#include "shell/ProjectCommands.h"
#include "shell/ScreenshotMode.h"
#include "shell/UploadVideoWeb.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace shelltest;

namespace {

TEST(UploadVideoWeb, OpensTheTickedSitesInListOrder)
{
    ScriptedPrompt prompt;
    std::vector<QUrl> opened;
    // The opener lambda only records each URL, so the test can compare the exact sequence of pages
    // without starting a browser.
    CUploadVideoWeb dialog(prompt, [&](const QUrl& url) { opened.push_back(url); });
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("upload to video web sites"));
    // Buttons are looked up by object name, which carries the control id; a null result means the
    // dialog built them without those names.
    auto* upload = dialog.findChild<QPushButton*>(QStringLiteral("1001"));
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("1002"));
    ASSERT_NE(upload, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(upload->text(), QStringLiteral("upload"));
    EXPECT_EQ(close->text(), QStringLiteral("close"));
    // All five site boxes must start unticked, which is what makes the first press below reach the
    // empty-selection message.
    for (int id : {1035, 1036, 1037, 1038, 1039}) {
        ASSERT_NE(dialog.SiteBox(id), nullptr) << id;
        EXPECT_FALSE(dialog.SiteBox(id)->isChecked());
    }

    // With nothing ticked, one press shows exactly one message and opens no page.
    QTest::mouseClick(upload, Qt::LeftButton);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].second, u"   Please select web sites  ");
    EXPECT_TRUE(opened.empty());

    // Ticked in the other order, opened 1035 first, twice for two presses.
    dialog.SiteBox(1036)->setChecked(true);
    // Pages open in table order, not ticking order: 1035 is entry 0 and 1036 is entry 3, so two
    // presses give first, fourth, first, fourth.
    dialog.SiteBox(1035)->setChecked(true);
    QTest::mouseClick(upload, Qt::LeftButton);
    QTest::mouseClick(upload, Qt::LeftButton);
    const QUrl first(QString::fromLatin1(kUploadSites[0].page));
    const QUrl fourth(QString::fromLatin1(kUploadSites[3].page));
    EXPECT_EQ(opened, (std::vector<QUrl>{first, fourth, first, fourth}));
    // Pins the table position the expectation above relies on, so a reordered table fails here
    // with a clear cause.
    EXPECT_EQ(kUploadSites[3].id, 1036);
    // Each table entry must be an https page, and its checkbox must show the entry's host text,
    // keeping the table and the built boxes in step.
    for (const UploadSite& site : kUploadSites) {
        const QUrl page(QString::fromLatin1(site.page));
        EXPECT_EQ(page.scheme(), QStringLiteral("https")) << site.page;
        EXPECT_EQ(dialog.SiteBox(site.id)->text(), QString::fromLatin1(site.host));
    }
    // The grabbed picture of the dialog is handed to SaveForInspection under the name
    // upload-dialog.
    testenv::SaveForInspection(dialog.grab().toImage(), "upload-dialog");
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(AboutDlg, ShowsTheVersionOfTheSettingsOrTheProgram)
{
    // A fresh temporary folder keeps an earlier run's settings from changing the result; the file
    // does not exist yet, which is the first case.
    const std::string ini = testenv::MakeTempSubdir("about") + "/oxvplus.ini";
    const QString own = QStringLiteral("Ostrel Vezud Ozuvo Version " OXV_VERSION);
    EXPECT_EQ(CAboutDlg::VersionText(ini), own);  // no file
    // A softver of 0 counts like a missing file: the program's own built-in version is shown.
    CIniFile::Write(ini, "config", "softver", "0");
    EXPECT_EQ(CAboutDlg::VersionText(ini), own);
    // Any other value replaces the version number in the text, here giving Version 12.
    CIniFile::Write(ini, "config", "softver", "12");
    EXPECT_EQ(CAboutDlg::VersionText(ini), QStringLiteral("Ostrel Vezud Ozuvo Version 12"));
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Ostrel Vezud Ozuvo"));
    // findChild returns the first push button found; the about box must have one, labelled Ok.
    EXPECT_NE(about.findChild<QPushButton*>(), nullptr);
    EXPECT_EQ(about.findChild<QPushButton*>()->text(), QStringLiteral("Ok"));
}

// Members are built in declaration order, so dir must stay first: project and autosave use it in
// their initializers, and both share the same surface, so the autosave sees the project's unsaved
// state.
class AutosaveTest : public ::testing::Test {
protected:
    std::string dir = testenv::MakeTempSubdir("autosave");
    FakeSurface surface;
    ScriptedPrompt prompt;
    CProjectCommands project{surface, prompt, dir + "/recent.bin"};
    CAutosave autosave{surface, project, dir + "/recovery.oxvan"};
};

TEST_F(AutosaveTest, WritesEveryTwoMinutesOnItsClock)
{
    // Stepped timers advance only through RunUntil, so the two-minute period is checked to the
    // millisecond: 119999 writes nothing and 120000 writes the file.
    autosave.Timers().SetStepped(true);
    autosave.Start();
    surface.Edit("clip");
    autosave.Timers().RunUntil(2 * 60 * 1000 - 1);
    EXPECT_FALSE(FileExists(autosave.Path()));
    autosave.Timers().RunUntil(2 * 60 * 1000);
    EXPECT_TRUE(FileExists(autosave.Path()));

    // Saved work: the settling timer removes the file within a second.
    prompt.saveAnswers.push_back(dir + "/saved.oxvan");
    ASSERT_TRUE(project.SaveProject());
    // After the save the file is still present at 120999 and gone at 121000, one second after the
    // last write.
    autosave.Timers().RunUntil(2 * 60 * 1000 + 999);
    EXPECT_TRUE(FileExists(autosave.Path()));
    autosave.Timers().RunUntil(2 * 60 * 1000 + 1000);
    EXPECT_FALSE(FileExists(autosave.Path()));
}

TEST_F(AutosaveTest, WritesOnlyUnsavedWorkAndKeepsItUnsaved)
{
    // Tick returns whether it wrote; with no edits it writes nothing.
    EXPECT_FALSE(autosave.Tick());
    EXPECT_FALSE(FileExists(autosave.Path()));

    surface.Edit("clip");
    EXPECT_TRUE(autosave.Tick());
    EXPECT_TRUE(FileExists(autosave.Path()));
    // The project itself was not saved: closing still asks.
    EXPECT_TRUE(project.HasUnsavedWork());
    // Cancel at the close question makes ConfirmClose return false, showing the autosave write did
    // not clear the project's unsaved flag.
    prompt.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(project.ConfirmClose());

    // Nothing new since: no second write.
    EXPECT_FALSE(autosave.Tick());
    // Remove deletes the recovery file directly, without asking.
    autosave.Remove();
    EXPECT_FALSE(FileExists(autosave.Path()));
}

TEST_F(AutosaveTest, TheNextStartOffersTheRecoveryFile)
{
    EXPECT_FALSE(autosave.OfferRestore(prompt));  // nothing left: no question
    EXPECT_TRUE(prompt.questions.empty());

    surface.Edit("precious");
    ASSERT_TRUE(autosave.Tick());
    surface.ClearTimeline();  // the crash

    prompt.answers.push_back(Answer::Yes);
    // Yes loads the recovery file back into the surface; the work counts as unsaved and no project
    // is open, so the user still has to save it under a name.
    EXPECT_TRUE(autosave.OfferRestore(prompt));
    EXPECT_EQ(prompt.questions.back().second, AutosaveText::kRestoreQuestion);
    EXPECT_EQ(surface.content, "precious");
    EXPECT_TRUE(project.HasUnsavedWork());
    EXPECT_FALSE(project.ProjectOpen());

    // The file is still there after a restore, so a second offer asks again; No makes it return
    // false and delete the file.
    prompt.answers.push_back(Answer::No);
    EXPECT_FALSE(autosave.OfferRestore(prompt));
    EXPECT_FALSE(FileExists(autosave.Path()));  // declined: removed
}

TEST_F(AutosaveTest, EditsTheUserDiscardedAreNotOfferedAfterACrash)
{
    // "No" to the question before another project opens: the edits in the
    // recovery file are thrown away, so is the file.
    surface.Edit("thrown away");
    ASSERT_TRUE(autosave.Tick());
    // Settle returns false while the project still has unsaved work and true once the recovery
    // file is gone.
    EXPECT_FALSE(autosave.Settle());  // still unsaved work
    // No answers the discard question that NewProject asks, so the edits are dropped.
    prompt.answers.push_back(Answer::No);
    project.NewProject();
    EXPECT_TRUE(autosave.Settle());
    EXPECT_FALSE(FileExists(autosave.Path()));

    // Saved work needs no recovery either.
    surface.Edit("kept");
    ASSERT_TRUE(autosave.Tick());
    prompt.saveAnswers.push_back(dir + "/kept.oxvan");
    ASSERT_TRUE(project.SaveProject());
    EXPECT_TRUE(autosave.Settle());

    // The crash: the next start asks nothing.
    surface.ClearTimeline();
    EXPECT_FALSE(autosave.OfferRestore(prompt));
    EXPECT_EQ(prompt.questions.size(), 1u);  // only the question before the discarded edits went
    EXPECT_TRUE(prompt.unexpected.empty());
}

TEST(ScreenshotMode, ParsesItsArguments)
{
    std::string error;
    // A lone output path takes the default size of 1280 by 800.
    auto options = ParseScreenshotArguments({"out.png"}, &error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->width, 1280);
    EXPECT_EQ(options->height, 800);
    // The second positional argument is the project, and --size takes WIDTHxHEIGHT.
    options = ParseScreenshotArguments({"out.png", "p.oxvan", "--size", "1024x700"}, &error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->project, "p.oxvan");
    EXPECT_EQ(options->width, 1024);
    EXPECT_EQ(options->height, 700);
    // Refused here: no arguments, --size without a value, a non-numeric size, 10x10, and a third
    // positional argument; each must also leave an error text.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {}, {"out.png", "--size"}, {"out.png", "--size", "big"}, {"out.png", "--size", "10x10"},
             {"a.png", "b.oxvan", "c"}}) {
        error.clear();
        EXPECT_FALSE(ParseScreenshotArguments(bad, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ScreenshotMode, TheProgramWritesItsWindowWithoutADisplay)
{
    const std::string out = testenv::MakeTempSubdir("screenshot") + "/window.png";
    // Runs the built program as a separate process with no display variables and a 60-second
    // limit; it must exit with 0 and leave a PNG of exactly 1024 by 700.
    const testproc::Result run = testproc::Run(ProgramFolder::DataFile("oxv+"), {"--screenshot", out, "--size", "1024x700"},
                                               testproc::Environment::WithoutDisplay(), 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.err;
    const QImage picture(QString::fromStdString(out));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1024, 700));
}

}  // namespace

namespace {

TEST(QtNameFilter, ResourceFiltersBecomeQtFilters)
{
    // The resource form is label|patterns pairs ended by ||, with patterns split by ';'; Qt wants
    // "label (patterns)" with the patterns split by spaces.
    EXPECT_EQ(QtNameFilter("oxv subject File(*.oxvan)|*.oxvan||"), "oxv subject File (*.oxvan)");
    EXPECT_EQ(QtNameFilter("Image File(*.jpg;*.jpeg;*.png;*.bmp;*.gif)|*.jpg;*.jpeg;*.png;*.bmp;*.gif||"),
              "Image File (*.jpg *.jpeg *.png *.bmp *.gif)");
    // Several pairs become Qt's ";;" list; "*.*" takes names without a dot too.
    EXPECT_EQ(QtNameFilter("Audio file(*.wav;*.flac)|*.wav;*.flac|All files(*.*)|*.*||"),
              "Audio file (*.wav *.flac);;All files (*)");
}

}  // namespace

#include "shell/AppIcon.h"

namespace {

TEST(AppIcon, DrawsTheFilmFrameAtEverySize)
{
    const QImage icon = DrawAppIcon(128);
    ASSERT_EQ(icon.size(), QSize(128, 128));
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);               // outside the rounded square
    EXPECT_EQ(icon.pixelColor(60, 65), QColor(0xf8, 0x7e, 0x5d));  // inside the play mark
    EXPECT_EQ(icon.pixelColor(100, 32), QColor(Qt::white));    // the plus
    // AppIcon() must also give a non-empty pixmap at 48 pixels, beside the 128-pixel drawing
    // checked above.
    EXPECT_FALSE(AppIcon().pixmap(48, 48).isNull());
    testenv::SaveForInspection(icon, "app-icon");
}

}  // namespace
