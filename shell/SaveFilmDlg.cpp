/*
 * Runs the save-movie wizard: four stacked pages (name and folder, settings with a size estimate,
 * progress, outcome) driven by Next, Back and Cancel. Next checks the name and folder when leaving
 * page 1, and again with the replace question when leaving page 2. Entering page 3 asks the
 * editing surface to produce the movie, and a timer polls its progress and outcome until Finish
 * shows page 4. Settings come from a settings file and are stored once production has started.
 * Cancelling during production asks the surface to stop and closes only once the outcome has left
 * Running.
 */
#include "shell/SaveFilmDlg.h"

#include "editing/EditingInterfaces.h"
#include "platform/Utf16.h"
#include "production/FileTypeChoices.h"
#include "production/FrameSizeText.h"
#include "production/TemporaryNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

// The title the folder chooser gets from the browse button.
constexpr char16_t kFolderChooserTitle[] = u"请选择保存文件目录：";

struct PageText {
    const char* title;
    const char* subtitle;
};
// Indexed by page minus one; page 4 shows kFailedPage instead whenever the result is not Done.
constexpr PageText kPageTexts[] = {
    {"Saved Movie File", "please enter information for your saved movie file"},
    {"Movie Setting", "please select information for your saved movie file"},
    {"Saving Movie", "your movie file is saving"},
    {"Success!", "your movie file was saved"},
};
constexpr PageText kFailedPage = {"Saving Failed", "your movie file could not be saved"};

// The label is owned by its Qt parent, like every widget built here.
QLabel* Text(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

// Called when page 3 is built and each time it is shown, so a second production starts from empty
// bars.
void ResetBar(QProgressBar* bar)
{
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setStyleSheet(QStringLiteral(
        "QProgressBar { background: white; border: 1px solid #8a8a8a; }"
        "QProgressBar::chunk { background: rgb(0, 200, 0); }"));
}

bool Finished(ProductionState state)
{
    // Any other state, such as Running, keeps the timer polling.
    return state == ProductionState::Done || state == ProductionState::Failed || state == ProductionState::Cancelled;
}

}  // namespace

MoviePaths MoviePathsFor(const std::string& folder, const std::string& name, const std::string& fileTypeCode)
{
    // Example: folder "/tmp/out" and name "trip" give the base "/tmp/out/trip." and the target
    // "/tmp/out/trip.mp4"; a folder already ending in "/", or an empty one, gets no slash added.
    const std::string base = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + name + ".";
    MoviePaths paths;
    paths.target = base + "mp4";
    // The final name is derived from the target and the file type code. CheckExistingMovie and the
    // page 3 label use it, while production is given the target.
    paths.final = TemporaryNames::FinalName(paths.target, fileTypeCode);
    return paths;
}

std::string DefaultMovieFolder()
{
    // A throwaway CDialogFolders built from an empty string answers the movie start folder.
    return CDialogFolders(std::string()).StartFolder(FileDialogKind::Movie);
}

CSaveFilmDlg::CSaveFilmDlg(IEditingSurface& surface, IShellPrompt& prompt, std::function<void(const QUrl&)> openUrl,
                           QWidget* parent)
    : CSaveFilmDlg(surface, prompt, std::move(openUrl), SaveFilmSetup{}, parent)
{
}

CSaveFilmDlg::CSaveFilmDlg(IEditingSurface& surface, IShellPrompt& prompt, std::function<void(const QUrl&)> openUrl,
                           SaveFilmSetup setup, QWidget* parent)
    : QDialog(parent), m_surface(surface), m_prompt(prompt), m_openUrl(std::move(openUrl)), m_setup(std::move(setup))
{
    if (m_setup.settingsPath.empty())
        m_setup.settingsPath = DefaultSaveFilmSettingsPath();
    // Without folders from the caller the dialog owns its own, and m_setup.folders then points
    // into m_ownFolders for the dialog's whole life.
    if (!m_setup.folders) {
        m_ownFolders = std::make_unique<CDialogFolders>(std::string());
        m_setup.folders = m_ownFolders.get();
    }
    setObjectName(QStringLiteral("saveMovieWizard"));
    setWindowTitle(QStringLiteral("save movie wizard"));
    setFixedSize(560, 430);
    // The pages must exist before the remembered choices are selected in their lists; ShowPage(1)
    // comes last to set the titles and buttons.
    BuildPages();
    ApplyRememberedChoices();
    m_timer.setInterval(kTimerPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &CSaveFilmDlg::Tick);
    ShowPage(1);
}

