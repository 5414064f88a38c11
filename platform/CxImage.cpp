#include "platform/CxImage.h"

#include "platform/CpuClones.h"
#include "platform/DeviceContext.h"
#include "platform/RawFrame.h"

#include <QBuffer>
#include <QByteArray>
#include "platform/PictureFile.h"

#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::uint8_t Clamp255(int v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// A fast generator: the noise fills every channel of every frame, so a
// general-purpose engine would dominate the cost of the effect.
struct NoiseGenerator {
    std::uint64_t state;
    std::uint64_t Next()
    {
        // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

NoiseGenerator& ThreadNoise()
{
    thread_local NoiseGenerator generator{std::random_device{}() * 0x100000001ull + std::random_device{}()};
    return generator;
}

bool AcceptedFormat(int format)
{
    return format == CXIMAGE_FORMAT_UNKNOWN || format == CXIMAGE_FORMAT_BMP || format == CXIMAGE_FORMAT_JPG ||
           format == CXIMAGE_FORMAT_PNG;
}

bool AcceptedContent(const QByteArray& detected)
{
    return detected == "jpeg" || detected == "jpg" || detected == "png" || detected == "bmp";
}

}  // namespace

CxImage::CxImage(int width, int height)
{
    Create(width, height);
}

bool CxImage::Create(int width, int height)
{
    Destroy();
    if (width < 1 || height < 1)
        return false;
    m_width = width;
    m_height = height;
    m_stride = StrideFor(width);
    m_bits.assign(static_cast<std::size_t>(m_stride) * height, 0);
    return true;
}

void CxImage::Destroy()
{
    m_width = m_height = m_stride = 0;
    m_bits.clear();
    m_alpha.clear();
}

std::uint8_t CxImage::AlphaGet(int x, int y) const
{
    if (m_alpha.empty() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 255;
    return m_alpha[static_cast<std::size_t>(m_height - 1 - y) * m_width + x];
}

CxImage CxImage::FromQImage(const QImage& image)
{
    CxImage out;
    if (image.isNull() || !out.Create(image.width(), image.height()))
        return out;
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    for (int y = 0; y < out.m_height; ++y)
        std::memcpy(out.RowFromTop(y), bgr.constScanLine(y), static_cast<std::size_t>(out.m_width) * 3);
    if (image.hasAlphaChannel()) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        out.m_alpha.resize(static_cast<std::size_t>(out.m_width) * out.m_height);
        for (int y = 0; y < out.m_height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            std::uint8_t* a = out.m_alpha.data() + static_cast<std::size_t>(out.m_height - 1 - y) * out.m_width;
            for (int x = 0; x < out.m_width; ++x)
                a[x] = static_cast<std::uint8_t>(qAlpha(line[x]));
        }
    }
    return out;
}

QImage CxImage::ToQImage() const
{
    if (!IsValid())
        return {};
    QImage image(m_width, m_height, QImage::Format_RGB32);
    for (int y = 0; y < m_height; ++y) {
        const std::uint8_t* src = RowFromTop(y);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < m_width; ++x, src += 3)
            dst[x] = qRgb(src[2], src[1], src[0]);
    }
    return image;
}

bool CxImage::Load(const std::string& path, int format)
{
    Destroy();
    if (!AcceptedFormat(format))
        return false;
    // The path's bytes reach open() as they are: names need not be UTF-8.
    QByteArray bytes;
    if (!PictureFile::ReadBytes(path, &bytes, nullptr))
        return false;
    return Decode(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), format);
}

bool CxImage::Decode(const std::uint8_t* data, std::size_t size, int format)
{
    Destroy();
    if (!AcceptedFormat(format) || data == nullptr || size == 0)
        return false;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PictureFile::RaiseAllocationLimit();
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!AcceptedContent(reader.format()))
        return false;
    *this = FromQImage(reader.read());
    return IsValid();
}

bool CxImage::Save(const std::string& path, int format, int quality) const
{
    if (!IsValid())
        return false;
    const char* name = format == CXIMAGE_FORMAT_JPG ? "JPEG"
                       : format == CXIMAGE_FORMAT_PNG ? "PNG"
                       : format == CXIMAGE_FORMAT_BMP ? "BMP"
                                                      : nullptr;
    if (name == nullptr)
        return false;
    QImage image = ToQImage();
    if (HasAlpha() && format == CXIMAGE_FORMAT_PNG) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < m_height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < m_width; ++x)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), AlphaGet(x, y));
        }
    }
    QImageWriter writer(QString::fromStdString(path), name);
    if (format == CXIMAGE_FORMAT_JPG)
        writer.setQuality(std::clamp(quality, 1, 100));
    return writer.write(image);
}

