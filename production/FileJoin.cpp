#include "production/FileJoin.h"

#include "platform/SafeFileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Appends the whole of `part` to `out`; false with `why` set when it cannot.
bool AppendFile(const std::string& part, int out, std::string* why)
{
    const int in = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *why = "cannot read " + part + ": " + std::strerror(errno);
        return false;
    }
    char buffer[1 << 16];
    bool done = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            break;
        if (got < 0 || !WriteAllTo(out, buffer, static_cast<std::size_t>(got))) {
            *why = std::string("cannot join ") + part + ": " + std::strerror(errno);
            done = false;
            break;
        }
    }
    ::close(in);
    return done;
}

}  // namespace

bool JoinFilesInOrder(const std::vector<std::string>& parts, const std::string& target)
{
    for (const std::string& part : parts) {
        std::error_code ec;
        if (!fs::is_regular_file(part, ec))
            return false;
    }
    // Written beside the target first and renamed over it: the target may be
    // one of the parts.
    return WriteFileReplacing(target, [&](int out, std::string* why) {
        for (const std::string& part : parts)
            if (!AppendFile(part, out, why))
                return false;
        return true;
    });
}