CSaveFilmDlg::~CSaveFilmDlg()
{
    // A production still running is cancelled so it does not go on after the dialog is gone.
    if (m_producing) {
        m_timer.stop();
        m_surface.CancelProduction();
    }
}

void CSaveFilmDlg::BuildPages()
{
    auto* layout = new QVBoxLayout(this);
    // Title, subtitle and the icon.
    BuildHeader(layout);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);
    // The order of addWidget makes each stack index the page minus one, which ShowPage relies on.
    for (QWidget* page : {BuildNamePage(), BuildSettingsPage(), BuildProgressPage(), BuildOutcomePage()})
        m_pages->addWidget(page);
    BuildButtons(layout);
}

void CSaveFilmDlg::BuildHeader(QVBoxLayout* layout)
{
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);
    m_subtitle = new QLabel(this);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveDVDIcon).pixmap(40, 40));
    header->addWidget(icon);
    layout->addLayout(header);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
}

// Page 1: name and folder.
QWidget* CSaveFilmDlg::BuildNamePage()
{
    auto* page1 = new QWidget(m_pages);
    auto* p1 = new QGridLayout(page1);
    p1->addWidget(Text("1.input a file name for saved movie:", page1), 0, 0, 1, 2);
    // The name is proposed from the project path, and the folder starts where the shared folders
    // say movies go.
    m_name = new QLineEdit(QString::fromStdString(ProposedMovieName(m_setup.projectPath)), page1);
    m_name->setObjectName(QStringLiteral("1020"));
    p1->addWidget(m_name, 1, 0, 1, 2);
    p1->addWidget(Text("2.choose a place to save movie:", page1), 2, 0, 1, 2);
    m_folder = new QLineEdit(QString::fromStdString(m_setup.folders->StartFolder(FileDialogKind::Movie)), page1);
    m_folder->setObjectName(QStringLiteral("1021"));
    p1->addWidget(m_folder, 3, 0);
    m_browse = new QPushButton(QStringLiteral("browse..."), page1);
    p1->addWidget(m_browse, 3, 1);
    p1->setRowStretch(4, 1);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        // The current text is the chooser's start folder; an empty answer keeps the current text.
        const std::string chosen = m_prompt.ChooseFolder(kFolderChooserTitle, m_folder->text().toStdString());
        if (!chosen.empty())
            m_folder->setText(QString::fromStdString(chosen));
    });
    return page1;
}

