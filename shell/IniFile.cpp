/*
 * Holds an INI file as its raw lines, so Set changes or inserts one line and Save writes every
 * other line back as it was read. Find walks the lines, tracking whether the current [section]
 * matches, and compares names without regard to ASCII case; Get, GetInt and Set all start from it.
 * The static Read, ReadInt and Write each load the file afresh, so every Write is a full load,
 * edit and replacing save.
 */
#include "shell/IniFile.h"

#include "platform/SafeFileWrite.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    // For "  a=b \r" the first kept index is 2 and the last is 4, giving "a=b".
    return text.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative
               // values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The section name of a "[name]" line, or nothing.
bool SectionOf(const std::string& line, std::string* name)
{
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    *name = Trim(t.substr(1, t.size() - 2));
    return true;
}

}  // namespace

bool CIniFile::Load(const std::string& path)
{
    m_lines.clear();
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty and succeeds; only a stream error during reading
    // returns false.
    if (!in)
        return true;
    std::string line;
    while (std::getline(in, line)) {
        // Dropping a trailing '\r' reads CRLF files as plain lines; Save then writes them back
        // with "\n" alone.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_lines.push_back(line);
    }
    return !in.bad();
}

bool CIniFile::Save(const std::string& path, std::string* why) const
{
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\n";
    return WriteFileReplacing(path, std::vector<std::uint8_t>(text.begin(), text.end()), why);
}

int CIniFile::Find(const std::string& section, const std::string& key) const
{
    bool inside = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string name;
        if (SectionOf(m_lines[i], &name)) {
            // Lines before any header never match. A repeated header for the same section matches
            // again, so keys in both copies are searched in file order.
            inside = SameName(name, section);
            continue;
        }
        if (!inside)
            continue;
        const auto equals = m_lines[i].find('=');
        // Lines without '=' are skipped; when a key appears twice, the first match wins.
        if (equals != std::string::npos && SameName(Trim(m_lines[i].substr(0, equals)), key))
            return static_cast<int>(i);
    }
    return -1;
}

std::string CIniFile::Get(const std::string& section, const std::string& key, const std::string& fallback) const
{
    const int line = Find(section, key);
    if (line < 0)
        return fallback;
    const std::string& text = m_lines[static_cast<std::size_t>(line)];
    std::string value = Trim(text.substr(text.find('=') + 1));
    // Strips one pair of matching quotes: 'a b' gives a b, while a value opening with ' and
    // closing with " keeps both.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

int CIniFile::GetInt(const std::string& section, const std::string& key, int fallback) const
{
    const int line = Find(section, key);
    if (line < 0)
        return fallback;
    // Sign and digits are parsed by hand: "42px" gives 42, "-7" gives -7, and a value with no
    // digits gives 0 rather than the fallback, because the key exists.
    const std::string value = Get(section, key, "");
    std::size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    long long number = 0;
    // The 2^40 bound stops accumulation on a long run of digits, so long long does not overflow.
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])) && number < 1LL << 40; ++i)
        number = number * 10 + (value[i] - '0');
    return static_cast<int>(negative ? -number : number);
}

void CIniFile::Set(const std::string& section, const std::string& key, const std::string& value)
{
    const int line = Find(section, key);
    if (line >= 0) {
        // The whole line is rewritten as key=value, so the caller's spelling of the key replaces
        // the file's, and spacing or quotes around the old value are lost.
        m_lines[static_cast<std::size_t>(line)] = key + "=" + value;
        return;
    }
    // After the section's last line, or a new section at the end.
    int insertAt = -1;
    bool inside = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string name;
        if (SectionOf(m_lines[i], &name))
            inside = SameName(name, section);
        // insertAt ends one past the section's last non-blank line, the header included, so
        // trailing blank lines stay after the new key; with repeated headers, it lands in the last
        // copy.
        if (inside && !Trim(m_lines[i]).empty())
            insertAt = static_cast<int>(i) + 1;
    }
    if (insertAt < 0) {
        // When no such section exists, the header and key are appended at the end of the file.
        m_lines.push_back("[" + section + "]");
        m_lines.push_back(key + "=" + value);
    } else {
        m_lines.insert(m_lines.begin() + insertAt, key + "=" + value);
    }
}

std::string CIniFile::Read(const std::string& path, const std::string& section, const std::string& key,
                           const std::string& fallback)
{
    CIniFile file;
    file.Load(path);
    return file.Get(section, key, fallback);
}

int CIniFile::ReadInt(const std::string& path, const std::string& section, const std::string& key, int fallback)
{
    CIniFile file;
    file.Load(path);
    return file.GetInt(section, key, fallback);
}

bool CIniFile::Write(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& value)
{
    CIniFile file;
    // When an existing file cannot be read, nothing is written, so its lines are not replaced by a
    // file holding only this key.
    if (!file.Load(path))
        return false;
    file.Set(section, key, value);
    return file.Save(path);
}
