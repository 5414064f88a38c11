#pragma once
// A read-only memory-mapped view of a whole file. Opening a second file closes
// the first; a failed open leaves the object closed.
#include <cstddef>
#include <cstdint>
#include <string>

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Open(const std::string& path);
    void Close();

    bool IsOpen() const { return m_view != nullptr; }
    const std::uint8_t* View() const { return m_view; }
    std::uint32_t Size() const { return m_size; }

private:
    int m_fd = -1;
    std::uint32_t m_size = 0;
    const std::uint8_t* m_view = nullptr;
};
