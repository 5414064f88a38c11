#pragma once
// The save-movie wizard: page 1 file name and folder, page 2 file type, size,
// aspect and frame rate, page 3 production with its progress, page 4 the
// outcome (and, after a success, whether to open the movie). It reaches the
// editing surface only through IEditingSurface. Inputs are checked before
// production starts. It remembers the last file type, size, aspect and frame
// rate ("savemovie.ini"); the folder of the last movie made is kept by the
// dialog folders (CDialogFolders) with every other start folder. Cancel during production asks production to stop and
// closes on the first tick after production has stopped; it never waits.
#include "production/ProductionResult.h"
#include "shell/DialogFolders.h"
#include "shell/SaveFilmSettings.h"
#include "shell/ShellPrompt.h"

#include <QDialog>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

class IEditingSurface;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace WizardText {
inline constexpr char16_t kBadName[] =
    u"Please enter a file name for the movie (it cannot contain \"/\" and cannot be \".\" or \"..\").";
inline constexpr char16_t kNoFolder[] = u"The folder to save the movie in does not exist:\n";
inline constexpr char16_t kFolderNotWritable[] = u"The movie cannot be written into this folder:\n";
inline constexpr char16_t kReplaceQuestion[] = u"A movie of this name already exists:\n%1\nDo you want to replace it?";
}  // namespace WizardText

// The paths of a movie: `target` is the name production is handed (folder,
// name, ".mp4"; production takes the movie's own name from it), `final` the
// movie the user gets.
struct MoviePaths {
    std::string target;
    std::string final;
};
MoviePaths MoviePathsFor(const std::string& folder, const std::string& name, const std::string& fileTypeCode);

// The default folder: the user's videos folder, else the home folder.
std::string DefaultMovieFolder();

// What the wizard is opened with besides the surface.
struct SaveFilmSetup {
    // Where the choices are remembered; empty: DefaultSaveFilmSettingsPath().
    std::string settingsPath;
    // The project's file, whose name is proposed for the movie (none yet:
    // "movie_").
    std::string projectPath;
    // Where the folder of the last movie made is kept (the main window's;
    // not owned). None: a memory of the wizard's own, for this run only.
    CDialogFolders* folders = nullptr;
};

class CSaveFilmDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimerPeriodMs = 100;

    CSaveFilmDlg(IEditingSurface& surface, IShellPrompt& prompt, std::function<void(const QUrl&)> openUrl,
                 QWidget* parent = nullptr);
    CSaveFilmDlg(IEditingSurface& surface, IShellPrompt& prompt, std::function<void(const QUrl&)> openUrl,
                 SaveFilmSetup setup, QWidget* parent = nullptr);
    ~CSaveFilmDlg() override;

    int Page() const { return m_page; }
    // The buttons' actions.
    void Next();
    void Back();
    void Cancel();
    // Timer 1's tick (page 3): reads the progress and the outcome.
    void Tick();
    bool TimerActive() const { return m_timer.isActive(); }
    // Cancel was pressed while production ran; the wizard closes when it
    // has stopped.
    bool Stopping() const { return m_stopping; }

    // The controls, for the window's users and tests.
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* FolderEdit() const { return m_folder; }
    QPushButton* BrowseButton() const { return m_browse; }
    QComboBox* FileTypeList() const { return m_fileType; }
    QComboBox* SizeList() const { return m_size; }
    QComboBox* AspectList() const { return m_aspect; }
    QComboBox* FrameRateList() const { return m_fps; }
    QLabel* FreeSpaceDrive() const { return m_freeDrive; }
    QLabel* FreeSpace() const { return m_freeSpace; }
    QLabel* Estimate() const { return m_estimate; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QProgressBar* ActivityBar() const { return m_activity; }
    QCheckBox* PlayCheck() const { return m_play; }
    QLabel* Title() const { return m_title; }
    QLabel* Subtitle() const { return m_subtitle; }
    QLabel* OutcomeText() const { return m_outcome; }
    QPushButton* BackButton() const { return m_backButton; }
    QPushButton* NextButton() const { return m_nextButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    QStackedWidget* Pages() const { return m_pages; }
    const ProductionResult& Result() const { return m_result; }
    MoviePaths Paths() const;

public slots:
    void reject() override;

private:
    void BuildPages();
    void BuildHeader(QVBoxLayout* layout);
    QWidget* BuildNamePage();
    QWidget* BuildSettingsPage();
    QWidget* BuildProgressPage();
    QWidget* BuildOutcomePage();
    void BuildButtons(QVBoxLayout* layout);
    void ShowPage(int page);
    void UpdateFreeSpace();
    void UpdateEstimate();
    void ApplyRememberedChoices();
    void FillSizeList();
    void Remember();
    static void Select(QComboBox* list, const QString& text);
    std::string FileTypeCode() const;
    bool CheckNameAndFolder();
    bool CheckExistingMovie();
    void StartProduction();
    void Finish(const ProductionResult& result);

    IEditingSurface& m_surface;
    IShellPrompt& m_prompt;
    std::function<void(const QUrl&)> m_openUrl;
    int m_page = 1;
    QTimer m_timer;
    bool m_producing = false;
    bool m_stopping = false;
    SaveFilmSetup m_setup;
    std::unique_ptr<CDialogFolders> m_ownFolders;
    ProductionResult m_result;

    QStackedWidget* m_pages = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_browse = nullptr;
    QComboBox* m_fileType = nullptr;
    QComboBox* m_bitrate = nullptr;
    QComboBox* m_size = nullptr;
    QComboBox* m_aspect = nullptr;
    QComboBox* m_fps = nullptr;
    QLabel* m_estimate = nullptr;
    QLabel* m_freeDrive = nullptr;
    QLabel* m_freeSpace = nullptr;
    QProgressBar* m_progress = nullptr;
    QProgressBar* m_activity = nullptr;
    QLabel* m_movieName = nullptr;
    QLabel* m_movieTarget = nullptr;
    QCheckBox* m_play = nullptr;
    QLabel* m_finishHint = nullptr;
    QLabel* m_outcome = nullptr;
};
