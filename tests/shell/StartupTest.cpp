#include "platform/ProgramFolder.h"
#include "shell/LogoWindow.h"
#include "shell/ServiceModes.h"
#include "shell/SingleInstance.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ServiceModes, Md5HashTakesTheTextBetweenTheFirstAndLastQuote)
{
    struct Case {
        const char* line;
        const char* path;
    } cases[] = {
        // The program path is not quoted: the quoted file is read.
        {R"(C:\oxv\oxv+.exe /md5hash "C:\some file.bin")", R"(C:\some file.bin)"},
        // The program path is quoted: from its first quote to the file's last.
        {R"("C:\oxv\oxv+.exe" /md5hash "C:\a.bin")", R"(C:\oxv\oxv+.exe" /md5hash "C:\a.bin)"},
        {R"(oxv+ /md5hash)", ""},
        {R"(oxv+ /md5hash "only one quote)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Md5HashPathOf(c.line), c.path) << c.line;
    // On Linux the arguments come split: each one but the switch is quoted.
    EXPECT_EQ(JoinedCommandLine("/usr/bin/oxv+", {"/md5hash", "/home/me/my file.bin"}),
              R"(/usr/bin/oxv+ /md5hash "/home/me/my file.bin")");
    EXPECT_EQ(Md5HashPathOf(JoinedCommandLine("/usr/bin/oxv+", {"/md5hash", "/home/me/my file.bin"})),
              "/home/me/my file.bin");
}

TEST(ServiceModes, Md5HashWritesTheDigestIntoTheWritableFolder)
{
    const std::string dir = testenv::MakeTempSubdir("md5");
    const std::string source = dir + "/some file.bin";
    std::ofstream(source, std::ios::binary) << std::string("abc\0def", 7);
    const std::string out = ProgramFolder::WritableFile("md5hash.txt");
    fs::remove(out);

    EXPECT_EQ(RunServiceMode("/opt/oxv+/oxv+", {"/md5hash", source}), std::optional<int>(0));
    const std::string expected =
        QCryptographicHash::hash(QByteArray("abc\0def", 7), QCryptographicHash::Md5).toHex().toStdString();
    EXPECT_EQ(ReadAll(out), expected);  // 32 lower-case digits, no line end
    EXPECT_EQ(expected.size(), 32u);

    // A file that does not exist, or a folder, writes nothing.
    fs::remove(out);
    EXPECT_EQ(RunServiceMode("oxv+", {"/md5hash", dir + "/missing.bin"}), std::optional<int>(0));
    EXPECT_EQ(RunServiceMode("oxv+", {"/md5hash", dir}), std::optional<int>(0));
    EXPECT_FALSE(FileExists(out));
    // No switch: a normal start.
    EXPECT_EQ(RunServiceMode("oxv+", {"project.oxvan"}), std::nullopt);
}

TEST(ServiceModes, KillProcessEndsOnlyOtherCopiesOfThisUser)
{
    // Copies of a harmless program under names that differ only in case
    // from a name unique to this test (other oxv+ processes on the machine
    // are not this test's to end).
    const std::string dir = testenv::MakeTempSubdir("kill");
    const std::string unique = "oxv+killtest" + std::to_string(::getpid());
    const std::string copyName = dir + "/OXV+KillTest" + std::to_string(::getpid());
    const std::string bystanderName = dir + "/bystander";
    fs::copy_file("/bin/sleep", copyName);
    fs::copy_file("/bin/sleep", bystanderName);
    QProcess copy;
    QProcess bystander;
    copy.start(QString::fromStdString(copyName), {QStringLiteral("60")});
    bystander.start(QString::fromStdString(bystanderName), {QStringLiteral("60")});
    ASSERT_TRUE(copy.waitForStarted());
    ASSERT_TRUE(bystander.waitForStarted());

    EXPECT_EQ(KillOtherCopies(unique), 1);
    EXPECT_TRUE(copy.waitForFinished(5000));
    EXPECT_EQ(copy.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(bystander.state(), QProcess::Running);
    // The copy is gone, so nothing else answers to the name. (This test never
    // asks for its own program's name: other copies of the test program run
    // beside it under CTest and would be ended.)
    EXPECT_EQ(KillOtherCopies(unique), 0);
    bystander.kill();
    bystander.waitForFinished();
}

TEST(SingleInstance, ASecondStartHandsItsFileToTheFirst)
{
    const QString name = QStringLiteral("test-%1").arg(::getpid());
    CSingleInstance first(name);
    CSingleInstance second(name);
    ASSERT_TRUE(first.Acquire());
    EXPECT_FALSE(second.Acquire());
    std::vector<QString> requested;
    QObject::connect(&first, &CSingleInstance::Requested, [&](const QString& path) { requested.push_back(path); });

    for (const QString& path : {QStringLiteral("/home/me/trip é.oxvan"), QString()}) {
        bool sent = false;
        std::thread sender([&] { sent = second.SendToRunning(path); });
        QTRY_VERIFY_WITH_TIMEOUT(!requested.empty() && requested.back() == path, 10000);
        sender.join();
        EXPECT_TRUE(sent);
    }
    EXPECT_EQ(requested.size(), 2u);
}

TEST(SingleInstance, AFolderThatTakesNoLockDoesNotStopTheStart)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(testenv::TempDir() + "/no/such/runtime"));
    CSingleInstance instance(QStringLiteral("nofolder-%1").arg(::getpid()));
    EXPECT_TRUE(instance.Acquire());
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(SingleInstance, NobodyToHandTheFileToIsToldToTheCaller)
{
    CSingleInstance lonely(QStringLiteral("nobody-%1").arg(::getpid()));
    EXPECT_FALSE(lonely.SendToRunning(QStringLiteral("/x.oxvan"), 500));
}

TEST(SingleInstance, TheRealProgramStartsOnce)
{
    const QString program = QString::fromStdString(ProgramFolder::DataFile("oxv+"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    const QString socket = CSingleInstance().SocketPath();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 20000);

    const std::string project = testenv::MakeTempSubdir("second") + "/handed.oxvan";
    for (const QStringList& args : {QStringList{QString::fromStdString(project)}, QStringList{}}) {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, args);
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished();
    }
}

TEST(LogoWindow, ShowsForThreeSecondsThenHides)
{
    CLogoWindow logo;
    logo.ShowCentred();
    EXPECT_TRUE(logo.isVisible());
    EXPECT_TRUE(logo.TimerActive());
    EXPECT_TRUE(logo.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(CLogoWindow::kShowMs, 3000);
    testenv::SaveForInspection(logo.grab().toImage(), "logo-window");
    logo.Tick();
    EXPECT_FALSE(logo.isVisible());
    EXPECT_FALSE(logo.TimerActive());
}

}  // namespace
