/*
 * Runs the tool runner against a fake tool whose modes talk, echo arguments, report the working
 * folder or input, exit with a status or wait forever. The tests check the log, the recipient's
 * messages, the outcome and its reasons, and cancellation from another thread or from the waiting
 * thread's own turns.
 */
#include "platform/ProgramFolder.h"
#include "production/FFmpegRunner.h"
#include "tests/production/fake_tool/TalkPattern.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

std::string FakeTool()
{
    return ProgramFolder::Path() + "/oxv_fake_tool";
}

// The runner writes converter.log in the program's writable folder; the whole file is read in
// binary.
std::string ReadLog()
{
    std::ifstream in(ProgramFolder::WritableFile("converter.log"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The mutex lets the canceller thread read output while the recipient appends to it.
struct Notifications {
    std::mutex mutex;
    std::vector<unsigned> messages;
    std::string output;

    ToolRecipient Recipient()
    {
        return [this](unsigned message, const char* chunk, std::size_t bytes) {
            std::lock_guard lock(mutex);
            messages.push_back(message);
            if (message == ToolMessage::kOutput) {
                // Each output chunk must be at most 4096 bytes.
                EXPECT_LE(bytes, 4096u);
                output.append(chunk, bytes);
            }
        };
    }
};

TEST(FFmpegRunner, ToolPathsAreInTheProgramFolder)
{
    EXPECT_EQ(ToolPath(), ProgramFolder::Path() + "/ffmpeg");
    EXPECT_EQ(MixToolPath(), ProgramFolder::Path() + "/ffmpe");
}

TEST(FFmpegRunner, EveryByteOfATalkativeToolReachesTheLogOnceInOrder)
{
    // Far more than a pipe holds, on standard output and standard error.
    for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{1000003}}) {
        SCOPED_TRACE(bytes);
        Notifications seen;
        ToolRunOptions options;
        options.recipient = seen.Recipient();
        ASSERT_TRUE(RunToolArgs({FakeTool(), "talk", std::to_string(bytes)}, options).Succeeded());
        const std::string expected = talkpattern::Text(bytes);
        const std::string log = ReadLog();
        EXPECT_EQ(log.size(), expected.size());
        // A plain boolean check, so a mismatch does not print strings of up to a megabyte.
        EXPECT_TRUE(log == expected);
        EXPECT_TRUE(seen.output == expected);
        // The expected message order is one kStarted, then only kOutput, then one kEnded.
        ASSERT_GE(seen.messages.size(), 2u);
        EXPECT_EQ(seen.messages.front(), ToolMessage::kStarted);
        EXPECT_EQ(seen.messages.back(), ToolMessage::kEnded);
        for (std::size_t i = 1; i + 1 < seen.messages.size(); ++i)
            EXPECT_EQ(seen.messages[i], ToolMessage::kOutput);
    }
}

// The second, shorter run must replace the 5000-byte log, not append to it.
TEST(FFmpegRunner, TheLogHoldsTheLastCommandOnly)
{
    ASSERT_TRUE(RunToolArgs({FakeTool(), "talk", "5000"}).Succeeded());
    ASSERT_TRUE(RunToolArgs({FakeTool(), "talk", "10"}).Succeeded());
    EXPECT_EQ(ReadLog(), talkpattern::Text(10));
}

// In args mode the fake tool logs each argument as <value> on its own line, so a glob, $HOME or
// backtick reaching it unchanged shows no shell ran.
TEST(FFmpegRunner, ArgumentsReachTheToolLiterallyWithoutAShell)
{
    ASSERT_TRUE(RunToolArgs({FakeTool(), "args", "-s", "320*240", "/my folder/a b.avi", "100%", "$HOME", "[in][mv]",
                             "`id`", "say \"hi\"", "a;b", "*"})
                    .Succeeded());
    EXPECT_EQ(ReadLog(), "<-s>\n<320*240>\n</my folder/a b.avi>\n<100%>\n<$HOME>\n<[in][mv]>\n<`id`>\n"
                         "<say \"hi\">\n<a;b>\n<*>\n");
}

// In cwd mode the fake tool logs its working folder. The test's own current path must be unchanged
// afterwards. In stdin mode the tool logs eof, showing that its input was empty.
TEST(FFmpegRunner, TheToolRunsInTheAskedFolderWithEmptyInput)
{
    const std::string folder = testenv::MakeTempSubdir("runner-cwd");
    ToolRunOptions options;
    options.workingFolder = folder;
    const std::string before = std::filesystem::current_path().string();
    ASSERT_TRUE(RunToolArgs({FakeTool(), "cwd"}, options).Succeeded());
    EXPECT_EQ(ReadLog(), folder);
    EXPECT_EQ(std::filesystem::current_path().string(), before);
    ASSERT_TRUE(RunToolArgs({FakeTool(), "stdin"}).Succeeded());
    EXPECT_EQ(ReadLog(), "eof");
}

TEST(FFmpegRunner, AMissingToolIsNotStartedAndLeavesTheLogAlone)
{
    // Puts a known log in place, so the log can be checked as untouched afterwards.
    ASSERT_TRUE(RunToolArgs({FakeTool(), "talk", "3"}).Succeeded());
    Notifications seen;
    ToolRunOptions options;
    options.recipient = seen.Recipient();
    EXPECT_FALSE(RunToolArgs({ProgramFolder::Path() + "/no-such-tool", "-i", "x"}, options).started);
    // An empty argument vector also counts as not started.
    EXPECT_FALSE(RunToolArgs({}, options).started);
    // A run that never starts sends no kStarted or kEnded.
    EXPECT_TRUE(seen.messages.empty());
    EXPECT_EQ(ReadLog(), talkpattern::Text(3));  // untouched
}

TEST(FFmpegRunner, AnArgumentVectorRunTellsHowTheToolEnded)
{
    // Each value is one argument, whatever it holds; the outcome carries the
    // exit status, which production judges its steps by.
    const std::string odd = "a \"b\" c, d: 'e' \\ f";
    ToolOutcome outcome = RunToolArgs({FakeTool(), "args", odd, ""});
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(ReadLog(), "<" + odd + ">\n<>\n");
    outcome = RunToolArgs({FakeTool(), "exit", "7"});
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exitStatus, 7);
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_EQ(outcome.Describe(), "the tool ended with status 7");
    outcome = RunToolArgs({ProgramFolder::Path() + "/no-such-tool"});
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.Describe(), "the tool could not be started");
    // A log of its own, headed by the command's text.
    const std::string log = testenv::MakeTempSubdir("runner-log") + "/converter.log";
    ToolRunOptions options;
    options.logPath = log;
    // With logPath set, the log opens with the command's text and a newline, followed by the
    // tool's output.
    ASSERT_TRUE(RunToolCommand({{FakeTool(), "talk", "5"}, "fake talk 5"}, options).Succeeded());
    std::ifstream in(log, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "fake talk 5\n" + talkpattern::Text(5));
}

