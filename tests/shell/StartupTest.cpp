#include "platform/ProgramFolder.h"
#include "shell/LogoWindow.h"
#include "shell/ServiceModes.h"
#include "shell/SingleInstance.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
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

    // A file that does not exist, a folder or no name at all: status 1, and
    // the digest of the earlier file is gone, so nobody takes it for this
    // one's.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"/md5hash", dir + "/missing.bin"}, {"/md5hash", dir}, {"/md5hash", ""}, {"/md5hash"}}) {
        std::ofstream(out) << expected;
        EXPECT_EQ(RunServiceMode("oxv+", args), std::optional<int>(1)) << args.back();
        EXPECT_FALSE(FileExists(out)) << args.back();
    }
    std::string why;
    EXPECT_FALSE(WriteMd5HashFile(dir + "/missing.bin", out, &why));
    EXPECT_EQ(why, dir + "/missing.bin does not exist");
    EXPECT_FALSE(WriteMd5HashFile(dir, out, &why));
    EXPECT_EQ(why, dir + " is a folder");
    // No switch: a normal start.
    EXPECT_EQ(RunServiceMode("oxv+", {"project.oxvan"}), std::nullopt);
}

TEST(ServiceModes, KillProcessEndsOnlyProcessesOfThisProgramFile)
{
    // A program file of this test's own stands for oxv+ (other copies of the
    // test program run beside it under CTest and are not this test's to
    // end). Beside its copy run a program whose name differs only in case,
    // and one of the very same name in another folder: other files, spared.
    const std::string dir = testenv::MakeTempSubdir("kill");
    fs::create_directories(dir + "/other");
    const std::string program = dir + "/oxv+";
    fs::copy_file("/bin/sleep", program);
    fs::copy_file("/bin/sleep", dir + "/OXV+helper");
    fs::copy_file("/bin/sleep", dir + "/other/oxv+");
    testproc::Child copy, helper, sameName;
    ASSERT_TRUE(copy.Start(program, {"60"}));
    ASSERT_TRUE(helper.Start(dir + "/OXV+helper", {"60"}));
    ASSERT_TRUE(sameName.Start(dir + "/other/oxv+", {"60"}));

    EXPECT_EQ(KillOtherCopies(program), 1);
    EXPECT_TRUE(copy.Wait(5000));
    EXPECT_TRUE(copy.Crashed());
    EXPECT_TRUE(helper.Running());
    EXPECT_TRUE(sameName.Running());
    EXPECT_EQ(KillOtherCopies(program), 0);
    // The helpers are killed as their objects go.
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

TEST(SingleInstance, AnEndingCopyLetsGoBeforeItWaitsForAnything)
{
    // The program releases its instance as soon as its event loop ends; a
    // start meanwhile (while workers are still being waited for) is a
    // running copy of its own, not one that hands its file to a dying one.
    const QString name = QStringLiteral("release-%1").arg(::getpid());
    CSingleInstance ending(name);
    ASSERT_TRUE(ending.Acquire());
    ending.Release();
    EXPECT_FALSE(FileExists(ending.SocketPath().toStdString()));
    CSingleInstance next(name);
    EXPECT_TRUE(next.Acquire());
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
    const std::string program = ProgramFolder::DataFile("oxv+");
    const testproc::Environment env{{}, {{"QT_QPA_PLATFORM", "offscreen"}}};
    testproc::Child first;
    ASSERT_TRUE(first.Start(program, {}, env));
    const QString socket = CSingleInstance().SocketPath();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 20000);

    const std::string project = testenv::MakeTempSubdir("second") + "/handed.oxvan";
    for (const std::vector<std::string>& args : {std::vector<std::string>{project}, std::vector<std::string>{}}) {
        const testproc::Result second = testproc::Run(program, args, env, 20000);
        ASSERT_TRUE(second.finished);
        EXPECT_EQ(second.status, 0) << second.err;
    }
    EXPECT_TRUE(first.Running());
    first.Signal(SIGTERM);
    if (!first.Wait(5000))
        first.Kill();
}

TEST(LogoWindow, ShowsForThreeSecondsThenHides)
{
    CLogoWindow logo;
    logo.Timers().SetStepped(true);
    logo.ShowCentred();
    EXPECT_TRUE(logo.isVisible());
    EXPECT_TRUE(logo.TimerActive());
    EXPECT_TRUE(logo.windowFlags() & Qt::WindowStaysOnTopHint);
    testenv::SaveForInspection(logo.grab().toImage(), "logo-window");
    logo.Timers().RunUntil(2999);
    EXPECT_TRUE(logo.isVisible());
    logo.Timers().RunUntil(3000);
    EXPECT_FALSE(logo.isVisible());
    EXPECT_FALSE(logo.TimerActive());
}

}  // namespace