bool CxImage::CreateFromDib(const BITMAPINFOHEADER& header, const std::uint8_t* bits)
{
    Destroy();
    if (bits == nullptr || header.biBitCount != 24 || header.biCompression != 0 || header.biWidth < 1 ||
        header.biHeight == 0)
        return false;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    return CreateFromArray(bits, header.biWidth, height, StrideFor(header.biWidth), header.biHeight < 0);
}

bool CxImage::CreateFromBmpMemory(const std::uint8_t* data, std::size_t size)
{
    Destroy();
    if (data == nullptr || size < 14 + sizeof(BITMAPINFOHEADER) || data[0] != 'B' || data[1] != 'M')
        return false;
    std::uint32_t offset = 0;
    std::memcpy(&offset, data + 10, 4);
    BITMAPINFOHEADER header;
    std::memcpy(&header, data + 14, sizeof header);
    if (header.biBitCount == 24 && header.biCompression == 0 && header.biWidth > 0 && header.biHeight != 0) {
        const std::size_t rows = static_cast<std::size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
        const std::size_t need = static_cast<std::size_t>(StrideFor(header.biWidth)) * rows;
        if (offset < 14 + sizeof header || offset > size || size - offset < need)
            return false;
        return CreateFromDib(header, data + offset);
    }
    return Decode(data, size, CXIMAGE_FORMAT_BMP);
}

bool CxImage::CreateFromArray(const std::uint8_t* bits, int width, int height, int bytesPerLine, bool topDown)
{
    if (bits == nullptr || bytesPerLine < width * 3 || !Create(width, height))
        return false;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* src = bits + static_cast<std::size_t>(row) * bytesPerLine;
        std::memcpy(topDown ? RowFromTop(row) : GetBits(row), src, static_cast<std::size_t>(width) * 3);
    }
    return true;
}

void CxImage::CopyToArray(std::uint8_t* bits, int bytesPerLine, bool topDown) const
{
    if (bits == nullptr || !IsValid() || bytesPerLine < m_width * 3)
        return;
    for (int row = 0; row < m_height; ++row)
        std::memcpy(bits + static_cast<std::size_t>(row) * bytesPerLine, topDown ? RowFromTop(row) : GetBits(row),
                    static_cast<std::size_t>(m_width) * 3);
}

void CxImage::Draw(CDC& dc, const RECT& r) const
{
    if (!IsValid() || r.IsEmpty())
        return;
    dc.DrawDib(r, MakeFrameHeader(m_width, m_height), m_bits.data());
}

void CxImage::Clear(std::uint8_t value)
{
    std::fill(m_bits.begin(), m_bits.end(), value);
}

COLORREF CxImage::GetPixelColor(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const std::uint8_t* p = RowFromTop(y) + x * 3;
    return RGB(p[2], p[1], p[0]);
}

void CxImage::SetPixelColor(int x, int y, COLORREF color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    std::uint8_t* p = RowFromTop(y) + x * 3;
    p[0] = static_cast<std::uint8_t>(GetBValue(color));
    p[1] = static_cast<std::uint8_t>(GetGValue(color));
    p[2] = static_cast<std::uint8_t>(GetRValue(color));
}

bool CxImage::ApplyTables(const std::uint8_t* tableB, const std::uint8_t* tableG, const std::uint8_t* tableR)
{
    if (!IsValid())
        return false;
    // G and R lie side by side in every pixel: one lookup in a table of the
    // 65536 (G, R) pairs does both, a load and a store per pixel fewer. B is
    // left alone when its table changes nothing (a gamma of 1).
    std::vector<std::uint16_t> pairs(65536);
    for (int r = 0; r < 256; ++r) {
        std::uint16_t* line = pairs.data() + static_cast<std::size_t>(r) * 256;
        const auto high = static_cast<std::uint16_t>(tableR[r] << 8);
        for (int g = 0; g < 256; ++g)
            line[g] = static_cast<std::uint16_t>(high | tableG[g]);
    }
    bool blueKept = true;
    for (int v = 0; v < 256 && blueKept; ++v)
        blueKept = tableB[v] == v;
    const int width = m_width;
    for (int row = 0; row < m_height; ++row) {
        std::uint8_t* p = GetBits(row);
        if (!blueKept)
            for (int x = 0; x < width; ++x)
                p[3 * x] = tableB[p[3 * x]];
        for (int x = 0; x < width; ++x, p += 3) {
            const std::uint16_t gr = pairs[static_cast<std::size_t>(p[2]) << 8 | p[1]];
            p[1] = static_cast<std::uint8_t>(gr);
            p[2] = static_cast<std::uint8_t>(gr >> 8);
        }
    }
    return true;
}