// Page 2: settings and free space.
QWidget* CSaveFilmDlg::BuildSettingsPage()
{
    auto* page2 = new QWidget(m_pages);
    auto* p2 = new QVBoxLayout(page2);
    auto* details = new QGroupBox(QStringLiteral("setting details"), page2);
    auto* d = new QGridLayout(details);
    d->addWidget(Text("file type:", details), 0, 0);
    m_fileType = new QComboBox(details);
    for (const FileTypeChoice& choice : FileTypeChoices)
        m_fileType->addItem(QString::fromUtf8(choice.description.data(), static_cast<int>(choice.description.size())));
    d->addWidget(m_fileType, 0, 1, 1, 2);
    auto* bitrateLabel = Text("bitrate:", details);
    m_bitrate = new QComboBox(details);
    auto* kbps = Text("kbps", details);
    for (QWidget* hidden : {static_cast<QWidget*>(bitrateLabel), static_cast<QWidget*>(m_bitrate), static_cast<QWidget*>(kbps)})
        hidden->hide();
    d->addWidget(Text("display size:", details), 1, 0);
    m_size = new QComboBox(details);
    d->addWidget(m_size, 1, 1);
    d->addWidget(Text("pixels", details), 1, 2);
    d->addWidget(Text("Aspect ratio:", details), 2, 0);
    m_aspect = new QComboBox(details);
    for (std::string_view aspect : AspectChoices)
        m_aspect->addItem(QString::fromUtf8(aspect.data(), static_cast<int>(aspect.size())));
    d->addWidget(m_aspect, 2, 1);
    d->addWidget(Text("frames per second:", details), 3, 0);
    m_fps = new QComboBox(details);
    for (int fps : FrameRateChoices)
        m_fps->addItem(QString::number(fps));
    d->addWidget(m_fps, 3, 1);
    d->setColumnStretch(1, 1);
    // Needs the aspect list filled first, as the sizes offered depend on the aspect shown.
    FillSizeList();
    // The sizes of the chosen aspect come first; the size chosen stays.
    connect(m_aspect, &QComboBox::currentIndexChanged, this, [this] {
        FillSizeList();
        UpdateEstimate();
    });
    // These connections come after the lists are filled, so filling them does not call
    // UpdateEstimate.
    for (QComboBox* list : {m_fileType, m_size, m_fps})
        connect(list, &QComboBox::currentIndexChanged, this, &CSaveFilmDlg::UpdateEstimate);
    p2->addWidget(details);
    auto* sizeBox = new QGroupBox(QStringLiteral("movie file size"), page2);
    auto* s = new QGridLayout(sizeBox);
    s->addWidget(Text("estimated space required:", sizeBox), 0, 0);
    m_estimate = new QLabel(sizeBox);
    s->addWidget(m_estimate, 0, 1);
    m_estimate->setObjectName(QStringLiteral("1046"));
    // The free space in words on the line below; the drive line of the
    // original has no meaning on this system and stays empty.
    m_freeDrive = new QLabel(sizeBox);
    m_freeDrive->setObjectName(QStringLiteral("1048"));
    m_freeDrive->hide();
    m_freeSpace = new QLabel(sizeBox);
    m_freeSpace->setObjectName(QStringLiteral("1047"));
    s->addWidget(m_freeSpace, 1, 1);
    p2->addWidget(sizeBox);
    p2->addStretch(1);
    return page2;
}

// Page 3: progress.
QWidget* CSaveFilmDlg::BuildProgressPage()
{
    auto* page3 = new QWidget(m_pages);
    auto* p3 = new QGridLayout(page3);
    p3->addWidget(Text("saving movie...", page3), 0, 0, 1, 2);
    m_progress = new QProgressBar(page3);
    m_progress->setObjectName(QStringLiteral("1049"));
    p3->addWidget(m_progress, 1, 0, 1, 2);
    // m_progress shows the surface's percentage; m_activity advances one step per tick and wraps,
    // showing the wizard is still polling.
    m_activity = new QProgressBar(page3);
    m_activity->setObjectName(QStringLiteral("1072"));
    p3->addWidget(m_activity, 2, 0, 1, 2);
    p3->addWidget(Text("movie file name:", page3), 3, 0);
    m_movieName = new QLabel(page3);
    p3->addWidget(m_movieName, 3, 1);
    p3->addWidget(Text("target:", page3), 4, 0);
    m_movieTarget = new QLabel(page3);
    m_movieTarget->setWordWrap(true);
    p3->addWidget(m_movieTarget, 4, 1);
    p3->setColumnStretch(1, 1);
    p3->setRowStretch(5, 1);
    ResetBar(m_progress);
    ResetBar(m_activity);
    return page3;
}

// Page 4: the outcome.
QWidget* CSaveFilmDlg::BuildOutcomePage()
{
    auto* page4 = new QWidget(m_pages);
    auto* p4 = new QVBoxLayout(page4);
    m_outcome = new QLabel(page4);
    m_outcome->setWordWrap(true);
    // Selectable so the movie path or the failure reason can be copied.
    m_outcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    p4->addWidget(m_outcome);
    m_play = new QCheckBox(QStringLiteral("play movie when I click\"finish\" "), page4);
    m_play->setObjectName(QStringLiteral("1035"));
    p4->addWidget(m_play);
    m_finishHint = Text("to close the wizard,please click \"finish\" button", page4);
    p4->addWidget(m_finishHint);
    p4->addStretch(1);
    return page4;
}

