#include "shell/ServiceModes.h"

#include "model/SafeFileWrite.h"
#include "platform/ProgramFolder.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The program file name of a process: its executable, else its command name.
std::string ProgramNameOf(const std::filesystem::path& procEntry)
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink(procEntry / "exe", ec);
    if (!ec) {
        std::string name = exe.filename().string();
        const std::string deleted = " (deleted)";
        if (name.size() > deleted.size() && name.compare(name.size() - deleted.size(), deleted.size(), deleted) == 0)
            name.resize(name.size() - deleted.size());
        return name;
    }
    std::ifstream comm(procEntry / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

bool OwnedByThisUser(const std::filesystem::path& procEntry)
{
    std::ifstream status(procEntry / "status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Uid:", 0) == 0)
            return std::stoul(line.substr(4)) == static_cast<unsigned long>(::getuid());
    return false;
}

}  // namespace

std::string JoinedCommandLine(const std::string& program, const std::vector<std::string>& args)
{
    std::string line = program;
    for (const std::string& arg : args) {
        line += ' ';
        if (arg == ServiceSwitch::kKillProcess || arg == ServiceSwitch::kMd5Hash)
            line += arg;
        else
            line += '"' + arg + '"';
    }
    return line;
}

std::string Md5HashPathOf(const std::string& commandLine)
{
    const auto first = commandLine.find('"');
    const auto last = commandLine.rfind('"');
    if (first == std::string::npos || last == first)
        return {};
    return commandLine.substr(first + 1, last - first - 1);
}

std::optional<std::string> Md5HexOfFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (path.empty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(&file) || !file.atEnd())
        return std::nullopt;
    return md5.result().toHex().toStdString();
}

bool WriteMd5HashFile(const std::string& source, const std::string& out)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec))
        return false;
    const auto digest = Md5HexOfFile(source);
    if (!digest)
        return false;
    return WriteFileReplacing(out, std::vector<std::uint8_t>(digest->begin(), digest->end()));
}

int KillOtherCopies(const std::string& nameFragment)
{
    const std::string fragment = Lower(nameFragment);
    const pid_t self = ::getpid();
    int killed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pidText = entry.path().filename().string();
        if (pidText.empty() || !std::all_of(pidText.begin(), pidText.end(), ::isdigit))
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(pidText));
        if (pid == self || !OwnedByThisUser(entry.path()))
            continue;
        if (Lower(ProgramNameOf(entry.path())).find(fragment) == std::string::npos)
            continue;
        if (::kill(pid, SIGKILL) == 0)
            ++killed;
    }
    return killed;
}

std::optional<int> RunServiceMode(const std::string& program, const std::vector<std::string>& args)
{
    const auto has = [&](const char* name) { return std::find(args.begin(), args.end(), name) != args.end(); };
    if (has(ServiceSwitch::kKillProcess)) {
        KillOtherCopies();
        return 0;
    }
    if (has(ServiceSwitch::kMd5Hash)) {
        const std::string path = Md5HashPathOf(JoinedCommandLine(program, args));
        WriteMd5HashFile(path, ProgramFolder::WritableFile(ServiceSwitch::kMd5HashFile));
        return 0;
    }
    return std::nullopt;
}