namespace {

// v + offset clamped, over whole stored rows (padding left alone). Each byte
// has either a rise or a fall (the other is 0), so a saturating add and a
// saturating subtract give exactly clamp(v + offset); the patterns repeat
// every three bytes and are laid out over 48 bytes, three vectors of 16.
void AddClamped(std::uint8_t* row, int count, const std::uint8_t* rise, const std::uint8_t* fall)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i up[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(rise)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(rise + 16)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(rise + 32))};
    const __m128i down[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(fall)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(fall + 16)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(fall + 32))};
    for (; i + 48 <= count; i += 48) {
        for (int v = 0; v < 3; ++v) {
            auto* at = reinterpret_cast<__m128i*>(row + i + 16 * v);
            const __m128i x = _mm_loadu_si128(at);
            _mm_storeu_si128(at, _mm_subs_epu8(_mm_adds_epu8(x, up[v]), down[v]));
        }
    }
#endif
    for (; i < count; ++i) {
        const int v = row[i] + rise[i % 48] - fall[i % 48];
        row[i] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

}  // namespace

bool CxImage::AddToChannels(int b, int g, int r)
{
    if (!IsValid())
        return false;
    std::uint8_t rise[48], fall[48];
    const int offsets[3] = {std::clamp(b, -255, 255), std::clamp(g, -255, 255), std::clamp(r, -255, 255)};
    for (int i = 0; i < 48; ++i) {
        const int o = offsets[i % 3];
        rise[i] = static_cast<std::uint8_t>(o > 0 ? o : 0);
        fall[i] = static_cast<std::uint8_t>(o < 0 ? -o : 0);
    }
    const int count = m_width * 3;
    for (int row = 0; row < m_height; ++row)
        AddClamped(GetBits(row), count, rise, fall);
    return true;
}

bool CxImage::Light(int brightness, int contrast)
{
    if (contrast == 0)
        return AddToChannels(brightness, brightness, brightness);
    // (v - 128) * c + brightness + 128, rounded; with contrast 0 this is v + brightness.
    const float c = (100 + contrast) / 100.0f;
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = Clamp255(static_cast<int>(std::floor((i - 128) * c + brightness + 128 + 0.5f)));
    return ApplyTables(table.data(), table.data(), table.data());
}

void CxImage::SeedNoise(std::uint64_t seed)
{
    ThreadNoise().state = seed;
}

