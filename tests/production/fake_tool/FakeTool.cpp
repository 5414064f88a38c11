// The tool the runner tests start instead of ffmpeg.
//   talk N      N bytes of talkpattern::Text, alternately on stdout and stderr
//   args ...    each argument on a line of its own, in angle brackets
//   cwd         the working folder
//   stdin       "eof" when standard input is empty
//   wait        "pid <id>", then waits to be ended
//   exit N      ends with exit code N
#include "tests/production/fake_tool/TalkPattern.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void WriteAll(int fd, const std::string& text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n <= 0)
            std::exit(3);
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    if (mode == "talk" && argc > 2) {
        const std::size_t bytes = std::strtoul(argv[2], nullptr, 10);
        const std::string text = talkpattern::Text(bytes);
        std::size_t at = 0;
        int piece = 0;
        for (std::size_t size : talkpattern::PieceSizes(bytes)) {
            WriteAll(piece++ % 2 == 0 ? STDOUT_FILENO : STDERR_FILENO, text.substr(at, size));
            at += size;
        }
        return 0;
    }
    if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            WriteAll(STDOUT_FILENO, std::string("<") + argv[i] + ">\n");
        return 0;
    }
    if (mode == "cwd") {
        char folder[4096];
        WriteAll(STDOUT_FILENO, ::getcwd(folder, sizeof folder) ? folder : "?");
        return 0;
    }
    if (mode == "stdin") {
        char c;
        WriteAll(STDOUT_FILENO, ::read(STDIN_FILENO, &c, 1) == 0 ? "eof" : "data");
        return 0;
    }
    if (mode == "wait") {
        WriteAll(STDOUT_FILENO, "pid " + std::to_string(::getpid()) + "\n");
        for (int i = 0; i < 600; ++i)
            ::sleep(1);
        return 0;
    }
    if (mode == "exit" && argc > 2)
        return std::atoi(argv[2]);
    return 2;
}
