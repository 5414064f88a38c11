#pragma once
// The service modes of a start: "/killprocess" ends the user's other running
// copies of this program file; "/md5hash" writes the MD5 digest of a file to
// "md5hash.txt" in the program's writable folder. Neither opens a window.
#include <optional>
#include <string>
#include <vector>

namespace ServiceSwitch {
inline constexpr char kKillProcess[] = "/killprocess";
inline constexpr char kMd5Hash[] = "/md5hash";
inline constexpr char kMd5HashFile[] = "md5hash.txt";
}  // namespace ServiceSwitch

// The command line as one text: the program path as given, then each
// argument, quoted unless it is one of the switches.
std::string JoinedCommandLine(const std::string& program, const std::vector<std::string>& args);
// The text between the first and the last double quote ("" without two).
std::string Md5HashPathOf(const std::string& commandLine);
// The 32 lower-case hexadecimal digits of a file's MD5, or nothing when the
// file cannot be read whole.
std::optional<std::string> Md5HexOfFile(const std::string& path);
// Writes the digest of `source` to `out` (no line end). Any `out` of an
// earlier run goes first; false with the reason when the source is missing,
// a folder or unreadable (nothing written then).
bool WriteMd5HashFile(const std::string& source, const std::string& out, std::string* why = nullptr);
// This program's own file ("/proc/self/exe").
std::string OwnExecutable();
// Ends (SIGKILL) every process of this user, other than this one, that runs
// the program file `executable` (the same file, not a file of the same
// name); returns how many.
int KillOtherCopies(const std::string& executable);

// Runs a service mode when the command line names one (searched in this
// order: "/killprocess", "/md5hash"); the process's exit status, or nothing.
std::optional<int> RunServiceMode(const std::string& program, const std::vector<std::string>& args);
