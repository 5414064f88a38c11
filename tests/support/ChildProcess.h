#pragma once
// Programs a test starts (the tools, the real executable), started with
// posix_spawnp rather than QProcess: Qt's child start is not built with
// ThreadSanitizer and leaves it blind to the starting thread's later locks,
// so every later hand-off in the process would be reported as a race.
// Arguments go as a vector (no shell); standard input is /dev/null; standard
// output and errors are collected in files of the test's temporary folder (no
// pipe to fill up while the test waits).
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace testproc {

// Changes to the test's own environment for the child.
struct Environment {
    std::vector<std::string> unset;                          // names removed
    std::vector<std::pair<std::string, std::string>> set;  // names set (or replaced)
    // The environment without any display: the program finds no window system.
    static Environment WithoutDisplay();
};

// The test's environment with `env`'s changes, as "NAME=value" entries.
std::vector<std::string> EnvironmentEntries(const Environment& env);
// The strings' pointers, ended by a null, as exec takes them.
std::vector<char*> Pointers(std::vector<std::string>& strings);

class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // A child still running is killed and reaped: no test leaves one behind.
    ~Child();

    // Starts `program` (looked up in PATH when it has no "/"); errors go into
    // the output file too when `mergeErrors`. False when it could not start.
    bool Start(const std::string& program, const std::vector<std::string>& args, const Environment& env = {},
               bool mergeErrors = false);
    pid_t Pid() const { return m_pid; }
    // Whether it still runs (an ended child is reaped here).
    bool Running();
    // Waits up to `timeoutMs` (without end when negative) for the end; true
    // when it ended.
    bool Wait(int timeoutMs);
    void Signal(int signal);
    // Kills and reaps it.
    void Kill();

    bool Ended() const { return m_ended; }
    // Ended by a signal (which one: KilledBy()).
    bool Crashed() const;
    int KilledBy() const;
    // The exit status of a normal end (-1 otherwise).
    int ExitCode() const;
    std::string Out() const;
    std::string Err() const;

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
    std::string m_outPath;
    std::string m_errPath;
};

struct Result {
    bool finished = false;  // started and ended normally within the time
    int status = -1;        // its exit status (-1 when not finished)
    std::string out;
    std::string err;
};

// Runs the program to its end (killed after `timeoutMs` unless negative).
Result Run(const std::string& program, const std::vector<std::string>& args, const Environment& env = {},
           int timeoutMs = 120000, bool mergeErrors = false);

}  // namespace testproc