namespace {

// One stored row of grain, with an AVX2 copy: the hash multiplies are much
// cheaper with AVX2's 32-bit vector multiply.
OXV_AVX2_CLONES
void NoiseRow(std::uint8_t* p, int count, std::uint32_t start, std::uint32_t choices, int half)
{
    // Two offsets from each hash, one per 16-bit half.
    for (int i = 0; i < count / 2; ++i) {
        std::uint32_t h = (start + static_cast<std::uint32_t>(i)) * 0x9E3779B1u;
        h ^= h >> 15;
        h *= 0x85EBCA77u;
        h ^= h >> 13;
        const int low = static_cast<int>(((h & 0xFFFFu) * choices) >> 16) - half;
        const int high = static_cast<int>(((h >> 16) * choices) >> 16) - half;
        const int a = p[2 * i] + low, b = p[2 * i + 1] + high;
        p[2 * i] = static_cast<std::uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a);
        p[2 * i + 1] = static_cast<std::uint8_t>(b < 0 ? 0 : b > 255 ? 255 : b);
    }
    if (count % 2 != 0) {
        std::uint32_t h = (start + static_cast<std::uint32_t>(count)) * 0x9E3779B1u;
        h ^= h >> 15;
        h *= 0x85EBCA77u;
        h ^= h >> 13;
        const int v = p[count - 1] + static_cast<int>(((h >> 16) * choices) >> 16) - half;
        p[count - 1] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

}  // namespace

bool CxImage::Noise(int level)
{
    if (!IsValid())
        return false;
    const int half = std::abs(level) / 2;
    const std::uint32_t choices = static_cast<std::uint32_t>(2 * half + 1);
    // Every byte gets a hash of its own position and of a per-call random
    // base: independent values without a sequential generator, so the loop
    // vectorises.
    const std::uint32_t base = static_cast<std::uint32_t>(ThreadNoise().Next());
    const int count = m_width * 3;
    for (int row = 0; row < m_height; ++row)
        NoiseRow(GetBits(row), count, base + static_cast<std::uint32_t>(row) * static_cast<std::uint32_t>(count),
                 choices, half);
    return true;
}


namespace {

// Window maximum across `rows` rows of `rowBytes` bytes (`stride` apart),
// in place: row r becomes the maximum of rows r - lo .. r + k - lo - 1 that
// exist. van Herk / Gil-Werman over whole rows: a prefix and a suffix maximum
// per block of k rows, then one more maximum, three comparisons per byte
// whatever k is. Worked in strips of columns that stay in the cache; every
// step is a maximum of two strips of bytes, which the compiler vectorises.
void WindowMaximumAcrossRows(std::uint8_t* bits, std::size_t stride, int rowBytes, int rows, int k, int lo)
{
    constexpr int kStrip = 384;
    const int padded = rows + k - 1;
    const auto scratch = static_cast<std::size_t>(padded) * kStrip;
    auto prefix = std::make_unique_for_overwrite<std::uint8_t[]>(scratch);
    auto suffix = std::make_unique_for_overwrite<std::uint8_t[]>(scratch);
    const std::vector<std::uint8_t> zero(kStrip, 0);
    for (int c0 = 0; c0 < rowBytes; c0 += kStrip) {
        const int w = std::min(kStrip, rowBytes - c0);
        auto sample = [&](int j) -> const std::uint8_t* {
            const int row = j - lo;
            return row >= 0 && row < rows ? bits + static_cast<std::size_t>(row) * stride + c0 : zero.data();
        };
        for (int b = 0; b < padded; b += k) {
            const int e = std::min(padded, b + k);
            std::memcpy(prefix.get() + static_cast<std::size_t>(b) * kStrip, sample(b), w);
            for (int j = b + 1; j < e; ++j) {
                std::uint8_t* out = prefix.get() + static_cast<std::size_t>(j) * kStrip;
                const std::uint8_t* before = out - kStrip;
                const std::uint8_t* in = sample(j);
                for (int i = 0; i < w; ++i)
                    out[i] = std::max(before[i], in[i]);
            }
            std::memcpy(suffix.get() + static_cast<std::size_t>(e - 1) * kStrip, sample(e - 1), w);
            for (int j = e - 2; j >= b; --j) {
                std::uint8_t* out = suffix.get() + static_cast<std::size_t>(j) * kStrip;
                const std::uint8_t* after = out + kStrip;
                const std::uint8_t* in = sample(j);
                for (int i = 0; i < w; ++i)
                    out[i] = std::max(after[i], in[i]);
            }
        }
        for (int row = 0; row < rows; ++row) {
            const std::uint8_t* a = suffix.get() + static_cast<std::size_t>(row) * kStrip;
            const std::uint8_t* b = prefix.get() + static_cast<std::size_t>(row + k - 1) * kStrip;
            std::uint8_t* out = bits + static_cast<std::size_t>(row) * stride + c0;
            for (int i = 0; i < w; ++i)
                out[i] = std::max(a[i], b[i]);
        }
    }
}

// to[i] = max(to[i], from[i]) over a row: with AVX2 a pass over 32 bytes at
// a time.
OXV_AVX2_CLONES
void MaximumInto(std::uint8_t* to, const std::uint8_t* a, const std::uint8_t* b, int count)
{
    for (int i = 0; i < count; ++i)
        to[i] = std::max(a[i], b[i]);
}

// The same window maximum across rows for small windows: row r is the
// maximum of the k rows themselves, k - 1 passes over rows that are still in
// the cache, with no scratch picture. The lo rows above r are already
// replaced when r is reached, so their originals are kept in a ring of
// lo + 1 rows.
void SmallWindowMaximumAcrossRows(std::uint8_t* bits, std::size_t stride, int rowBytes, int rows, int k, int lo)
{
    const int ring = lo + 1;
    std::vector<std::uint8_t> kept(static_cast<std::size_t>(ring) * rowBytes);
    auto keptRow = [&](int row) { return kept.data() + static_cast<std::size_t>(row % ring) * rowBytes; };
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* out = bits + static_cast<std::size_t>(r) * stride;
        std::memcpy(keptRow(r), out, static_cast<std::size_t>(rowBytes));
        const int first = std::max(0, r - lo), last = std::min(rows - 1, r + k - lo - 1);
        auto original = [&](int row) -> const std::uint8_t* {
            return row <= r ? keptRow(row) : bits + static_cast<std::size_t>(row) * stride;
        };
        if (first == last)
            continue;  // the row alone: unchanged
        MaximumInto(out, original(first), original(first + 1), rowBytes);
        for (int row = first + 2; row <= last; ++row)
            MaximumInto(out, out, original(row), rowBytes);
    }
}

// Window maximum along one row of pixels (3 bytes apart), k pixels from
// x - lo on: `padded` holds the row with lo zero pixels before it and k - lo
// - 1 after (a zero never wins a maximum, so pixels outside are skipped).
// Windows of 1, 2, 4, ... pixels by doubling, then two overlapping windows of
// the largest power of two make k: a few passes over contiguous bytes that
// the compiler vectorises.
OXV_AVX2_CLONES
void WindowMaximumAlongRow(std::uint8_t* padded, int paddedPixels, int width, int k, std::uint8_t* out)
{
    int span = 1;
    for (; span * 2 <= k; span *= 2) {
        const int count = (paddedPixels - span) * 3;
        const int ahead = span * 3;
        for (int i = 0; i < count; ++i)
            padded[i] = std::max(padded[i], padded[i + ahead]);
    }
    const int ahead = (k - span) * 3;
    for (int i = 0; i < width * 3; ++i)
        out[i] = std::max(padded[i], padded[i + ahead]);
}

}  // namespace

