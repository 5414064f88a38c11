#include "model/WaveFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kFormatChunkSize = 24;  // header and a 16-byte body
constexpr std::size_t kChunkHeaderSize = 8;

bool HasTag(const std::uint8_t* at, const std::uint8_t* end, const char (&tag)[5])
{
    return end - at >= 4 && std::memcmp(at, tag, 4) == 0;
}

std::uint16_t ReadU16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

template <typename Sample>
int SampleAt(const std::uint8_t* samples, std::int64_t index)
{
    Sample value;
    std::memcpy(&value, samples + index * static_cast<std::int64_t>(sizeof(Sample)), sizeof(Sample));
    return value;
}

}  // namespace

CWaveFile::CWaveFile(const std::string& path)
{
    if (!m_file.Open(path))
        throw WaveErrors::FileOperation();
    const std::uint8_t* const end = m_file.View() + m_file.Size();
    m_cursor = m_file.View();
    m_riffHeader = m_cursor;
    if (!HasTag(m_riffHeader, end, "RIFF"))
        throw WaveErrors::RiffDoesntMatch();
    if (m_file.Size() < kRiffHeaderSize || !HasTag(m_riffHeader + 8, end, "WAVE"))
        throw WaveErrors::WaveDoesntMatch();
    m_cursor += kRiffHeaderSize;

    m_formatChunk = m_cursor;
    if (!HasTag(m_formatChunk, end, "fmt "))
        throw WaveErrors::FmtDoesntMatch();
    // The format fields are read at fixed offsets; the chunk must be there in full.
    if (static_cast<std::size_t>(end - m_cursor) < kFormatChunkSize)
        throw WaveErrors::DataDoesntMatch();
    m_cursor += kFormatChunkSize;

    // Other chunks (LIST, a longer format chunk) may come first: search.
    m_dataChunk = nullptr;
    for (const std::uint8_t* at = m_cursor; at < end; ++at) {
        if (*at == 'd' && HasTag(at, end, "data")) {
            m_dataChunk = at;
            break;
        }
    }
    if (!m_dataChunk || end - m_dataChunk < static_cast<std::ptrdiff_t>(kChunkHeaderSize))
        throw WaveErrors::DataDoesntMatch();
    m_cursor = m_dataChunk + kChunkHeaderSize;
}

CWaveFile::~CWaveFile() = default;

std::uint16_t CWaveFile::Channels() const
{
    return ReadU16(m_formatChunk + 10);
}

std::uint16_t CWaveFile::BitsPerSample() const
{
    return ReadU16(m_formatChunk + 22);
}

std::uint32_t CWaveFile::DeclaredDataSize() const
{
    return ReadU32(m_dataChunk + 4);
}

std::uint32_t CWaveFile::AvailableDataSize() const
{
    const auto inFile = static_cast<std::uint32_t>(m_file.View() + m_file.Size() - m_cursor);
    return std::min(DeclaredDataSize(), inFile);
}

std::size_t CWaveFile::DataOffset() const
{
    return static_cast<std::size_t>(m_cursor - m_file.View());
}

int CWaveFile::DrawWaveform(CDC& dc, const RECT& rect, int size)
{
    (void)size;
    const Pen old = dc.SelectPen({PenStyle::Solid, 1, kWaveformColour});
    m_rect = rect;
    // A data chunk claiming more than the file holds is read as far as the file goes.
    const std::uint32_t bytes = AvailableDataSize();
    if (BitsPerSample() == 8)
        DrawForm<std::uint8_t>(dc, bytes);
    else
        DrawForm<std::int16_t>(dc, bytes / 2);
    dc.SelectPen(old);
    return 1;
}

template <typename Sample>
void CWaveFile::DrawForm(CDC& dc, std::uint32_t sampleCount)
{
    const std::uint16_t channels = Channels();
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if ((channels != 1 && channels != 2) || width <= 0)
        return;
    const std::int64_t n = sampleCount;
    // Fewer samples than columns: one sample per column instead of standing still.
    const std::int64_t step = std::max<std::int64_t>(1, n / width);

    int peak = 1;
    for (std::int64_t s = 0; s < n - step; s += step) {
        peak = std::max(peak, SampleAt<Sample>(m_cursor, s));
        if (channels == 2)
            peak = std::max(peak, SampleAt<Sample>(m_cursor, s + 1));
    }
    const float scale = channels == 1 ? static_cast<float>(height) / static_cast<float>(peak)
                                      : static_cast<float>(height) / 2.0f / static_cast<float>(peak);
    // Negative 16-bit samples, and those deeper than the highest peak, would
    // reach past the rectangle into the neighbouring track: ends stay inside.
    auto InRect = [this](float y) {
        return std::clamp(static_cast<int>(y), static_cast<int>(m_rect.top), static_cast<int>(m_rect.bottom));
    };
    // n / step columns can be up to twice the width (1000 samples in 300
    // columns step by 3 and make 333): the drawing stops at the right edge
    // instead of running into whatever lies beside the rectangle.
    int x = m_rect.left;
    if (channels == 1) {
        for (std::int64_t s = 0; s < n - step && x < m_rect.right; s += step, ++x) {
            dc.MoveTo(x, m_rect.bottom);
            dc.LineTo(x, InRect(static_cast<float>(m_rect.bottom) -
                                static_cast<float>(SampleAt<Sample>(m_cursor, s)) * scale));
        }
    } else {
        const int middle = m_rect.bottom - height / 2;
        for (std::int64_t s = 0; s < n - step && x < m_rect.right; s += step, ++x) {
            dc.MoveTo(x, middle);
            dc.LineTo(x, InRect(static_cast<float>(middle) -
                                static_cast<float>(SampleAt<Sample>(m_cursor, s)) * scale));
            dc.MoveTo(x, middle);
            dc.LineTo(x, InRect(static_cast<float>(middle) +
                                static_cast<float>(SampleAt<Sample>(m_cursor, s + 1)) * scale));
        }
    }
}
