/*
 * Tests the update check against HTTP servers on the loopback interface. LocalHttpServer runs on
 * the test thread's Qt event loop and answers by path from a map, while TricklingServer uses raw
 * sockets on its own thread and never finishes a body. The UpdateCheckTest fixture writes a
 * settings file whose updateurl points at the local server and whose installed softver is 3. Each
 * test publishes a description with Describe and runs the check with a fixed clock and a
 * RecordingDesktop. Because a check stores the day it ran, tests write updatetime "0" before each
 * further check so it is not skipped. CIniFile's parsing is tested last.
 */
#include "shell/IniFile.h"
#include "shell/UpdateCheck.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <fstream>
#include <map>

using namespace shelltest;

namespace {

// A tiny HTTP server on 127.0.0.1: serves fixed bodies by path, 404 for the
// rest, and counts the requests.
class LocalHttpServer {
public:
    // Listening on port 0 lets the system pick a free port, which Url reads back. Each accepted
    // socket gets Answer on readyRead and is deleted after it disconnects; using the socket as
    // context ties both connections to its lifetime.
    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // The loop takes every pending connection, because one newConnection signal can stand
            // for several.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + path;
    }
    void Serve(const std::string& path, const QByteArray& body) { m_bodies[path] = body; }
    std::vector<std::string> requests;

private:
    // Bytes are gathered per socket until the header's blank line; the second word of the request
    // line is the path, so "GET /LiveUpdate.ini HTTP/1.1" yields "/LiveUpdate.ini". Any request
    // body is not read.
    void Answer(QTcpSocket* socket)
    {
        QByteArray& pending = m_pending[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> words = pending.left(pending.indexOf("\r\n")).split(' ');
        const std::string path = words.size() > 1 ? words[1].toStdString() : "";
        // The buffer is dropped once the request is complete, so `m_pending` holds only partial
        // requests.
        m_pending.erase(socket);
        requests.push_back(path);
        const auto found = m_bodies.find(path);
        // Unknown paths get a 404 with the body "not here", and the check code sees that as a
        // failed fetch.
        const QByteArray body = found == m_bodies.end() ? QByteArray("not here") : found->second;
        const QByteArray status = found == m_bodies.end() ? "404 Not Found" : "200 OK";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        // disconnectFromHost waits for the queued reply to be written, and with "Connection:
        // close" the client reads the body to its Content-Length.
        socket->disconnectFromHost();
    }
    QTcpServer m_server;
    std::map<std::string, QByteArray> m_bodies;
    std::map<QTcpSocket*, QByteArray> m_pending;
};

// Counts each update question and returns the scripted `answer`; OpenDownloaded only records the
// path, so nothing is launched.
class RecordingDesktop : public IUpdateDesktop {
public:
    bool AskToUpdate() override
    {
        ++asked;
        return answer;
    }
    void OpenDownloaded(const std::string& path) override { opened.push_back(path); }
    bool answer = false;
    int asked = 0;
    std::vector<std::string> opened;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    // The installed softver 3 is the value the server's version is compared with: 3 and 2 count as
    // up to date and 4 as newer.
    UpdateCheckTest()
    {
        settings.settingsPath = dir + "/oxvplus.ini";
        settings.workFolder = dir + "/work";
        std::filesystem::create_directories(settings.workFolder);
        CIniFile::Write(settings.settingsPath, "config", "updateurl", server.Url("/LiveUpdate.ini"));
        CIniFile::Write(settings.settingsPath, "config", "softver", "3");
    }
    // The description's exeurl points back at this server's "/files/oxvplus-4.deb", which a test
    // must Serve before a download can succeed.
    void Describe(int softver, const std::string& md5)
    {
        server.Serve("/LiveUpdate.ini", QByteArray::fromStdString("[config]\nsoftver=" + std::to_string(softver) +
                                                                  "\nexeurl=" + server.Url("/files/oxvplus-4.deb") +
                                                                  "\nexemd5=" + md5 + "\n"));
    }
    std::string UpdateTime() const { return CIniFile::Read(settings.settingsPath, "config", "updatetime", ""); }
    // This is where a downloaded setup is expected; its name follows SetupFileName for a ".deb"
    // address.
    std::string Setup() const { return settings.workFolder + "/oxvplusupdate.deb"; }
    UpdateOutcome Check() { return RunUpdateCheck(settings, now, desktop); }

