/*
 * Runs an update check at most about once a day. It records today's date in the settings file,
 * downloads a small description from the user's configured address and compares its version with
 * the local one. It then downloads the named setup file from the web under a size cap, checks its
 * MD5 digest, asks the user and hands the file to the desktop. CUpdateChecker runs RunUpdateCheck
 * on its own thread with copies of its settings, and posts the question and the opening to the
 * interface thread. A shared closing flag ends a pending question and aborts a running download,
 * and Wait must reap a finished thread before Start makes another.
 */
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
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <future>
#include <filesystem>

namespace {

constexpr qint64 kSecondsPerDay = 86400;

std::string Key(const std::string& path, const char* key, const std::string& fallback)
{
    return CIniFile::Read(path, UpdateFiles::kSection, key, fallback);
}

// Days between the stored date (at midnight, local time) and now; a value
// that is not a date counts as long ago.
bool CheckedWithinADay(const std::string& stored, const QDateTime& now)
{
    // A date is the eight digits written below as yyyyMMdd, and the default "0" fails here, so a
    // first run always checks. With the stored day at midnight and now at 15:00 the next day,
    // 140400 / 86400 = 1, which still counts as recent; two days later the result is 2 and the
    // check runs. Through llabs a future date counts the same way.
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
    // The promise is shared with the posted call, so it can still be set after the worker has
    // stopped waiting. The future is polled every 100 ms so that the closing flag is noticed;
    // without an owner, the application object keeps the call on the interface thread.
    bool AskToUpdate() override
    {
        auto answer = std::make_shared<std::promise<bool>>();
        std::future<bool> future = answer->get_future();
        QObject* context = m_owner ? static_cast<QObject*>(m_owner) : QCoreApplication::instance();
        QWidget* owner = m_owner;
        ThreadHandoff::Post(context, [owner, answer] {
            // The owner becomes the parent only while it is visible; otherwise the box has no
            // parent, and the stay-on-top flag keeps it in front.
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
        // The desktop is asked from the interface thread, as the question is.
        QObject* context = m_owner ? static_cast<QObject*>(m_owner) : QCoreApplication::instance();
        const QUrl file = QUrl::fromLocalFile(QString::fromStdString(path));
        // Queued and not awaited: the worker reports Opened without learning whether the desktop
        // could open the file.
        QMetaObject::invokeMethod(context, [file] { QDesktopServices::openUrl(file); }, Qt::QueuedConnection);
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
    case UpdateOutcome::UnsafeAddress: return "UnsafeAddress";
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
    // The generic data folder is used only when it exists; otherwise downloads go to the program's
    // writable folder.
    settings.workFolder = !data.isEmpty() && QDir(data).exists() ? data.toStdString() : ProgramFolder::WritablePath();
    return settings;
}

std::string UpdateSettings::SourceUrl() const
{
    // Empty when the settings file names no address, which RunUpdateCheck reports as NoSource.
    return Key(settingsPath, "updateurl", "");
}

bool IsWebAddress(const std::string& url)
{
    const QUrl address(QString::fromStdString(url));
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::string SetupFileName(const std::string& url)
{
    // Kinds the desktop hands to an installer; anything else (".desktop",
    // ".sh", ...) would be run or interpreted as something else.
    static const char* const kInstallerKinds[] = {".deb", ".rpm", ".AppImage", ".flatpak", ".snap"};
    const QString file = QUrl(QString::fromStdString(url)).fileName();
    std::string name = UpdateFiles::kSetupBase;
    for (const char* kind : kInstallerKinds)
        if (file.size() > qsizetype(std::strlen(kind)) && file.endsWith(QLatin1String(kind), Qt::CaseInsensitive))
            return name + kind;
    return name;
}

bool DownloadToFile(const std::string& url, const std::string& path, std::string* why,
                    const DownloadOptions& options)
{
    auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QUrl address(QString::fromStdString(url));
    const QString scheme = address.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // Accepted: http or https with a host, or a local file when webOnly is off. Anything else
    // fails before the output file is touched.
    if (!address.isValid() || (!web && !(address.isLocalFile() && !options.webOnly)) ||
        (web && address.host().isEmpty()))
        return fail("not an address this download accepts: " + url);
    if (options.abort && options.abort->load())
        return fail("stopped");

    QFile out(QString::fromStdString(path));
    // The file is truncated before the request is made, and every failure after this point removes
    // it, so no partial file is left.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(out.errorString().toStdString());
    QNetworkAccessManager network;
    QNetworkRequest request(address);
    // Redirects may not go from https to http, and the transfer is aborted once no data has moved
    // for stallMs.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(options.stallMs);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    reply->setReadBufferSize(1 << 20);  // streamed: never the whole body in memory

    std::string failure;
    QEventLoop loop;
    const std::string tooLarge = "the file is larger than " + std::to_string(options.maxBytes) + " bytes";
    // Keeps the first reason, so the cancellation error that abort() itself causes is never what
    // gets reported. Aborting also emits finished, which ends the loop.
    auto stop = [&](const std::string& reason) {
        if (failure.empty())
            failure = reason;
        reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the cap stops the transfer before any of the body arrives.
        if (length.isValid() && length.toLongLong() > options.maxBytes)
            stop(tooLarge);
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray chunk = reply->readAll();
        // The cap counts what is already written plus this chunk: with maxBytes 1000, 900 written
        // and 200 arriving, 1100 exceeds it and the download stops.
        if (out.size() + chunk.size() > options.maxBytes)
            stop(tooLarge);
        else if (out.write(chunk) != chunk.size())
            stop(out.errorString().toStdString());
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer aborted;
    if (options.abort) {
        QObject::connect(&aborted, &QTimer::timeout, &loop, [&] {
            if (options.abort->load())
                stop("stopped");
        });
        aborted.start(50);
    }
    // A reply that has already finished would never emit finished again, so the loop would never
    // end.
    if (!reply->isFinished())
        loop.exec();
    aborted.stop();
    // Data still buffered after the loop is checked against the cap and written like any other
    // chunk.
    if (failure.empty() && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        if (out.size() + rest.size() > options.maxBytes)
            failure = tooLarge;
        else if (out.write(rest) != rest.size())
            failure = out.errorString().toStdString();
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failure.empty() && reply->error() != QNetworkReply::NoError)
        failure = reply->errorString().toStdString();
    // Status 0, as for a local file, is accepted; any status other than 200 fails.
    if (failure.empty() && status != 0 && status != 200)
        failure = "the server answered " + std::to_string(status);
    if (failure.empty() && !out.flush())
        failure = out.errorString().toStdString();
    if (!failure.empty()) {
        out.remove();
        return fail(failure);
    }
    return true;
}

UpdateOutcome RunUpdateCheck(const UpdateSettings& settings, const QDateTime& now, IUpdateDesktop& desktop,
                             const std::atomic<bool>* abort)
{
    const std::string& ini = settings.settingsPath;
    if (CheckedWithinADay(Key(ini, "updatetime", "0"), now))
        return UpdateOutcome::CheckedRecently;
    // The date is written before anything can fail, so a failed, declined or up-to-date check
    // still waits for the next day.
    CIniFile::Write(ini, UpdateFiles::kSection, "updatetime", now.date().toString(QStringLiteral("yyyyMMdd")).toStdString());
    const std::string source = settings.SourceUrl();
    if (source.empty())
        return UpdateOutcome::NoSource;

    const std::string folder = settings.workFolder + "/";
    const std::string description = folder + UpdateFiles::kDescription;
    std::error_code ec;
    std::filesystem::remove(description, ec);
    // The description's address is the user's own setting: a local file
    // is allowed there.
    DownloadOptions small;
    small.maxBytes = UpdateLimits::kDescriptionBytes;
    small.webOnly = false;
    small.abort = abort;
    if (!DownloadToFile(source, description, nullptr, small))
        return UpdateOutcome::DescriptionFailed;
    const int serverVersion = CIniFile::ReadInt(description, UpdateFiles::kSection, "softver", 0);
    if (serverVersion == 0)
        return UpdateOutcome::NoServerVersion;
    const std::string exeUrl = Key(description, "exeurl", "http://");
    const std::string exeMd5 = Key(description, "exemd5", "0");
    const int localVersion = CIniFile::ReadInt(ini, UpdateFiles::kSection, "softver", 0);
    // Example: a local softver of 5 and a server softver of 5 give UpToDate; only a higher server
    // version goes on.
    if (localVersion >= serverVersion || exeUrl.empty())
        return UpdateOutcome::UpToDate;

    // What the server names is fetched only from the web, and saved under
    // a name of the program's choosing.
    if (!IsWebAddress(exeUrl))
        return UpdateOutcome::UnsafeAddress;
    const std::string setup = folder + SetupFileName(exeUrl);
    std::filesystem::remove(setup, ec);
    DownloadOptions large;
    large.abort = abort;
    const qint64 announced = QString::fromStdString(Key(description, "exesize", "0")).toLongLong();
    // Example: an exesize that is missing or not a number parses to 0, so the DownloadOptions
    // default cap applies; a positive size is capped at kSetupBytes.
    if (announced > 0)
        large.maxBytes = std::min(announced, UpdateLimits::kSetupBytes);
    if (exeMd5.empty() || !DownloadToFile(exeUrl, setup, nullptr, large))
        return UpdateOutcome::DownloadFailed;
    QFile file(QString::fromStdString(setup));
    if (!file.open(QIODevice::ReadOnly))
        return UpdateOutcome::Unreadable;
    QCryptographicHash md5(QCryptographicHash::Md5);
    // atEnd confirms that the whole file went into the digest, not just the part addData managed
    // to read.
    if (!md5.addData(&file) || !file.atEnd())
        return UpdateOutcome::Unreadable;
    file.close();
    // Exact comparison: a digest in other letter case is not the published one.
    if (md5.result().toHex().toStdString() != exeMd5) {
        // A file that does not match is deleted; a file that matches is kept, even if the user
        // declines.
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
    // Set before waiting, so a worker blocked on the question returns false and a running download
    // aborts within its 50 ms poll.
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
    // Only `this` is shared with the worker, for the signal and the handoff release; everything
    // else is copied before the thread starts.
    m_thread = QThread::create([this, settings, now, override, owner, closing] {
        {
            // The real desktop is used only when no override is set; the inner scope destroys it
            // before the release.
            DesktopOnInterfaceThread real(owner, closing);
            const UpdateOutcome outcome =
                RunUpdateCheck(settings, now, override ? *override : real, closing.get());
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
    // Pairs with the Release at the end of the worker; after it the thread object is deleted.
    ThreadHandoff::Acquire(this);
    delete m_thread;
    m_thread = nullptr;
}