TEST(FFmpegRunner, AFailedRunGivesTheToolsOwnReason)
{
    // The tool's last error line, not the command the log starts with (which
    // may itself hold such a word); how it ended when it said nothing.
    ToolOutcome outcome = RunToolCommand(
        {{"/bin/sh", "-c", "echo 'frame=  1'; echo 'x.avi: No such file or directory'; echo 'Conversion failed!'; exit 1"},
         "sh -c error"});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.Reason(), "x.avi: No such file or directory");
    outcome = RunToolArgs({"/bin/sh", "-c", "echo 'all went well'; exit 2"});
    EXPECT_EQ(outcome.Reason(), "the tool ended with status 2");
    outcome = RunToolArgs({"/bin/sh", "-c", "echo 'Error: none'; kill -9 $$"});
    EXPECT_EQ(outcome.Reason(), "the tool was ended by signal 9");
    outcome = RunToolArgs({"/bin/sh", "-c", "echo 'Error: none'"});
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(outcome.toolSaid, "");
}

TEST(FFmpegRunner, ARunIsCancelledFromAnotherThreadAndOnlyItsChildEnds)
{
    Notifications seen;
    ToolCancellation cancellation;
    ToolRunOptions options;
    options.recipient = seen.Recipient();
    options.cancellation = &cancellation;

    // Waits under the lock for the fake tool's first full line, so Cancel comes only once the
    // child is running and has reported its pid.
    std::thread canceller([&] {
        for (;;) {
            {
                std::lock_guard lock(seen.mutex);
                if (seen.output.find('\n') != std::string::npos)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        cancellation.Cancel();
    });
    const ToolOutcome outcome = RunToolArgs({FakeTool(), "wait"}, options);
    canceller.join();
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.Describe(), "the tool was stopped");
    // In wait mode the tool's output begins with "pid " and its process id, which is parsed here.
    ASSERT_EQ(seen.output.rfind("pid ", 0), 0u);
    const pid_t child = static_cast<pid_t>(std::stol(seen.output.substr(4)));
    // Ended and reaped: the id names no process of ours any more.
    EXPECT_EQ(::kill(child, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(seen.messages.back(), ToolMessage::kEnded);

    // A cancelled token stops later runs before they start.
    const ToolOutcome early = RunToolArgs({FakeTool(), "talk", "10"}, options);
    EXPECT_TRUE(early.cancelled);
    EXPECT_FALSE(early.started);
    cancellation.Reset();
    EXPECT_TRUE(RunToolArgs({FakeTool(), "talk", "10"}, options).Succeeded());
}

TEST(FFmpegRunner, TheWaitingThreadGetsItsTurnsAndMayCancelItself)
{
    ToolCancellation cancellation;
    int turns = 0;
    ToolRunOptions options;
    options.cancellation = &cancellation;
    // whileWaiting is called repeatedly while the tool runs. Cancelling on the fifth call ends the
    // wait, and turns staying at 5 shows no call comes after that.
    options.whileWaiting = [&] {
        if (++turns == 5)
            cancellation.Cancel();
    };
    EXPECT_TRUE(RunToolArgs({FakeTool(), "wait"}, options).cancelled);
    EXPECT_EQ(turns, 5);
}

}  // namespace