void CSaveFilmDlg::BuildButtons(QVBoxLayout* layout)
{
    auto* bottom = new QFrame(this);
    bottom->setFrameShape(QFrame::HLine);
    layout->addWidget(bottom);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_backButton = new QPushButton(QStringLiteral("<  back"), this);
    m_nextButton = new QPushButton(QStringLiteral("next >"), this);
    m_cancelButton = new QPushButton(QStringLiteral("cancel"), this);
    m_nextButton->setDefault(true);
    for (QPushButton* button : {m_backButton, m_nextButton, m_cancelButton}) {
        // No button is auto-default, so Enter presses Next, the default, wherever the focus is.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    m_nextButton->setDefault(true);
    layout->addLayout(buttons);
    connect(m_backButton, &QPushButton::clicked, this, &CSaveFilmDlg::Back);
    connect(m_nextButton, &QPushButton::clicked, this, &CSaveFilmDlg::Next);
    connect(m_cancelButton, &QPushButton::clicked, this, &CSaveFilmDlg::Cancel);
}

void CSaveFilmDlg::ShowPage(int page)
{
    m_page = page;
    m_pages->setCurrentIndex(page - 1);
    // A failed outcome is any page-4 result other than Done: Failed, Cancelled, or a production
    // that never started.
    const bool failed = page == 4 && m_result.state != ProductionState::Done;
    const PageText& text = failed ? kFailedPage : kPageTexts[page - 1];
    m_title->setText(QString::fromUtf8(text.title));
    m_subtitle->setText(QString::fromUtf8(text.subtitle));
    // Back works only from page 2, and Cancel is off on page 4, where Finish closes. Next is off
    // while producing on page 3 and reads Finish on page 4.
    m_backButton->setEnabled(page == 2);
    m_nextButton->setEnabled(page != 3);
    m_nextButton->setText(page == 4 ? QStringLiteral("Finish") : QStringLiteral("next >"));
    m_cancelButton->setEnabled(page != 4);
    if (page == 2) {
        // Free space and the estimate are recomputed on each entry, as the folder may have been
        // changed on page 1.
        UpdateFreeSpace();
        UpdateEstimate();
    }
    if (page == 3) {
        ResetBar(m_progress);
        ResetBar(m_activity);
    }
    if (page == 4) {
        // The play box is hidden after a failure and always starts unchecked.
        m_play->setVisible(!failed);
        m_play->setChecked(false);
        if (failed) {
            // An empty message is replaced by a general reason.
            const std::string why = m_result.message.empty() ? std::string("the production did not finish") : m_result.message;
            m_outcome->setText(QStringLiteral("The movie could not be made:\n") + QString::fromStdString(why));
        } else {
            m_outcome->setText(QStringLiteral("The movie was saved as:\n") + QString::fromStdString(m_result.moviePath));
        }
    }
}

void CSaveFilmDlg::UpdateFreeSpace()
{
    const QString folder = m_folder->text();
    // An empty folder, or storage Qt cannot read, leaves the previous text in place.
    if (folder.isEmpty())
        return;
    QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0)
        return;
    m_freeSpace->setText(QString::fromStdString(BytesInWords(storage.bytesAvailable())) + QStringLiteral(" free"));
}

void CSaveFilmDlg::UpdateEstimate()
{
    // Returns quietly until the estimate label and the size and rate lists exist.
    if (!m_estimate || !m_size || !m_fps)
        return;
    const std::string size = m_size->currentText().toStdString();
    const std::string frame = MovieFrameSizeText(size, m_aspect->currentText().toStdString());
    const auto bytes =
        EstimateMovieBytes(FileTypeCode(), frame, m_fps->currentText().toInt(), m_surface.MovieLengthMs());
    // An estimate that cannot be made (an empty optional) leaves the label empty unless the frame
    // note follows.
    QString text = bytes ? QStringLiteral("about ") + QString::fromStdString(BytesInWords(*bytes)) : QString();
    // A size of the other shape is made in a frame of the chosen aspect.
    if (frame != size)
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("in a frame of ") +
                QString::fromStdString(frame) + QStringLiteral(" pixels");
    m_estimate->setText(text);
}

