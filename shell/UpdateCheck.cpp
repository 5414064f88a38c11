#include "shell/UpdateCheck.h"

#include "platform/ProgramFolder.h"
#include "platform/ThreadHandoff.h"
#include "platform/Utf16.h"
#include "shell/IniFile.h"
#include "shell/ShellPrompt.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <filesystem>

namespace {

constexpr int kDownloadTimeoutMs = 120000;
constexpr qint64 kSecondsPerDay = 86400;

std::string Key(const std::string& path, const char* key, const std::string& fallback)
{
    return CIniFile::Read(path, UpdateFiles::kSection, key, fallback);
}

// Days between the stored date (at midnight, local time) and now; a value
// that is not a date counts as long ago.
bool CheckedWithinADay(const std::string& stored, const QDateTime& now)
{
    if (stored.size() != 8)
        return false;
    for (char c : stored)
        if (c < '0' || c > '9')
            return false;
    const QDate date(std::atoi(stored.substr(0, 4).c_str()), std::atoi(stored.substr(4, 2).c_str()),
                     std::atoi(stored.substr(6, 2).c_str()));
    if (!date.isValid())
        return false;
    const qint64 seconds = QDateTime(date, QTime(0, 0)).secsTo(now);
    return std::llabs(seconds) / kSecondsPerDay <= 1;
}

// Asks on the interface thread, with the main window as owner when visible.
// The worker waits for the answer, but gives up when the checker is being
// destroyed (the interface thread may then never answer).
class DesktopOnInterfaceThread : public IUpdateDesktop {
public:
    DesktopOnInterfaceThread(QWidget* owner, std::shared_ptr<std::atomic<bool>> closing)
        : m_owner(owner), m_closing(std::move(closing))
    {
    }
    bool AskToUpdate() override
    {
        auto answer = std::make_shared<std::promise<bool>>();
        std::future<bool> future = answer->get_future();
        QObject* context = m_owner ? static_cast<QObject*>(m_owner) : QCoreApplication::instance();
        QWidget* owner = m_owner;
        ThreadHandoff::Post(context, [owner, answer] {
            QWidget* parent = owner && owner->isVisible() ? owner : nullptr;
            QMessageBox box(QMessageBox::Question, ToQString(std::u16string(ShellText::kCaption)),
                            ToQString(std::u16string(UpdateFiles::kQuestion)), QMessageBox::Yes | QMessageBox::No,
                            parent);
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
            answer->set_value(box.exec() == QMessageBox::Yes);
        });
        while (future.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            if (m_closing->load())
                return false;
        return future.get();
    }
    void OpenDownloaded(const std::string& path) override
    {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    }

private:
    QWidget* m_owner;
    std::shared_ptr<std::atomic<bool>> m_closing;
};

}  // namespace

const char* UpdateOutcomeName(UpdateOutcome outcome)
{
    switch (outcome) {
    case UpdateOutcome::CheckedRecently: return "CheckedRecently";
    case UpdateOutcome::NoSource: return "NoSource";
    case UpdateOutcome::DescriptionFailed: return "DescriptionFailed";
    case UpdateOutcome::NoServerVersion: return "NoServerVersion";
    case UpdateOutcome::UpToDate: return "UpToDate";
    case UpdateOutcome::DownloadFailed: return "DownloadFailed";
    case UpdateOutcome::Unreadable: return "Unreadable";
    case UpdateOutcome::DigestMismatch: return "DigestMismatch";
    case UpdateOutcome::Declined: return "Declined";
    case UpdateOutcome::Opened: return "Opened";
    }
    return "?";
}

UpdateSettings UpdateSettings::Default()
{
    UpdateSettings settings;
    settings.settingsPath = ProgramFolder::WritableFile(UpdateFiles::kSettings);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    settings.workFolder = !data.isEmpty() && QDir(data).exists() ? data.toStdString() : ProgramFolder::WritablePath();
    return settings;
}

std::string UpdateSettings::SourceUrl() const
{
    return Key(settingsPath, "updateurl", "");
}

std::string SetupFileName(const std::string& url)
{
    const QString file = QUrl(QString::fromStdString(url)).fileName();
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    std::string name = UpdateFiles::kSetupBase;
    if (dot > 0 && dot < file.size() - 1)
        name += file.mid(dot).toStdString();
    return name;
}

bool DownloadToFile(const std::string& url, const std::string& path, std::string* why)
{
    const QUrl address(QString::fromStdString(url));
    if (!address.isValid() || address.scheme().isEmpty() || (address.host().isEmpty() && !address.isLocalFile())) {
        if (why)
            *why = "not an address: " + url;
        return false;
    }
    QNetworkAccessManager network;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kDownloadTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || (status != 0 && status != 200)) {
        if (why)
            *why = reply->errorString().toStdString();
        return false;
    }
    QFile out(QString::fromStdString(path));
    const QByteArray body = reply->readAll();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(body) != body.size() || !out.flush()) {
        if (why)
            *why = out.errorString().toStdString();
        out.remove();
        return false;
    }
    return true;
}

