#pragma once
// What the fake tool prints in "talk" mode, shared with the tests that check
// the log: numbered lines cut into pieces of changing size, the pieces going
// alternately to standard output and standard error.
#include <string>
#include <vector>

namespace talkpattern {

inline std::string Text(std::size_t bytes)
{
    std::string text;
    for (unsigned line = 0; text.size() < bytes; ++line)
        text += "line " + std::to_string(line) + " of the talkative tool: frame=" + std::to_string(line * 7) + "\n";
    text.resize(bytes);
    return text;
}

inline std::vector<std::size_t> PieceSizes(std::size_t bytes)
{
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0, done = 0; done < bytes; ++i) {
        const std::size_t size = std::min<std::size_t>(1 + (i * 977) % 9000, bytes - done);
        sizes.push_back(size);
        done += size;
    }
    return sizes;
}

}  // namespace talkpattern
