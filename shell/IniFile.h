#pragma once
// A small INI file reader and writer with the defaults of the private-profile
// functions: a missing file, section or key gives the default; an integer is
// read from the value's leading digits. Writing keeps every other line.
#include <string>
#include <vector>

class CIniFile {
public:
    // Reads the file (a missing file reads as empty); false when it exists
    // but cannot be read.
    bool Load(const std::string& path);
    // Writes the file in one step; false (with `why`) when it cannot.
    bool Save(const std::string& path, std::string* why = nullptr) const;

    std::string Get(const std::string& section, const std::string& key, const std::string& fallback) const;
    int GetInt(const std::string& section, const std::string& key, int fallback) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);

    // One read and one write, as the profile functions do them.
    static std::string Read(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& fallback);
    static int ReadInt(const std::string& path, const std::string& section, const std::string& key, int fallback);
    static bool Write(const std::string& path, const std::string& section, const std::string& key,
                      const std::string& value);

private:
    // The line index of a key in a section, or -1.
    int Find(const std::string& section, const std::string& key) const;
    std::vector<std::string> m_lines;
};
