#pragma once
// Reads a RIFF/WAVE file through a read-only memory-mapped view, without
// copying samples, and draws its samples as a waveform. Malformed files throw
// one of the WaveErrors types.
#include "platform/DeviceContext.h"
#include "platform/MappedFile.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace WaveErrors {
// Common base so that a caller can catch every reader failure at once.
struct Error {};
struct FileOperation : Error {};
struct RiffDoesntMatch : Error {};
struct WaveDoesntMatch : Error {};
struct FmtDoesntMatch : Error {};
struct DataDoesntMatch : Error {};
}  // namespace WaveErrors

class CWaveFile {
public:
    static constexpr COLORREF kWaveformColour = RGB(156, 194, 235);

    explicit CWaveFile(const std::string& path);
    virtual ~CWaveFile();
    CWaveFile(const CWaveFile&) = delete;
    CWaveFile& operator=(const CWaveFile&) = delete;

    // Draws the waveform into `rect`; `size` is not used. Returns 1.
    int DrawWaveform(CDC& dc, const RECT& rect, int size = 0);

    std::uint16_t Channels() const;
    std::uint16_t BitsPerSample() const;
    // Size the data chunk claims, and the bytes of it the file really holds.
    std::uint32_t DeclaredDataSize() const;
    std::uint32_t AvailableDataSize() const;
    // Offset of the first sample byte in the file.
    std::size_t DataOffset() const;

private:
    template <typename Sample>
    void DrawForm(CDC& dc, std::uint32_t sampleCount);

    MappedFile m_file;
    const std::uint8_t* m_cursor = nullptr;
    const std::uint8_t* m_riffHeader = nullptr;
    const std::uint8_t* m_formatChunk = nullptr;
    const std::uint8_t* m_dataChunk = nullptr;
    RECT m_rect{};
};