    std::string dir = testenv::MakeTempSubdir("update");
    LocalHttpServer server;
    UpdateSettings settings;
    RecordingDesktop desktop;
    // A fixed clock makes "today" the same on every run, so the day-based cases below are
    // deterministic.
    const QDateTime now{QDate(2026, 12, 12), QTime(10, 30)};
    const QByteArray setup = "the new setup program";
    // toHex gives lower-case digits, which is the form the digest test treats as the only match.
    const std::string setupMd5 = QCryptographicHash::hash(setup, QCryptographicHash::Md5).toHex().toStdString();
};

// A stored date of the same day or the day before skips the check entirely; a date two or more
// days back, a date in the future, or a value that is not an eight-digit date runs it. With the
// server at version 3 the run ends UpToDate after fetching only the description, and it stores
// today.
TEST_F(UpdateCheckTest, ChecksAtMostOnceADay)
{
    Describe(3, setupMd5);
    struct Case {
        const char* stored;
        bool checks;
    } cases[] = {
        {"20261212", false},  // today: nothing at all
        {"20261211", false},  // yesterday: one day
        {"20261210", true},   // two days ago
        {"20261215", true},   // days ahead (a clock put back)
        {"0", true},          // never
        {"2026121", true},    // not 8 characters
        {"20261340", true},   // not a date
        {"abcdefgh", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        server.requests.clear();
        CIniFile::Write(settings.settingsPath, "config", "updatetime", c.stored);
        const UpdateOutcome outcome = Check();
        if (c.checks) {
            EXPECT_EQ(outcome, UpdateOutcome::UpToDate) << UpdateOutcomeName(outcome);
            EXPECT_EQ(UpdateTime(), "20261212");
            EXPECT_EQ(server.requests, std::vector<std::string>{"/LiveUpdate.ini"});
        } else {
            EXPECT_EQ(outcome, UpdateOutcome::CheckedRecently);
            EXPECT_EQ(UpdateTime(), c.stored);
            EXPECT_TRUE(server.requests.empty());
        }
    }
    // The other keys of the file survive the rewrite.
    EXPECT_EQ(CIniFile::ReadInt(settings.settingsPath, "config", "softver", 0), 3);
    // No case offered a newer version, so the update question was never asked.
    EXPECT_EQ(desktop.asked, 0);
}

TEST_F(UpdateCheckTest, EqualOrOlderVersionsDownloadNothingMore)
{
    // A server version equal to or lower than the installed one ends the check after the
    // description: that file stays in the work folder, and no setup is fetched.
    for (int server_version : {3, 2}) {
        Describe(server_version, setupMd5);
        server.requests.clear();
        CIniFile::Write(settings.settingsPath, "config", "updatetime", "0");
        EXPECT_EQ(Check(), UpdateOutcome::UpToDate);
        EXPECT_EQ(server.requests, std::vector<std::string>{"/LiveUpdate.ini"});
        EXPECT_FALSE(FileExists(Setup()));
        EXPECT_TRUE(FileExists(settings.workFolder + "/LiveUpdate.ini"));
    }
    // A description without a version, and one that cannot be fetched.
    server.Serve("/LiveUpdate.ini", "[config]\nexeurl=x\n");
    CIniFile::Write(settings.settingsPath, "config", "updatetime", "0");
    EXPECT_EQ(Check(), UpdateOutcome::NoServerVersion);
    CIniFile::Write(settings.settingsPath, "config", "updateurl", server.Url("/missing.ini"));
    CIniFile::Write(settings.settingsPath, "config", "updatetime", "0");
    EXPECT_EQ(Check(), UpdateOutcome::DescriptionFailed);
    // A failed check still stores today, so it is not retried before the next day, and the
    // description saved by the earlier checks is no longer in the work folder.
    EXPECT_EQ(UpdateTime(), "20261212");  // not retried the same day
    EXPECT_FALSE(FileExists(settings.workFolder + "/LiveUpdate.ini"));
}

// Version 4 is newer, so the setup is downloaded and its digest checked before the desktop is
// asked. No keeps the file; after updatetime is reset, Yes passes the same path to OpenDownloaded.
TEST_F(UpdateCheckTest, ANewerVersionIsVerifiedThenOfferedAndOpened)
{
    server.Serve("/files/oxvplus-4.deb", setup);
    Describe(4, setupMd5);
    desktop.answer = false;
    EXPECT_EQ(Check(), UpdateOutcome::Declined);
    EXPECT_EQ(desktop.asked, 1);
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(FileExists(Setup()));  // No keeps the download

    CIniFile::Write(settings.settingsPath, "config", "updatetime", "0");
    desktop.answer = true;
    EXPECT_EQ(Check(), UpdateOutcome::Opened);
    EXPECT_EQ(desktop.opened, std::vector<std::string>{Setup()});
    std::ifstream in(Setup());
    std::string text;
    // The setup body has no line end, so getline reads all of it for the content comparison.
    std::getline(in, text);
    EXPECT_EQ(text, setup.toStdString());
}

TEST_F(UpdateCheckTest, ADigestThatDiffersEvenInLetterCaseIsRejectedAndDeleted)
{
    server.Serve("/files/oxvplus-4.deb", setup);
    std::string upper = setupMd5;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // This assertion guarantees the digest contains at least one hex letter; otherwise the
    // upper-case copy would equal it and the case test would prove nothing.
    ASSERT_NE(upper, setupMd5);
    // The digest must match as an exact string: the correct digest in upper case is rejected like
    // 32 zeros, the downloaded file is deleted and no question is asked.
    for (const std::string& digest : {upper, std::string(32, '0')}) {
        SCOPED_TRACE(digest);
        Describe(4, digest);
        CIniFile::Write(settings.settingsPath, "config", "updatetime", "0");
        EXPECT_EQ(Check(), UpdateOutcome::DigestMismatch);
        EXPECT_FALSE(FileExists(Setup()));
        EXPECT_EQ(desktop.asked, 0);
    }
    // A setup that cannot be fetched.
    server.Serve("/LiveUpdate.ini", QByteArray::fromStdString("[config]\nsoftver=4\nexeurl=" + server.Url("/gone.deb") +
                                                              "\nexemd5=" + setupMd5 + "\n"));
    CIniFile::Write(settings.settingsPath, "config", "updatetime", "0");
    // The description now points at the unserved "/gone.deb", so the download gets a 404.
    EXPECT_EQ(Check(), UpdateOutcome::DownloadFailed);
}

// CUpdateChecker runs the same check on a worker thread. The QTRY macros spin this thread's event
// loop, which the local server needs in order to answer. Finished, connected with the checker as
// context, is queued back here. The second Start falls on the same day the first one stored, so it
// returns CheckedRecently without contacting the server.
TEST_F(UpdateCheckTest, RunsOnAWorkerThread)
{
    server.Serve("/files/oxvplus-4.deb", setup);
    Describe(4, setupMd5);
    desktop.answer = true;
    CUpdateChecker checker(settings, nullptr);
    checker.SetDesktop(&desktop);
    checker.SetClock([this] { return now; });
    std::vector<int> outcomes;
    // Received on this thread (the checker's), not on the worker's.
    QObject::connect(&checker, &CUpdateChecker::Finished, &checker,
                     [&](int outcome) { outcomes.push_back(outcome); });
    ASSERT_TRUE(checker.Start());
    // The server answers on this thread while the worker waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(!outcomes.empty(), 30000);
    checker.Wait();
    EXPECT_EQ(outcomes, std::vector<int>{static_cast<int>(UpdateOutcome::Opened)});
    EXPECT_EQ(desktop.opened, std::vector<std::string>{Setup()});
    // Within the day a second check does nothing.
    ASSERT_TRUE(checker.Start());
    QTRY_VERIFY_WITH_TIMEOUT(outcomes.size() == 2, 30000);
    EXPECT_EQ(outcomes[1], static_cast<int>(UpdateOutcome::CheckedRecently));
}

// In these cases the setup is named oxvplusupdate plus an extension only when the last path
// segment ends in .deb (in either case), .AppImage or .rpm; any query is ignored. Other endings, a
// traversal path and a bare ".deb" segment get no extension.
TEST(UpdateFiles, TheSetupIsNamedByTheProgramWithAKnownInstallerKindOrNone)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.org/dl/oxvplus-4.deb", "oxvplusupdate.deb"},
        {"https://example.org/dl/setup", "oxvplusupdate"},
        {"https://example.org/dl/oxv.AppImage?x=1", "oxvplusupdate.AppImage"},
        {"https://example.org/dl/OXV-4.DEB", "oxvplusupdate.deb"},
        {"https://example.org/dl/oxv.rpm", "oxvplusupdate.rpm"},
        // Kinds the desktop would run or read as something else.
        {"https://example.org/dl/oxv.desktop", "oxvplusupdate"},
        {"https://example.org/dl/install.sh", "oxvplusupdate"},
        {"https://example.org/dl/../../.bashrc", "oxvplusupdate"},
        {"https://example.org/dl/.deb", "oxvplusupdate"},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(SetupFileName(url), name) << url;
}

// Addresses with file, ftp or data schemes, and a bare path, end the check with UnsafeAddress
// before anything is opened; the first entry in the work folder is expected to be the description.
TEST_F(UpdateCheckTest, ASetupAddressThatIsNotOnTheWebIsRefused)
{
    const std::string local = dir + "/payload.desktop";
    std::ofstream(local) << setup.toStdString();
    for (const std::string& address : std::vector<std::string>{"file://" + local, "ftp://127.0.0.1/x.deb", "data:,x",
                                                                "/etc/passwd"}) {
        SCOPED_TRACE(address);
        server.Serve("/LiveUpdate.ini", QByteArray::fromStdString("[config]\nsoftver=4\nexeurl=" + address +
                                                                  "\nexemd5=" + setupMd5 + "\n"));
        CIniFile::Write(settings.settingsPath, "config", "updatetime", "0");
        desktop.answer = true;
        EXPECT_EQ(Check(), UpdateOutcome::UnsafeAddress);
        EXPECT_TRUE(desktop.opened.empty());
        EXPECT_EQ(std::filesystem::directory_iterator(settings.workFolder)->path().filename(), "LiveUpdate.ini");
    }
}

// The description's exesize of 5 is smaller than the served setup, so the download is abandoned
// and the partial file removed. DownloadToFile with maxBytes 4 fails the same way, reports the
// limit in `why` and leaves no file.
TEST_F(UpdateCheckTest, ASetupLargerThanTheDescriptionSaysIsGivenUpAndRemoved)
{
    server.Serve("/files/oxvplus-4.deb", setup);
    server.Serve("/LiveUpdate.ini", QByteArray::fromStdString("[config]\nsoftver=4\nexeurl=" +
                                                              server.Url("/files/oxvplus-4.deb") + "\nexemd5=" +
                                                              setupMd5 + "\nexesize=5\n"));
    desktop.answer = true;
    EXPECT_EQ(Check(), UpdateOutcome::DownloadFailed);
    EXPECT_FALSE(FileExists(Setup()));
    std::string why;
    DownloadOptions capped;
    capped.maxBytes = 4;
    EXPECT_FALSE(DownloadToFile(server.Url("/files/oxvplus-4.deb"), dir + "/capped", &why, capped));
    EXPECT_EQ(why, "the file is larger than 4 bytes");
    EXPECT_FALSE(FileExists(dir + "/capped"));
}

namespace {

// A server on its own thread that answers the description at once and then
// sends the setup one byte at a time, forever: a download that never stalls
// long enough to time out and never ends.
class TricklingServer {
public:
    // The socket is bound to loopback on port 0, getsockname reads back the port the system chose,
    // and the serving thread starts last, after `m_port` is set.
    explicit TricklingServer(std::string description) : m_description(std::move(description))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // Shutting down the listening socket makes a blocked accept4 fail, so Serve returns; the
    // thread is joined before the descriptor is closed.
    ~TricklingServer()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    std::atomic<int> trickling{0};

private:
    // Clients are served one at a time. A request for "/LiveUpdate.ini" receives the whole
    // description; any other path gets a header promising 100000 bytes and then one byte every 100
    // ms, which would take about 10000 seconds to finish. `trickling` counts such downloads.
    // MSG_NOSIGNAL turns a write to a closed client into a failed send instead of SIGPIPE.
    void Serve()
    {
        while (!m_stop) {
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, std::size_t(n));
            }
            if (request.rfind("GET /LiveUpdate.ini ", 0) == 0) {
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " +
                                           std::to_string(m_description.size()) +
                                           "\r\nConnection: close\r\n\r\n" + m_description;
                ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            } else {
                const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
                ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
                ++trickling;
                while (!m_stop && ::send(client, "x", 1, MSG_NOSIGNAL) == 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ::close(client);
        }
    }
    std::string m_description;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

// `slow` serves the description, and its exeurl points at `trickle`, whose body never ends. The
// direct connection records Finished on the worker thread without this thread's event loop.
// Leaving the inner scope destroys the checker mid-download, which must end the check with
// DownloadFailed, no setup file and no question asked.
TEST_F(UpdateCheckTest, QuittingDuringADownloadThatNeverEndsEndsTheCheck)
{
    TricklingServer trickle("");
    TricklingServer slow("[config]\nsoftver=4\nexeurl=" + trickle.Url("/oxvplus-4.deb") + "\nexemd5=" + setupMd5 +
                         "\n");
    CIniFile::Write(settings.settingsPath, "config", "updateurl", slow.Url("/LiveUpdate.ini"));
    std::vector<int> outcomes;
    {
        CUpdateChecker checker(settings, nullptr);
        checker.SetDesktop(&desktop);
        checker.SetClock([this] { return now; });
        QObject::connect(&checker, &CUpdateChecker::Finished, &checker, [&](int o) { outcomes.push_back(o); },
                         Qt::DirectConnection);
        ASSERT_TRUE(checker.Start());
        QTRY_VERIFY_WITH_TIMEOUT(trickle.trickling.load() > 0, 30000);
        // The program quits here: the checker goes, and with it the transfer.
    }
    EXPECT_EQ(outcomes, std::vector<int>{static_cast<int>(UpdateOutcome::DownloadFailed)});
    EXPECT_FALSE(FileExists(Setup()));
    EXPECT_EQ(desktop.asked, 0);
}

// Sections and keys are matched case-insensitively, spaces around '=' and CRLF line ends are
// accepted, ReadInt takes the leading digits ("12abc" gives 12), and quotes around a value are
// removed. A missing key, section or file gives the default, and Write adds keys and sections
// without disturbing the others.
TEST(IniFile, ReadsAndWritesAsTheProfileFunctionsDo)
{
    const std::string path = testenv::MakeTempSubdir("ini") + "/a.ini";
    std::ofstream(path) << "; a comment\n[Other]\nsoftver=9\n\n[config]\r\nsoftver = 12abc\r\nexeurl=\"http://x/y\"\n";
    EXPECT_EQ(CIniFile::ReadInt(path, "config", "softver", 0), 12);
    EXPECT_EQ(CIniFile::ReadInt(path, "CONFIG", "SoftVer", 0), 12);
    EXPECT_EQ(CIniFile::ReadInt(path, "config", "missing", 7), 7);
    EXPECT_EQ(CIniFile::Read(path, "config", "exeurl", ""), "http://x/y");
    EXPECT_EQ(CIniFile::Read(path, "nosection", "exeurl", "http://"), "http://");
    ASSERT_TRUE(CIniFile::Write(path, "config", "updatetime", "20261212"));
    ASSERT_TRUE(CIniFile::Write(path, "new", "key", "v"));
    EXPECT_EQ(CIniFile::Read(path, "config", "updatetime", ""), "20261212");
    EXPECT_EQ(CIniFile::ReadInt(path, "Other", "softver", 0), 9);
    EXPECT_EQ(CIniFile::Read(path, "new", "key", ""), "v");
    EXPECT_EQ(CIniFile::ReadInt(testenv::TempDir() + "/none.ini", "config", "softver", 0), 0);
}

}  // namespace
