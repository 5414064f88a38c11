/*
 * Builds the 54 header bytes little-endian, writes headers and pixels into a mkstemp file beside
 * the target, and renames it over the target only when every write and the close succeeded.
 */
#include "platform/BmpFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// The file header and the info header, little-endian.
std::array<std::uint8_t, 54> Headers(const BITMAPINFOHEADER& h, std::size_t size)
{
    std::array<std::uint8_t, 54> b{};
    b[0] = 'B';
    b[1] = 'M';
    // Whole file size: pixel bytes plus 54, so a 2x2 frame of 12 bytes gives 66.
    Put32(&b[2], static_cast<std::uint32_t>(size + 54));
    // Pixels always start right after the two headers, whatever biSize says.
    Put32(&b[10], 54);
    Put32(&b[14], h.biSize);
    Put32(&b[18], static_cast<std::uint32_t>(h.biWidth));
    Put32(&b[22], static_cast<std::uint32_t>(h.biHeight));
    Put16(&b[26], h.biPlanes);
    Put16(&b[28], h.biBitCount);
    Put32(&b[30], h.biCompression);
    Put32(&b[34], h.biSizeImage);
    Put32(&b[38], static_cast<std::uint32_t>(h.biXPelsPerMeter));
    Put32(&b[42], static_cast<std::uint32_t>(h.biYPelsPerMeter));
    Put32(&b[46], h.biClrUsed);
    Put32(&b[50], h.biClrImportant);
    return b;
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        // A write interrupted by a signal is retried; a short write carries on from where it
        // stopped.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteBmpFile(const std::string& path, const BITMAPINFOHEADER& header, const std::uint8_t* pixels,
                  std::size_t size)
{
    if (!pixels || size == 0 || path.empty() || header.biWidth == 0 || header.biHeight == 0)
        return false;
    const std::array<std::uint8_t, 54> headers = Headers(header, size);
    // mkstemp replaces the six X with a unique suffix and creates the file; being in the same
    // folder keeps the rename on one file system.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, headers.data(), headers.size()) && WriteAll(fd, pixels, size);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool WriteBmpFile(const std::string& path, int width, int height, const std::uint8_t* frame)
{
    if (width <= 0 || height <= 0)
        return false;
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    // Rows are taken as exactly width * 3 bytes with no 4-byte padding: 5x2 pixels give 30 bytes.
    return WriteBmpFile(path, header, frame, std::size_t(width) * std::size_t(height) * 3);
}
