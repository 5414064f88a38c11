/*
 * Writes a frame as an uncompressed 24-bit BMP: a 54-byte header, then width x height x 3 bytes
 * copied from frame unchanged.
 */
#include "production/BmpFile.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool WriteBmpFile(const std::string& path, int width, int height, const uint8_t* frame)
{
    if (width <= 0 || height <= 0 || !frame)
        return false;
    // Example: 4 x 2 pixels gives 24 pixel bytes and a file size field of 78.
    const uint32_t pixelBytes = uint32_t(width) * uint32_t(height) * 3u;
    std::array<uint8_t, 54> header{};
    header[0] = 'B';
    header[1] = 'M';
    // Offsets follow the BMP layout: file size at 2, pixel data offset 54 at 10, info header size
    // 40 at 14, then width, height, one plane and 24 bits per pixel; fields left zero include
    // compression.
    Put32(&header[2], pixelBytes + 54);
    Put32(&header[10], 54);
    Put32(&header[14], 40);
    Put32(&header[18], uint32_t(width));
    Put32(&header[22], uint32_t(height));
    Put16(&header[26], 1);
    Put16(&header[28], 24);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    if (std::fwrite(header.data(), 1, header.size(), file.get()) != header.size())
        return false;
    if (std::fwrite(frame, 1, pixelBytes, file.get()) != pixelBytes)
        return false;
    return std::fflush(file.get()) == 0;
}
