/*
 * Builds a 44-byte PCM WAVE header in memory and writes it, then writes the sample data as zero
 * bytes in 64 KiB chunks. A failed write or close removes the partial file.
 */
#include "hushtone/Hushtone.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr std::uint32_t kSampleRate = 44100;
constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBitsPerSample = 16;
// Bytes per sample frame: 2 channels x 16 bits / 8 = 4.
constexpr std::uint32_t kBlockAlign = kChannels * kBitsPerSample / 8;

// RIFF fields are little-endian, low byte first.
void Put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<unsigned char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

int MakeSilentAudio(unsigned long lengthMs, const char* wavPath)
{
    if (!wavPath || !*wavPath)
        return -1;
    // Sample frames round down: 1500 ms gives 66150 frames and 264600 data bytes, while 0 ms gives
    // a file with only a header.
    const std::uint64_t frames = static_cast<std::uint64_t>(lengthMs) * kSampleRate / 1000;
    const std::uint64_t dataBytes = frames * kBlockAlign;
    // The RIFF size field holds 36 + dataBytes and must fit in 32 bits.
    if (dataBytes > 0xFFFFFFFFull - 36)
        return -1;  // beyond what a RIFF size field can say

    std::vector<unsigned char> header;
    PutTag(header, "RIFF");
    Put32(header, static_cast<std::uint32_t>(36 + dataBytes));
    PutTag(header, "WAVE");
    PutTag(header, "fmt ");
    Put32(header, 16);
    Put16(header, 1);  // PCM
    Put16(header, kChannels);
    Put32(header, kSampleRate);
    // Byte rate: 44100 x 4 = 176400.
    Put32(header, kSampleRate * kBlockAlign);
    Put16(header, static_cast<std::uint16_t>(kBlockAlign));
    Put16(header, kBitsPerSample);
    PutTag(header, "data");
    Put32(header, static_cast<std::uint32_t>(dataBytes));

    std::FILE* file = std::fopen(wavPath, "wb");
    if (!file)
        return -1;
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    static const std::vector<unsigned char> zeros(64 * 1024, 0);
    for (std::uint64_t left = dataBytes; ok && left > 0;) {
        const std::size_t n = static_cast<std::size_t>(left < zeros.size() ? left : zeros.size());
        ok = std::fwrite(zeros.data(), 1, n, file) == n;
        left -= n;
    }
    // fclose flushes the buffered bytes, so a full disk may show only here; a failed close counts
    // as a failure even if every write succeeded.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        std::remove(wavPath);
        return -1;
    }
    return 0;
}