UpdateOutcome RunUpdateCheck(const UpdateSettings& settings, const QDateTime& now, IUpdateDesktop& desktop)
{
    const std::string& ini = settings.settingsPath;
    if (CheckedWithinADay(Key(ini, "updatetime", "0"), now))
        return UpdateOutcome::CheckedRecently;
    CIniFile::Write(ini, UpdateFiles::kSection, "updatetime", now.date().toString(QStringLiteral("yyyyMMdd")).toStdString());
    const std::string source = settings.SourceUrl();
    if (source.empty())
        return UpdateOutcome::NoSource;

    const std::string folder = settings.workFolder + "/";
    const std::string description = folder + UpdateFiles::kDescription;
    std::error_code ec;
    std::filesystem::remove(description, ec);
    if (!DownloadToFile(source, description, nullptr))
        return UpdateOutcome::DescriptionFailed;
    const int serverVersion = CIniFile::ReadInt(description, UpdateFiles::kSection, "softver", 0);
    if (serverVersion == 0)
        return UpdateOutcome::NoServerVersion;
    const std::string exeUrl = Key(description, "exeurl", "http://");
    const std::string exeMd5 = Key(description, "exemd5", "0");
    const int localVersion = CIniFile::ReadInt(ini, UpdateFiles::kSection, "softver", 0);
    if (localVersion >= serverVersion || exeUrl.empty())
        return UpdateOutcome::UpToDate;

    const std::string setup = folder + SetupFileName(exeUrl);
    std::filesystem::remove(setup, ec);
    if (!DownloadToFile(exeUrl, setup, nullptr) || exeMd5.empty())
        return UpdateOutcome::DownloadFailed;
    QFile file(QString::fromStdString(setup));
    if (!file.open(QIODevice::ReadOnly))
        return UpdateOutcome::Unreadable;
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(&file) || !file.atEnd())
        return UpdateOutcome::Unreadable;
    file.close();
    // Exact comparison: a digest in other letter case is not the published one.
    if (md5.result().toHex().toStdString() != exeMd5) {
        std::filesystem::remove(setup, ec);
        return UpdateOutcome::DigestMismatch;
    }
    if (!desktop.AskToUpdate())
        return UpdateOutcome::Declined;
    desktop.OpenDownloaded(setup);
    return UpdateOutcome::Opened;
}

CUpdateChecker::CUpdateChecker(UpdateSettings settings, QWidget* owner)
    : m_settings(std::move(settings)), m_owner(owner), m_clock([] { return QDateTime::currentDateTime(); })
{
}

CUpdateChecker::~CUpdateChecker()
{
    m_closing->store(true);
    Wait();
}

bool CUpdateChecker::Start()
{
    if (IsRunning())
        return false;
    Wait();
    // The worker gets its own copies.
    const UpdateSettings settings = m_settings;
    const QDateTime now = m_clock();
    IUpdateDesktop* override = m_desktopOverride;
    QWidget* owner = m_owner;
    auto closing = m_closing;
    m_thread = QThread::create([this, settings, now, override, owner, closing] {
        {
            DesktopOnInterfaceThread real(owner, closing);
            const UpdateOutcome outcome = RunUpdateCheck(settings, now, override ? *override : real);
            emit Finished(static_cast<int>(outcome));
        }
        // Wait() ends this thread's work and destroys what it read.
        ThreadHandoff::Release(this);
    });
    m_thread->start();
    return true;
}

bool CUpdateChecker::IsRunning() const
{
    return m_thread && m_thread->isRunning();
}

void CUpdateChecker::Wait()
{
    if (!m_thread)
        return;
    m_thread->wait();
    ThreadHandoff::Acquire(this);
    delete m_thread;
    m_thread = nullptr;
}
