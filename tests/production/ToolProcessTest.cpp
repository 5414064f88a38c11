// The one way a process is started: its inputs, its output, how it ends, a
// kill from another thread, and what it does not inherit from us.
#include "platform/ProgramFolder.h"
#include "production/OnePassEncoder.h"
#include "production/ToolProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string, so a later
// comparison fails instead of throwing.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A short or failed write fails the test; the fatal assertion returns from this helper only, and
// the caller goes on.
void Write(const UniqueFd& fd, const std::string& text)
{
    ASSERT_EQ(::write(fd.Get(), text.data(), text.size()), ssize_t(text.size()));
}

UniqueFd OpenOutput(const std::string& path)
{
    // O_TRUNC empties what an earlier case left in the shared file, so each case reads only its
    // own output. O_CLOEXEC keeps this descriptor from passing across exec under its own number.
    return UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

TEST(ToolProcess, EachInputPipeReachesItsDescriptorAndTheOutputGoesWhereItIsSent)
{
    // Every case reuses this one path; OpenOutput truncates it at the start of each case.
    const std::string out = testenv::MakeTempSubdir("process-inputs") + "/out.txt";
    struct Case {
        const char* name;
        std::vector<int> inputs;
        const char* script;
        const char* expected;
    };
    // inputs lists the child descriptors that are fed by pipes, and the script reads them in its
    // own order. The expected text holds standard error too: "err" in the first case is written
    // with >&2 and still lands in the output file.
    const Case cases[] = {
        {"standard input and descriptor 3", {0, 3}, "cat; cat <&3; echo err >&2", "frames\nsound\nerr\n"},
        {"descriptor 3 alone: standard input is empty", {3}, "cat; cat <&3", "sound\n"},
        {"a descriptor a pipe of ours may already hold", {4, 3}, "cat <&3; cat <&4", "sound\nframes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UniqueFd output = OpenOutput(out);
        ToolProcess process;
        std::string why;
        // The Launch fields used here are, in order: the argument list, an empty working folder,
        // the output descriptor, and the input descriptors.
        ASSERT_TRUE(process.Start({{"/bin/sh", "-c", c.script}, {}, output.Get(), c.inputs}, &why)) << why;
        // After Start the parent's copy of the output file is not needed. The expectations assume
        // the child still writes to the file.
        output.Close();
        // Descriptor 3 is listed in every case, so this handle should be valid each time.
        UniqueFd sound = process.TakeInput(3);
        // Standard input (case 1) or descriptor 4 (case 3) is taken here. In case 2, where only
        // descriptor 3 is listed, -1 is asked for instead and the handle is invalid, so nothing is
        // written to it.
        UniqueFd frames = process.TakeInput(c.inputs.front() == 3 ? -1 : c.inputs.front());
        // A descriptor already taken gives an invalid handle on a second take.
        EXPECT_FALSE(process.TakeInput(3).Valid());  // each once
        if (frames.Valid())
            Write(frames, "frames\n");
        Write(sound, "sound\n");
        // Closing both write ends gives each cat an end of file. Without this, the blocking Wait
        // below would never return.
        frames.Close();
        sound.Close();
        ToolExit exit;
        // true makes Wait block until the child has ended; ASSERT stops this case if it reports
        // nothing.
        ASSERT_TRUE(process.Wait(true, &exit));
        EXPECT_FALSE(exit.signalled);
        EXPECT_EQ(exit.code, 0);
        EXPECT_EQ(ReadFile(out), c.expected);
    }
}

TEST(ToolProcess, HowTheChildEndedIsToldTheSameEveryTime)
{
    ToolProcess exited;
    std::string why;
    // The shell ends with code 7, which Status() gives back unchanged for a normal exit.
    ASSERT_TRUE(exited.Start({{"/bin/sh", "-c", "exit 7"}}, &why)) << why;
    ToolExit exit;
    ASSERT_TRUE(exited.Wait(true, &exit));
    EXPECT_EQ(exit.Status(), 7);
    // A second Wait, this one not blocking, reports the same ending as the first.
    ASSERT_TRUE(exited.Wait(false, &exit));
    EXPECT_EQ(exit.Status(), 7);
    exited.Kill();  // waited for: nothing to end

    ToolProcess signalled;
    // $$ is the shell's own id, so the shell ends itself with SIGTERM. Status() then folds the
    // signal into 128 + 15 = 143.
    ASSERT_TRUE(signalled.Start({{"/bin/sh", "-c", "kill -15 $$"}}, &why)) << why;
    ASSERT_TRUE(signalled.Wait(true, &exit));
    EXPECT_TRUE(exit.signalled);
    EXPECT_EQ(exit.code, SIGTERM);
    EXPECT_EQ(exit.Status(), 128 + SIGTERM);
}

TEST(ToolProcess, AProgramThatCannotStartSaysWhyAndLeavesNoChild)
{
    const std::string folder = testenv::MakeTempSubdir("process-missing");
    struct Case {
        const char* name;
        ToolProcess::Launch launch;
        std::string reason;
    };
    // Each case is a Launch that Start refuses, paired with the exact text Start gives. A folder
    // passed as the program gives the exec error for a non-executable file.
    const Case cases[] = {
        {"no such program", {{folder + "/no-such-tool"}}, "No such file or directory"},
        {"not a program", {{folder}}, "Permission denied"},
        {"no such working folder", {{"/bin/true"}, folder + "/gone"}, "No such file or directory"},
        {"no program named", {}, "no program named"},
        {"an input on standard output", {{"/bin/true"}, {}, -1, {1}}, "no input may be descriptor 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolProcess process;
        std::string why;
        EXPECT_FALSE(process.Start(c.launch, &why));
        EXPECT_EQ(why, c.reason);
        // A refused start leaves nothing behind to wait for, so Wait reports false as well.
        EXPECT_FALSE(process.Started());
        ToolExit exit;
        EXPECT_FALSE(process.Wait(false, &exit));
    }
    // This checks that no child named after the missing program was left running by any case.
    EXPECT_FALSE(testenv::HasChildNamed("no-such-tool"));
}

TEST(ToolProcess, AKillFromAnotherThreadEndsAChildBeingWaitedFor)
{
    ToolProcess process;
    std::string why;
    ASSERT_TRUE(process.Start({{ProgramFolder::Path() + "/oxv_fake_tool", "wait"}}, &why)) << why;
    // The id is saved before Wait so it can be checked once the child is reaped.
    const pid_t child = process.Id();
    // The thread holds process by reference, so it must be joined before process leaves scope. The
    // 50 ms pause gives the main thread time to enter its blocking Wait first.
    std::thread killer([&process] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        process.Kill();
    });
    ToolExit exit;
    ASSERT_TRUE(process.Wait(true, &exit));
    // Joined only after Wait returns, because Wait is what the Kill ends.
    killer.join();
    EXPECT_TRUE(exit.signalled);
    EXPECT_EQ(exit.code, SIGKILL);
    // Reaped: the id names no process of ours any more.
    EXPECT_EQ(::kill(child, 0), -1);
}

// The child's "SigBlk" and "SigIgn" lines of /proc/<pid>/status, started
// from a thread that blocks SIGUSR1 (as the termination watch makes every
// thread block its signals) while this process ignores SIGUSR2.
std::pair<std::string, std::string> ChildSignalState(bool defaultSignals)
{
    // Each call truncates the same status.txt through OpenOutput.
    const std::string out = testenv::MakeTempSubdir("process-signals") + "/status.txt";
    // SIGUSR1 is blocked only in this thread; before keeps the old mask so it can be restored once
    // Start has run.
    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    // Ignoring SIGUSR2 changes the whole test process; previous keeps the old action so it can be
    // restored.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGUSR2, &ignore, &previous);

    UniqueFd output = OpenOutput(out);
    ToolProcess process;
    std::string why;
    // /proc/self names the cat process itself, so the file holds the child's own signal lines.
    ToolProcess::Launch launch{{"/bin/cat", "/proc/self/status"}, {}, output.Get()};
    launch.defaultSignals = defaultSignals;
    // Start runs while the block and the ignore are both in place, which is the state the child
    // must either drop or keep.
    const bool started = process.Start(launch, &why);
    ::sigaction(SIGUSR2, &previous, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // EXPECT is used and not ASSERT, because gtest's fatal assertions can only be used in
    // functions that return void.
    EXPECT_TRUE(started) << why;
    ToolExit exit;
    EXPECT_TRUE(process.Wait(true, &exit));
    std::istringstream status(ReadFile(out));
    std::pair<std::string, std::string> state;
    for (std::string line; std::getline(status, line);) {
        // Both prefixes are 7 characters long. The lambda skips the prefix and the whitespace
        // after it: "SigBlk:\t0000000000000200" gives "0000000000000200".
        const auto value = [&line] { return line.substr(line.find_first_not_of(" \t", 7)); };
        // rfind with position 0 is a starts-with test.
        if (line.rfind("SigBlk:", 0) == 0)
            state.first = value();
        if (line.rfind("SigIgn:", 0) == 0)
            state.second = value();
    }
    return state;
}

// The bit of a signal in /proc's hexadecimal signal sets.
bool Holds(const std::string& set, int signal)
{
    // Signal N is bit N - 1 of the hexadecimal value. Where SIGUSR2 is 12, it is bit 11, the value
    // 0x800. An empty set is false, and is never passed to stoull.
    return !set.empty() && (std::stoull(set, nullptr, 16) >> (signal - 1) & 1) != 0;
}

// A signal set without the C library's own signals (32 up to SIGRTMIN), which
// no program can set: what the process that started the tests gave them
// passes to every child unchanged.
std::uint64_t WithoutLibrarySignals(const std::string& set)
{
    // An empty set counts as every bit set, so a status line that was never found fails the zero
    // checks below.
    std::uint64_t bits = set.empty() ? ~std::uint64_t{0} : std::stoull(set, nullptr, 16);
    // This clears signals 32 to SIGRTMIN - 1. With SIGRTMIN at 34, that is signals 32 and 33, bits
    // 31 and 32.
    for (int signal = 32; signal < SIGRTMIN; ++signal)
        bits &= ~(std::uint64_t{1} << (signal - 1));
    return bits;
}

TEST(ToolProcess, TheChildHasDefaultSignalsWhateverTheStartingThreadDoes)
{
    const auto [blocked, ignored] = ChildSignalState(true);
    EXPECT_EQ(WithoutLibrarySignals(blocked), 0u) << blocked;
    EXPECT_EQ(WithoutLibrarySignals(ignored), 0u) << ignored;
    // Unless it is to keep them (the encoder, which reports a write past a
    // file-size limit that way).
    const auto [kept, keptIgnored] = ChildSignalState(false);
    // With defaultSignals false, the child keeps the starting thread's blocked SIGUSR1 and the
    // process's ignored SIGUSR2.
    EXPECT_TRUE(Holds(kept, SIGUSR1)) << kept;
    EXPECT_TRUE(Holds(keptIgnored, SIGUSR2)) << keptIgnored;
}

TEST(OnePassEncoderPipe, AnEncoderThatCannotStartFailsAtOnceAndTheLogSaysSo)
{
    const std::string dir = testenv::MakeTempSubdir("encoder-missing");
    OnePass::EncoderPipe encoder;
    std::string why;
    // The fresh temporary folder holds no ffmpeg, so the start fails.
    EXPECT_FALSE(encoder.Start({dir + "/ffmpeg", "-i", "pipe:0"}, dir + "/log.txt", &why));
    EXPECT_EQ(why, "could not start the encoder: No such file or directory");
    EXPECT_FALSE(encoder.Running());
    // The failure is also written to the log file named in Start.
    EXPECT_EQ(ReadFile(dir + "/log.txt"), "the encoder could not be started\n");
}

}  // namespace
