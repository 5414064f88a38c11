#include "shell/IniFile.h"
#include "shell/UpdateCheck.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

using namespace shelltest;

namespace {

// A tiny HTTP server on 127.0.0.1: serves fixed bodies by path, 404 for the
// rest, and counts the requests.
class LocalHttpServer {
public:
    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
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
    void Answer(QTcpSocket* socket)
    {
        QByteArray& pending = m_pending[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> words = pending.left(pending.indexOf("\r\n")).split(' ');
        const std::string path = words.size() > 1 ? words[1].toStdString() : "";
        m_pending.erase(socket);
        requests.push_back(path);
        const auto found = m_bodies.find(path);
        const QByteArray body = found == m_bodies.end() ? QByteArray("not here") : found->second;
        const QByteArray status = found == m_bodies.end() ? "404 Not Found" : "200 OK";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    QTcpServer m_server;
    std::map<std::string, QByteArray> m_bodies;
    std::map<QTcpSocket*, QByteArray> m_pending;
};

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
    UpdateCheckTest()
    {
        settings.settingsPath = dir + "/oxvplus.ini";
        settings.workFolder = dir + "/work";
        std::filesystem::create_directories(settings.workFolder);
        CIniFile::Write(settings.settingsPath, "config", "updateurl", server.Url("/LiveUpdate.ini"));
        CIniFile::Write(settings.settingsPath, "config", "softver", "3");
    }
    void Describe(int softver, const std::string& md5)
    {
        server.Serve("/LiveUpdate.ini", QByteArray::fromStdString("[config]\nsoftver=" + std::to_string(softver) +
                                                                  "\nexeurl=" + server.Url("/files/oxvplus-4.deb") +
                                                                  "\nexemd5=" + md5 + "\n"));
    }
    std::string UpdateTime() const { return CIniFile::Read(settings.settingsPath, "config", "updatetime", ""); }
    std::string Setup() const { return settings.workFolder + "/oxvplusupdate.deb"; }
    UpdateOutcome Check() { return RunUpdateCheck(settings, now, desktop); }

    std::string dir = testenv::MakeTempSubdir("update");
    LocalHttpServer server;
    UpdateSettings settings;
    RecordingDesktop desktop;
    const QDateTime now{QDate(2026, 12, 12), QTime(10, 30)};
    const QByteArray setup = "the new setup program";
    const std::string setupMd5 = QCryptographicHash::hash(setup, QCryptographicHash::Md5).toHex().toStdString();
};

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
    EXPECT_EQ(desktop.asked, 0);
}

TEST_F(UpdateCheckTest, EqualOrOlderVersionsDownloadNothingMore)
{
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
    EXPECT_EQ(UpdateTime(), "20261212");  // not retried the same day
    EXPECT_FALSE(FileExists(settings.workFolder + "/LiveUpdate.ini"));
}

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
    std::getline(in, text);
    EXPECT_EQ(text, setup.toStdString());
}

TEST_F(UpdateCheckTest, ADigestThatDiffersEvenInLetterCaseIsRejectedAndDeleted)
{
    server.Serve("/files/oxvplus-4.deb", setup);
    std::string upper = setupMd5;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_NE(upper, setupMd5);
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
    EXPECT_EQ(Check(), UpdateOutcome::DownloadFailed);
}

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

TEST(UpdateFiles, SetupNameKeepsTheExtensionOfTheAddress)
{
    EXPECT_EQ(SetupFileName("https://example.org/dl/oxvplus-4.deb"), "oxvplusupdate.deb");
    EXPECT_EQ(SetupFileName("https://example.org/dl/setup"), "oxvplusupdate");
    EXPECT_EQ(SetupFileName("https://example.org/dl/oxv.AppImage?x=1"), "oxvplusupdate.AppImage");
}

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