bool CxImage::Dilate(int kernelSize)
{
    if (!IsValid())
        return false;
    const int k = std::max(1, kernelSize);
    if (k == 1)
        return true;
    const int lo = k / 2;
    // Across the stored rows (the offsets count stored rows, bottom-up) ...
    if (k <= 8)
        SmallWindowMaximumAcrossRows(m_bits.data(), m_stride, m_width * 3, m_height, k, lo);
    else
        WindowMaximumAcrossRows(m_bits.data(), m_stride, m_width * 3, m_height, k, lo);
    // ... then along them.
    const int paddedPixels = m_width + k - 1;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(paddedPixels) * 3);
    for (int row = 0; row < m_height; ++row) {
        std::uint8_t* p = GetBits(row);
        std::fill(padded.begin(), padded.end(), 0);
        std::memcpy(padded.data() + lo * 3, p, static_cast<std::size_t>(m_width) * 3);
        WindowMaximumAlongRow(padded.data(), paddedPixels, m_width, k, p);
    }
    return true;
}

template <typename SourceOf>
void CxImage::Remap(int newWidth, int newHeight, SourceOf sourceOf)
{
    CxImage out(newWidth, newHeight);
    if (!out.IsValid()) {
        Destroy();
        return;
    }
    const bool alpha = HasAlpha();
    if (alpha)
        out.m_alpha.resize(static_cast<std::size_t>(newWidth) * newHeight);
    // In tiles, so that a quarter turn reads its source columns from the cache.
    constexpr int kTile = 32;
    for (int ty = 0; ty < newHeight; ty += kTile) {
        for (int tx = 0; tx < newWidth; tx += kTile) {
            const int yEnd = std::min(newHeight, ty + kTile), xEnd = std::min(newWidth, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                std::uint8_t* dst = out.RowFromTop(y) + tx * 3;
                for (int x = tx; x < xEnd; ++x, dst += 3) {
                    const auto [sx, sy] = sourceOf(x, y);
                    const std::uint8_t* src = m_bits.data() + static_cast<std::size_t>(m_height - 1 - sy) * m_stride + sx * 3;
                    dst[0] = src[0];
                    dst[1] = src[1];
                    dst[2] = src[2];
                    if (alpha)
                        out.m_alpha[static_cast<std::size_t>(newHeight - 1 - y) * newWidth + x] =
                            m_alpha[static_cast<std::size_t>(m_height - 1 - sy) * m_width + sx];
                }
            }
        }
    }
    *this = std::move(out);
}

