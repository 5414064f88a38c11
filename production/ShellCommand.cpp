/*
 * Carries out the two shell commands production sends, the joining copy and the delete, without
 * starting a shell. CommandReader walks the command text with a cursor, taking words, quoted file
 * names and plus signs. RunShellCommand strips any number of "Cmd.exe /C" prefixes, recognises
 * "copy" or "del", and hands a joining copy to JoinFilesInOrder. Any other text, or a copy in
 * another form, gives 0.
 */
#include "production/ShellCommand.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keeps a reference to the text, which must outlive the reader; m_at is the cursor and only moves
// forward.
class CommandReader {
public:
    explicit CommandReader(const std::string& text) : m_text(text) {}

    void SkipSpaces()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
            ++m_at;
    }
    bool AtEnd()
    {
        SkipSpaces();
        return m_at == m_text.size();
    }
    // The next word when it equals `word` (case-insensitive), which is then
    // taken.
    bool TakeWord(const std::string& word)
    {
        SkipSpaces();
        if (m_text.size() - m_at < word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(m_text[m_at + i]))
                != std::tolower(static_cast<unsigned char>(word[i])))
                return false;
        }
        // The word must end at a space, tab or the end of the line, so "copyx" is not taken as
        // "copy".
        const std::size_t end = m_at + word.size();
        if (end < m_text.size() && m_text[end] != ' ' && m_text[end] != '\t')
            return false;
        m_at = end;
        return true;
    }
    // One file name: quoted parts and bare characters up to an unquoted "+"
    // or space.
    std::optional<std::string> TakeName()
    {
        SkipSpaces();
        std::string name;
        bool quoted = false, any = false;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (!quoted && (c == '+' || c == ' ' || c == '\t'))
                break;
            ++m_at;
            any = true;
            if (c == '"')
                quoted = !quoted;
            else
                name.push_back(c);
        }
        if (!any || quoted || name.empty())
            return std::nullopt;
        return name;
    }
    bool TakePlus()
    {
        // No spaces are skipped first: the "+" must follow the name directly, so `"a" + "b"` does
        // not parse.
        if (m_at < m_text.size() && m_text[m_at] == '+') {
            ++m_at;
            return true;
        }
        return false;
    }
    std::string Rest()
    {
        SkipSpaces();
        std::string rest = m_text.substr(m_at);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
            rest.pop_back();
        return rest;
    }

private:
    const std::string& m_text;
    std::size_t m_at = 0;
};

}  // namespace

bool JoinFilesInOrder(const std::vector<std::string>& parts, const std::string& target)
{
    // Every part is checked before anything is written, so a missing part leaves no file behind.
    for (const std::string& part : parts) {
        std::error_code ec;
        if (!fs::is_regular_file(part, ec))
            return false;
    }
    // Written beside the target first: the target may be one of the parts.
    const std::string joining = target + ".joining";
    {
        std::ofstream out(joining, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        for (const std::string& part : parts) {
            std::ifstream in(part, std::ios::binary);
            if (!in) {
                // A part that cannot be opened marks the output failed, so the check below removes
                // the partial file.
                out.setstate(std::ios::failbit);
                break;
            }
            // An empty part is skipped: streaming an empty buffer would set failbit on `out` and
            // fail the whole join.
            if (in.peek() != std::ifstream::traits_type::eof() && !(out << in.rdbuf()))
                break;
        }
        out.close();
        if (!out) {  // a full disk shows here
            std::error_code ec;
            fs::remove(joining, ec);
            return false;
        }
    }
    std::error_code ec;
    // rename replaces the target, which may be one of the parts already read.
    fs::rename(joining, target, ec);
    if (ec) {
        fs::remove(joining, ec);
        return false;
    }
    return true;
}

int RunShellCommand(const std::string& command)
{
    const std::string line = "Cmd.exe /C " + command;
    CommandReader reader(line);
    // The prefix is always added, so "del x" becomes "Cmd.exe /C del x" and takes one pass; a
    // command that already starts with the prefix takes two.
    while (reader.TakeWord("Cmd.exe")) {
        if (!reader.TakeWord("/C"))
            return 0;
    }

    if (reader.TakeWord("copy")) {
        // "/b" and "/y" are optional.
        reader.TakeWord("/b");
        std::vector<std::string> parts;
        do {
            const auto part = reader.TakeName();
            if (!part)
                return 0;
            parts.push_back(*part);
        } while (reader.TakePlus());
        const auto target = reader.TakeName();
        if (!target)
            return 0;
        reader.TakeWord("/y");
        if (!reader.AtEnd())
            return 0;
        return JoinFilesInOrder(parts, *target) ? 1 : 0;
    }

    if (reader.TakeWord("del")) {
        // The path is inserted without quotes and may hold spaces: the whole
        // rest of the line is the one path.
        std::string path = reader.Rest();
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
            path = path.substr(1, path.size() - 2);
        if (path.empty())
            return 0;
        std::error_code ec;
        // A symlink is removed itself, not its target; a directory or a missing path is left alone
        // and still counts as done.
        if (fs::is_regular_file(fs::symlink_status(path, ec)) || fs::is_symlink(fs::symlink_status(path, ec)))
            fs::remove(path, ec);
        return 1;
    }
    return 0;
}
