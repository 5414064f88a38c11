/*
 * Starts test programs with posix_spawnp and tracks them until they end. Start gives each child
 * its own temporary folder whose out and err files take its output, and builds the argument and
 * environment arrays. Running and Kill reap the child and record its wait status in m_status, or
 * -1 when waitpid fails. The query methods decode only that recorded status. Run chains Start,
 * Wait, Kill on timeout and the output reads into one Result.
 */
#include "tests/support/ChildProcess.h"

#include "tests/support/TestEnvironment.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace testproc {

namespace {

std::string NameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Any inherited entry whose name is unset or set is dropped, and the set pairs are appended after
// the kept entries. Example: with HOME=/a inherited and set {HOME, /b}, the result keeps the other
// entries and ends with HOME=/b.
std::vector<std::string> EnvironmentEntries(const Environment& env)
{
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = NameOf(entry);
        const bool removed = std::find(env.unset.begin(), env.unset.end(), name) != env.unset.end() ||
                             std::any_of(env.set.begin(), env.set.end(), [&](const auto& s) { return s.first == name; });
        if (!removed)
            entries.push_back(entry);
    }
    for (const auto& [name, value] : env.set)
        entries.push_back(name + "=" + value);
    return entries;
}

// The pointers refer into `strings`, so that vector must outlive the result and must not be
// changed while it is used.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

Environment Environment::WithoutDisplay()
{
    return {{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {}};
}

Child::~Child()
{
    if (m_pid > 0 && !m_ended)
        Kill();
}

bool Child::Start(const std::string& program, const std::vector<std::string>& args, const Environment& env,
                  bool mergeErrors)
{
    // The counter gives each Start call in the process its own folder name, even across threads.
    static std::atomic<int> started{0};
    const std::string folder = testenv::MakeTempSubdir("child-" + std::to_string(++started));
    m_outPath = folder + "/out";
    // When errors are merged both paths are equal, which is how Err later knows to return nothing.
    m_errPath = mergeErrors ? m_outPath : folder + "/err";
    m_ended = false;
    m_status = 0;

    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv = Pointers(all);
    std::vector<std::string> environment = EnvironmentEntries(env);
    std::vector<char*> envp = Pointers(environment);

    // The open of standard output must come before the dup2, because actions run in order and the
    // dup2 copies the already opened descriptor onto standard error.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (mergeErrors)
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno, and it searches PATH when the
    // program has no slash.
    const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    m_pid = spawned == 0 ? pid : -1;
    return spawned == 0;
}

bool Child::Running()
{
    if (m_pid <= 0 || m_ended)
        return false;
    int status = 0;
    pid_t done;
    // WNOHANG makes waitpid return 0 while the child runs; an interrupted call is retried.
    while ((done = ::waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == 0)
        return true;
    m_ended = true;
    // Any other waitpid failure also marks the child ended, with -1 as a status that the queries
    // never decode.
    m_status = done == m_pid ? status : -1;
    return false;
}

bool Child::Wait(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The loop polls every 5 ms, so a 100 ms timeout gives about 20 checks. A negative timeout
    // never expires.
    while (Running()) {
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child that never started is not running either, so this separates it from a real end.
    return m_pid > 0;
}

void Child::Signal(int signal)
{
    if (m_pid > 0 && !m_ended)
        ::kill(m_pid, signal);
}

void Child::Kill()
{
    if (m_pid <= 0 || m_ended)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    // A blocking wait reaps the killed child so that no zombie is left.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_ended = true;
    m_status = status;
}

bool Child::Crashed() const
{
    return m_ended && m_status != -1 && WIFSIGNALED(m_status);
}

int Child::KilledBy() const
{
    return Crashed() ? WTERMSIG(m_status) : 0;
}

int Child::ExitCode() const
{
    return m_ended && m_status != -1 && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

std::string Child::Out() const
{
    return ReadAll(m_outPath);
}

std::string Child::Err() const
{
    return m_errPath == m_outPath ? std::string() : ReadAll(m_errPath);
}

Result Run(const std::string& program, const std::vector<std::string>& args, const Environment& env, int timeoutMs,
           bool mergeErrors)
{
    Result result;
    Child child;
    if (!child.Start(program, args, env, mergeErrors))
        return result;
    const bool ended = child.Wait(timeoutMs);
    if (!ended)
        child.Kill();
    // Output is read after any kill, so a timed-out run still reports what it wrote.
    result.out = child.Out();
    result.err = child.Err();
    // Only a normal exit counts as finished; a signal or a timeout leaves status at -1.
    if (ended && child.ExitCode() >= 0) {
        result.finished = true;
        result.status = child.ExitCode();
    }
    return result;
}

}  // namespace testproc