void CSaveFilmDlg::Select(QComboBox* list, const QString& text)
{
    // A text the list does not offer leaves the current item, so a remembered value that is no
    // longer offered is ignored.
    const int index = list->findText(text);
    if (index >= 0)
        list->setCurrentIndex(index);
}

void CSaveFilmDlg::FillSizeList()
{
    const QString chosen = m_size->currentText();
    // The blocker keeps clear and addItem from calling UpdateEstimate on a half-filled list; the
    // aspect handler calls it once afterwards.
    const QSignalBlocker block(m_size);
    m_size->clear();
    for (const std::string& size : SizeChoicesFor(m_aspect->currentText().toStdString()))
        m_size->addItem(QString::fromStdString(size));
    // The earlier size is kept when the new aspect still offers it. Otherwise the first item added
    // stays, since an empty combo box makes that item current.
    if (!chosen.isEmpty())
        Select(m_size, chosen);
}

void CSaveFilmDlg::ApplyRememberedChoices()
{
    const SaveFilmChoices last = LoadSaveFilmChoices(m_setup.settingsPath);
    for (const FileTypeChoice& choice : FileTypeChoices)
        if (choice.code == last.fileTypeCode)
            Select(m_fileType, QString::fromUtf8(choice.description.data(), int(choice.description.size())));
    // The aspect is chosen before the sizes are refilled, since the sizes offered depend on it,
    // and the stored size is chosen only after.
    if (!last.aspectText.empty())
        Select(m_aspect, QString::fromStdString(last.aspectText));
    FillSizeList();
    if (!last.sizeText.empty())
        Select(m_size, QString::fromStdString(last.sizeText));
    else
        m_size->setCurrentIndex(0);
    if (last.fps > 0)
        Select(m_fps, QString::number(last.fps));
    // Needed because FillSizeList blocks the size list's signals, so the selections above may not
    // have updated the estimate.
    UpdateEstimate();
}

// Called only after production has started, so choices from a wizard cancelled earlier are not
// stored.
void CSaveFilmDlg::Remember()
{
    SaveFilmChoices choices;
    choices.fileTypeCode = FileTypeCode();
    choices.sizeText = m_size->currentText().toStdString();
    choices.aspectText = m_aspect->currentText().toStdString();
    choices.fps = m_fps->currentText().toInt();
    StoreSaveFilmChoices(m_setup.settingsPath, choices);
}

std::string CSaveFilmDlg::FileTypeCode() const
{
    // An unknown description gives an empty code.
    return FileTypeCodeOf(m_fileType->currentText().toStdString()).value_or(std::string());
}

MoviePaths CSaveFilmDlg::Paths() const
{
    return MoviePathsFor(m_folder->text().toStdString(), m_name->text().toStdString(), FileTypeCode());
}

bool CSaveFilmDlg::CheckNameAndFolder()
{
    const QString name = m_name->text();
    // The name becomes a single path component: blank names, "/", ".", ".." and NUL are refused.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String("..") || name.contains(QChar(0))) {
        m_prompt.ShowMessage(ShellText::kCaption, WizardText::kBadName);
        if (m_page != 1)
            ShowPage(1);
        m_name->setFocus();
        return false;
    }
    const std::string folder = m_folder->text().toStdString();
    std::error_code ec;
    // The folder must be an existing directory that this process can write to and enter. A failed
    // check returns to page 1 with the focus on the field at fault.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        m_prompt.ShowMessage(ShellText::kCaption, WizardText::kNoFolder + ToUtf16(folder));
    } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        m_prompt.ShowMessage(ShellText::kCaption, WizardText::kFolderNotWritable + ToUtf16(folder));
    } else {
        return true;
    }
    if (m_page != 1)
        ShowPage(1);
    m_folder->setFocus();
    return false;
}

bool CSaveFilmDlg::CheckExistingMovie()
{
    // Production makes the movie in a folder of its own and moves only the
    // finished movie beside the user's files: that is the one file replaced.
    const std::string path = Paths().final;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return true;
    const QString question = ToQString(std::u16string(WizardText::kReplaceQuestion)).arg(QString::fromStdString(path));
    return m_prompt.Ask(ShellText::kCaption, FromQString(question), QuestionButtons::YesNo) == Answer::Yes;
}