bool CxImage::Flip(bool, bool flipAlpha)
{
    if (!IsValid())
        return false;
    RawFrame rows{GetBits(0), m_width, m_height, static_cast<std::size_t>(m_stride), PixelOrder::BGR, RowOrder::BottomUp};
    FlipRows(rows);
    if (flipAlpha && HasAlpha())
        for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(m_alpha.begin() + static_cast<std::ptrdiff_t>(top) * m_width,
                             m_alpha.begin() + static_cast<std::ptrdiff_t>(top + 1) * m_width,
                             m_alpha.begin() + static_cast<std::ptrdiff_t>(bottom) * m_width);
    return true;
}

namespace {

// Writes the `width` pixels of `from` to `to` in reverse order. `from` holds
// one spare byte after its last pixel: each pixel is moved as a 32-bit word
// whose fourth byte the next store overwrites; the last one is moved alone
// so that nothing is written past the row.
void ReversePixels(const std::uint8_t* from, std::uint8_t* to, int width)
{
    if (width <= 0)
        return;
    const std::uint8_t* src = from + static_cast<std::size_t>(width - 1) * 3;
    for (int x = 0; x < width - 1; ++x, src -= 3, to += 3) {
        std::uint32_t pixel;
        std::memcpy(&pixel, src, 4);
        std::memcpy(to, &pixel, 4);
    }
    std::memcpy(to, src, 3);
}

}  // namespace

bool CxImage::Mirror(bool, bool mirrorAlpha)
{
    if (!IsValid())
        return false;
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(m_width) * 3 + 1);
    for (int row = 0; row < m_height; ++row) {
        std::uint8_t* p = GetBits(row);
        std::memcpy(copy.data(), p, static_cast<std::size_t>(m_width) * 3);
        ReversePixels(copy.data(), p, m_width);
    }
    if (mirrorAlpha && HasAlpha())
        for (int row = 0; row < m_height; ++row) {
            auto begin = m_alpha.begin() + static_cast<std::ptrdiff_t>(row) * m_width;
            std::reverse(begin, begin + m_width);
        }
    return true;
}

bool CxImage::RotateRight()
{
    if (!IsValid())
        return false;
    const int h = m_height;
    Remap(m_height, m_width, [h](int x, int y) { return std::pair{y, h - 1 - x}; });
    return true;
}

bool CxImage::RotateLeft()
{
    if (!IsValid())
        return false;
    const int w = m_width;
    Remap(m_height, m_width, [w](int x, int y) { return std::pair{w - 1 - y, x}; });
    return true;
}

bool CxImage::Rotate180()
{
    if (!IsValid())
        return false;
    // Flip and Mirror in one pass: each pair of rows trades places reversed,
    // padding bytes included (Flip moves them with their rows).
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 3;
    std::vector<std::uint8_t> top(m_stride + 1), bottom(m_stride + 1);
    for (int t = 0, b = m_height - 1; t <= b; ++t, --b) {
        std::memcpy(top.data(), GetBits(t), m_stride);
        std::memcpy(bottom.data(), GetBits(b), m_stride);
        ReversePixels(bottom.data(), GetBits(t), m_width);
        std::memcpy(GetBits(t) + rowBytes, bottom.data() + rowBytes, m_stride - rowBytes);
        if (t == b)
            break;
        ReversePixels(top.data(), GetBits(b), m_width);
        std::memcpy(GetBits(b) + rowBytes, top.data() + rowBytes, m_stride - rowBytes);
    }
    // The alpha plane has no padding: flipped and mirrored is reversed.
    std::reverse(m_alpha.begin(), m_alpha.end());
    return true;
}

