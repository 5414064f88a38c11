#pragma once
// "Check For Updates": at most once a day, downloads the update description
// from the address set in "oxvplus.ini" ([config] updateurl), and when it
// names a newer version downloads the file it points at, checks its MD5
// digest and, when the user agrees, opens it with the desktop's default
// handler (the program never runs it itself). Runs on a worker thread.
#include <QDate>
#include <QDateTime>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QThread;
class QWidget;

namespace UpdateFiles {
inline constexpr char kSettings[] = "oxvplus.ini";
inline constexpr char kDescription[] = "LiveUpdate.ini";
inline constexpr char kSetupBase[] = "oxvplusupdate";
inline constexpr char kSection[] = "config";
inline constexpr char16_t kQuestion[] = u" There is a new version, update now? ";
}  // namespace UpdateFiles

struct UpdateSettings {
    std::string settingsPath;  // oxvplus.ini
    std::string workFolder;    // where the downloads go (no trailing "/")

    // oxvplus.ini in the program's writable folder; the downloads in the
    // user's data folder when it exists, else the writable folder.
    static UpdateSettings Default();
    // The address of the update description ("" when none is set).
    std::string SourceUrl() const;
};

// What the check asks of the desktop: the question, and opening the file.
class IUpdateDesktop {
public:
    virtual ~IUpdateDesktop() = default;
    virtual bool AskToUpdate() = 0;
    virtual void OpenDownloaded(const std::string& path) = 0;
};

enum class UpdateOutcome {
    CheckedRecently,     // updatetime is today or yesterday
    NoSource,            // no updateurl
    DescriptionFailed,   // the description could not be downloaded
    NoServerVersion,     // softver 0 or missing
    UpToDate,            // the local version is not lower
    UnsafeAddress,       // the setup's address is not http or https
    DownloadFailed,      // no address, no digest, or the download failed
    Unreadable,          // the downloaded file cannot be read
    DigestMismatch,      // the downloaded file was deleted
    Declined,            // the user said No
    Opened,              // handed to the desktop
};

const char* UpdateOutcomeName(UpdateOutcome outcome);

namespace UpdateLimits {
// The description is a few lines of text.
inline constexpr qint64 kDescriptionBytes = 1 << 20;
// A setup program is never larger than this, nor than the size the
// description gives ("exesize", when it gives one).
inline constexpr qint64 kSetupBytes = qint64(1) << 30;
// A transfer that receives nothing for this long is given up.
inline constexpr int kStallMs = 30000;
}  // namespace UpdateLimits

struct DownloadOptions {
    qint64 maxBytes = UpdateLimits::kSetupBytes;
    int stallMs = UpdateLimits::kStallMs;
    bool webOnly = true;  // only http and https addresses
    // Set from another thread: the transfer ends at once (checked every 50 ms).
    const std::atomic<bool>* abort = nullptr;
};

// Downloads a URL (http, https; file too when not `webOnly`) to a file,
// streaming it there as it arrives, synchronously on the calling thread;
// false with `why` on failure (nothing left at `path`).
bool DownloadToFile(const std::string& url, const std::string& path, std::string* why,
                    const DownloadOptions& options = {});

// Whether the update may fetch the setup program from this address (http
// and https only).
bool IsWebAddress(const std::string& url);

// The file name the setup program is saved under: the program's own base
// name, with the extension of a known installer kind when the address's file
// name ends in one (".deb", ".rpm", ".AppImage", ...), else none.
std::string SetupFileName(const std::string& url);

// The whole check on the calling thread; `now` is the moment of the check.
// `abort` set from another thread ends a download at once.
UpdateOutcome RunUpdateCheck(const UpdateSettings& settings, const QDateTime& now, IUpdateDesktop& desktop,
                             const std::atomic<bool>* abort = nullptr);

// Runs the check on a worker thread; the question is asked on the interface
// thread with the owner window (when visible).
class CUpdateChecker : public QObject {
    Q_OBJECT
public:
    CUpdateChecker(UpdateSettings settings, QWidget* owner);
    ~CUpdateChecker() override;

    const UpdateSettings& Settings() const { return m_settings; }
    void SetSettings(UpdateSettings settings) { m_settings = std::move(settings); }
    // Tests answer the question and record the opened file.
    void SetDesktop(IUpdateDesktop* desktop) { m_desktopOverride = desktop; }
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Starts a check (a second one while the first runs is not started).
    bool Start();
    bool IsRunning() const;
    void Wait();

signals:
    void Finished(int outcome);

private:
    UpdateSettings m_settings;
    QWidget* m_owner = nullptr;
    IUpdateDesktop* m_desktopOverride = nullptr;
    std::function<QDateTime()> m_clock;
    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_closing = std::make_shared<std::atomic<bool>>(false);
};