void CSaveFilmDlg::Next()
{
    // On page 4 Next is Finish: the movie is opened only after a Done result, with the box checked
    // and an opener given.
    if (m_page == 4) {
        if (m_result.state == ProductionState::Done && m_play->isChecked() && m_openUrl)
            m_openUrl(QUrl::fromLocalFile(QString::fromStdString(m_result.moviePath)));
        accept();
        return;
    }
    if (m_page == 1 && !CheckNameAndFolder())
        return;
    // The name and folder are checked again before production, as the disk may have changed while
    // page 2 was open.
    if (m_page == 2 && (!CheckNameAndFolder() || !CheckExistingMovie()))
        return;
    if (m_page < 4)
        ShowPage(m_page + 1);
    // ShowPage(3) comes first so the bars are reset. A production that cannot start goes straight
    // on to page 4 through Finish.
    if (m_page == 3)
        StartProduction();
}

void CSaveFilmDlg::Back()
{
    if (m_page == 2)
        ShowPage(1);
}

void CSaveFilmDlg::StartProduction()
{
    const MoviePaths paths = Paths();
    m_movieName->setText(QString::fromStdString(std::filesystem::path(paths.final).filename().string()));
    m_movieTarget->setText(m_folder->text());
    // The previous result is cleared so page 4 never shows a stale outcome.
    m_result = ProductionResult{};
    const int started = m_surface.ProduceMovie(paths.target, FileTypeCode(), m_fps->currentText().toInt(),
                                               m_size->currentText().toStdString(),
                                               m_aspect->currentText().toStdString());
    // A zero return means production did not start; the failure is shown on page 4 without any
    // polling.
    if (!started) {
        ProductionResult result;
        result.state = ProductionState::Failed;
        result.message = "the production could not be started (another one may still be running)";
        Finish(result);
        return;
    }
    m_producing = true;
    m_timer.start();
    Remember();
}

void CSaveFilmDlg::Tick()
{
    if (!m_producing)
        return;
    const int progress = m_surface.ProductionProgress();
    const ProductionResult outcome = m_surface.ProductionOutcome();
    // While stopping, progress is ignored. The dialog closes through QDialog::reject, bypassing
    // the override, once the outcome has left Running.
    if (m_stopping) {
        if (outcome.state == ProductionState::Running)
            return;
        m_timer.stop();
        m_producing = false;
        m_stopping = false;
        QDialog::reject();
        return;
    }
    if (Finished(outcome.state)) {
        m_timer.stop();
        m_producing = false;
        // Done shows a full bar; other endings keep the last progress, clamped to 0..100.
        m_progress->setValue(outcome.state == ProductionState::Done ? 100 : std::clamp(progress, 0, 100));
        Finish(outcome);
        return;
    }
    m_progress->setValue(std::clamp(progress, 0, 100));
    const int next = m_activity->value() + 1;
    // Example: 100 plus one becomes 0, so the activity bar cycles.
    m_activity->setValue(next > 100 ? 0 : next);
}

void CSaveFilmDlg::Finish(const ProductionResult& result)
{
    m_result = result;
    // A movie made: its folder is where the next one goes.
    if (result.state == ProductionState::Done)
        m_setup.folders->RememberFolder(FileDialogKind::Movie, m_folder->text().toStdString());
    ShowPage(4);
}

void CSaveFilmDlg::Cancel()
{
    // Cancel goes through reject, so the button, Escape and closing the window share one path.
    reject();
}

void CSaveFilmDlg::reject()
{
    if (!m_producing) {
        QDialog::reject();
        return;
    }
    // Production ends its tool and removes its files on its own thread; the
    // window stays responsive and closes on the first tick after it has.
    if (!m_stopping) {
        m_stopping = true;
        m_surface.CancelProduction();
        m_subtitle->setText(QStringLiteral("stopping..."));
        m_cancelButton->setEnabled(false);
    }
    // Repeated calls while stopping only make sure the timer runs, since Tick is what closes the
    // dialog.
    if (!m_timer.isActive())
        m_timer.start();
}