bool CxImage::Resample(int newWidth, int newHeight, int)
{
    if (!IsValid() || newWidth < 1 || newHeight < 1)
        return false;
    if (newWidth == m_width && newHeight == m_height)
        return true;
    // Float scales as the nearest-pixel mode computes them; the source column
    // of every destination column is looked up once.
    const float xScale = static_cast<float>(m_width) / static_cast<float>(newWidth);
    const float yScale = static_cast<float>(m_height) / static_cast<float>(newHeight);
    std::vector<int> sourceColumn(newWidth);
    for (int x = 0; x < newWidth; ++x)
        sourceColumn[x] = std::min(m_width - 1, static_cast<int>(x * xScale));
    CxImage out(newWidth, newHeight);
    const bool alpha = HasAlpha();
    if (alpha)
        out.m_alpha.resize(static_cast<std::size_t>(newWidth) * newHeight);
    int previous = -1;
    for (int row = 0; row < newHeight; ++row) {
        const int sourceRow = std::min(m_height - 1, static_cast<int>(row * yScale));
        std::uint8_t* dst = out.GetBits(row);
        if (sourceRow == previous) {
            std::memcpy(dst, out.GetBits(row - 1), static_cast<std::size_t>(newWidth) * 3);
        } else {
            const std::uint8_t* src = GetBits(sourceRow);
            for (int x = 0; x < newWidth; ++x) {
                const std::uint8_t* s = src + sourceColumn[x] * 3;
                dst[x * 3] = s[0];
                dst[x * 3 + 1] = s[1];
                dst[x * 3 + 2] = s[2];
            }
        }
        previous = sourceRow;
        if (alpha)
            for (int x = 0; x < newWidth; ++x)
                out.m_alpha[static_cast<std::size_t>(row) * newWidth + x] =
                    m_alpha[static_cast<std::size_t>(sourceRow) * m_width + sourceColumn[x]];
    }
    *this = std::move(out);
    return true;
}

bool CxImage::Crop(int left, int top, int right, int bottom)
{
    if (!IsValid())
        return false;
    left = std::clamp(left, 0, m_width);
    right = std::clamp(right, 0, m_width);
    top = std::clamp(top, 0, m_height);
    bottom = std::clamp(bottom, 0, m_height);
    if (right <= left || bottom <= top)
        return false;
    CxImage out(right - left, bottom - top);
    for (int y = top; y < bottom; ++y)
        std::memcpy(out.RowFromTop(y - top), RowFromTop(y) + left * 3, static_cast<std::size_t>(out.m_width) * 3);
    if (HasAlpha()) {
        out.m_alpha.resize(static_cast<std::size_t>(out.m_width) * out.m_height);
        for (int y = top; y < bottom; ++y)
            std::memcpy(out.m_alpha.data() + static_cast<std::size_t>(out.m_height - 1 - (y - top)) * out.m_width,
                        m_alpha.data() + static_cast<std::size_t>(m_height - 1 - y) * m_width + left,
                        static_cast<std::size_t>(out.m_width));
    }
    *this = std::move(out);
    return true;
}

bool CxImage::ShiftRGB(int r, int g, int b)
{
    return AddToChannels(b, g, r);
}

bool CxImage::GammaRGB(float gammaR, float gammaG, float gammaB)
{
    if (gammaR <= 0 || gammaG <= 0 || gammaB <= 0)
        return false;
    auto table = [](float gamma) {
        std::array<std::uint8_t, 256> t{};
        const double inverse = 1 / static_cast<double>(gamma);
        const double scale = std::pow(255.0, inverse) / 255.0;
        for (int i = 0; i < 256; ++i)
            t[i] = Clamp255(static_cast<int>(std::pow(static_cast<double>(i), inverse) / scale));
        return t;
    };
    const auto tr = table(gammaR), tg = table(gammaG), tb = table(gammaB);
    return ApplyTables(tb.data(), tg.data(), tr.data());
}

void CxImage::MixFrom(const CxImage& src, int dx, int dy)
{
    if (!IsValid() || !src.IsValid())
        return;
    const int x0 = std::max(0, dx), x1 = std::min(m_width, dx + src.m_width);
    const int y0 = std::max(0, dy), y1 = std::min(m_height, dy + src.m_height);
    if (x1 <= x0 || y1 <= y0)
        return;
    for (int y = y0; y < y1; ++y)
        std::memcpy(RowFromTop(y) + x0 * 3, src.RowFromTop(y - dy) + (x0 - dx) * 3,
                    static_cast<std::size_t>(x1 - x0) * 3);
}

std::vector<std::uint8_t> CxImage::Encode2RGBA(bool flipY) const
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(m_width) * m_height * 4);
    std::uint8_t* o = out.data();
    for (int i = 0; i < m_height; ++i) {
        const int row = flipY ? m_height - 1 - i : i;
        const std::uint8_t* p = GetBits(row);
        for (int x = 0; x < m_width; ++x, p += 3, o += 4) {
            o[0] = p[2];
            o[1] = p[1];
            o[2] = p[0];
            o[3] = m_alpha.empty() ? 255 : m_alpha[static_cast<std::size_t>(row) * m_width + x];
        }
    }
    return out;
}
