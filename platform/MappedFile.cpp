/*
 * Maps a whole regular file read-only. Open releases any earlier file, then opens, checks and maps
 * the new one, and every failure path goes through Close, so the object always ends closed. The
 * descriptor stays open beside the mapping until Close.
 */
#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

MappedFile::~MappedFile()
{
    Close();
}

bool MappedFile::Open(const std::string& path)
{
    Close();
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    struct stat st {};
    // Sizes above the 32-bit maximum are refused because the size is kept in a uint32_t.
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > static_cast<off_t>(std::numeric_limits<std::uint32_t>::max())) {
        Close();
        return false;
    }
    m_size = static_cast<std::uint32_t>(st.st_size);
    if (m_size == 0) {
        Close();  // an empty file cannot be mapped; Windows refuses it too
        return false;
    }
    void* view = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, m_fd, 0);
    if (view == MAP_FAILED) {
        Close();
        return false;
    }
    m_view = static_cast<const std::uint8_t*>(view);
    return true;
}

void MappedFile::Close()
{
    if (m_view)
        ::munmap(const_cast<std::uint8_t*>(m_view), m_size);
    if (m_fd >= 0)
        ::close(m_fd);
    m_view = nullptr;
    m_fd = -1;
    m_size = 0;
}
