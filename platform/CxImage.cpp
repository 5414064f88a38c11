#include "platform/CxImage.h"

#include "platform/DeviceContext.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>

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
    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    if (!AcceptedContent(reader.format()))
        return false;
    *this = FromQImage(reader.read());
    return IsValid();
}

bool CxImage::Decode(const std::uint8_t* data, std::size_t size, int format)
{
    Destroy();
    if (!AcceptedFormat(format) || data == nullptr || size == 0)
        return false;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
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
    for (int row = 0; row < m_height; ++row) {
        std::uint8_t* p = GetBits(row);
        for (int x = 0; x < m_width; ++x, p += 3) {
            p[0] = tableB[p[0]];
            p[1] = tableG[p[1]];
            p[2] = tableR[p[2]];
        }
    }
    return true;
}

bool CxImage::Light(int brightness, int contrast)
{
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

bool CxImage::Noise(int level)
{
    if (!IsValid())
        return false;
    // Offsets for every 16-bit random value: trunc((u - 0.5) * level).
    std::vector<std::int16_t> offsets(65536);
    for (int i = 0; i < 65536; ++i)
        offsets[i] = static_cast<std::int16_t>(std::trunc((i / 65535.0 - 0.5) * level));
    NoiseGenerator& random = ThreadNoise();
    for (int row = 0; row < m_height; ++row) {
        std::uint8_t* p = GetBits(row);
        const int count = m_width * 3;
        int i = 0;
        while (i < count) {
            std::uint64_t bits = random.Next();
            for (int part = 0; part < 4 && i < count; ++part, ++i, bits >>= 16)
                p[i] = Clamp255(p[i] + offsets[bits & 0xFFFF]);
        }
    }
    return true;
}

namespace {

// Running maximum over a window of k samples, with `lo` samples before the
// centre and k - lo - 1 after, samples outside the range skipped. van Herk /
// Gil-Werman: a prefix and a suffix maximum per block of k, so three
// comparisons per sample whatever k is. `at(i)` reads sample i, `put(i, v)`
// writes the result; prefix and suffix are scratch of n + k - 1 values.
template <typename Value, typename Max, typename At, typename Put>
void WindowMaximum(int n, int k, int lo, std::vector<Value>& prefix, std::vector<Value>& suffix, const Value& zero,
                   Max max, At at, Put put)
{
    const int padded = n + k - 1;
    prefix.resize(padded);
    suffix.resize(padded);
    auto sample = [&](int j) -> Value { return (j - lo >= 0 && j - lo < n) ? at(j - lo) : zero; };
    for (int j = 0; j < padded; ++j)
        prefix[j] = (j % k == 0) ? sample(j) : max(prefix[j - 1], sample(j));
    for (int j = padded - 1; j >= 0; --j)
        suffix[j] = (j % k == k - 1 || j == padded - 1) ? sample(j) : max(suffix[j + 1], sample(j));
    for (int x = 0; x < n; ++x)
        put(x, max(suffix[x], prefix[x + k - 1]));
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
    const int rowBytes = m_width * 3;

    // Along each stored row, channel by channel (samples 3 bytes apart).
    {
        std::vector<std::uint8_t> prefix, suffix;
        std::vector<std::uint8_t> line(rowBytes);
        for (int row = 0; row < m_height; ++row) {
            std::uint8_t* p = GetBits(row);
            std::memcpy(line.data(), p, rowBytes);
            for (int c = 0; c < 3; ++c) {
                WindowMaximum<std::uint8_t>(
                    m_width, k, lo, prefix, suffix, 0, [](std::uint8_t a, std::uint8_t b) { return std::max(a, b); },
                    [&](int x) { return line[x * 3 + c]; }, [&](int x, std::uint8_t v) { p[x * 3 + c] = v; });
            }
        }
    }
    // Across the stored rows, whole rows at a time so that the maxima run over
    // contiguous bytes (the window offsets count stored rows, bottom-up).
    {
        const int padded = m_height + k - 1;
        std::vector<std::uint8_t> prefix(static_cast<std::size_t>(padded) * rowBytes);
        std::vector<std::uint8_t> suffix(prefix.size());
        std::vector<std::uint8_t> zero(rowBytes, 0);
        auto sample = [&](int j) -> const std::uint8_t* {
            const int row = j - lo;
            return row >= 0 && row < m_height ? GetBits(row) : zero.data();
        };
        for (int j = 0; j < padded; ++j) {
            std::uint8_t* out = prefix.data() + static_cast<std::size_t>(j) * rowBytes;
            const std::uint8_t* s = sample(j);
            if (j % k == 0) {
                std::memcpy(out, s, rowBytes);
            } else {
                const std::uint8_t* before = out - rowBytes;
                for (int i = 0; i < rowBytes; ++i)
                    out[i] = std::max(before[i], s[i]);
            }
        }
        for (int j = padded - 1; j >= 0; --j) {
            std::uint8_t* out = suffix.data() + static_cast<std::size_t>(j) * rowBytes;
            const std::uint8_t* s = sample(j);
            if (j % k == k - 1 || j == padded - 1) {
                std::memcpy(out, s, rowBytes);
            } else {
                const std::uint8_t* after = out + rowBytes;
                for (int i = 0; i < rowBytes; ++i)
                    out[i] = std::max(after[i], s[i]);
            }
        }
        for (int row = 0; row < m_height; ++row) {
            const std::uint8_t* a = suffix.data() + static_cast<std::size_t>(row) * rowBytes;
            const std::uint8_t* b = prefix.data() + static_cast<std::size_t>(row + k - 1) * rowBytes;
            std::uint8_t* out = GetBits(row);
            for (int i = 0; i < rowBytes; ++i)
                out[i] = std::max(a[i], b[i]);
        }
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
    for (int y = 0; y < newHeight; ++y) {
        std::uint8_t* dst = out.RowFromTop(y);
        for (int x = 0; x < newWidth; ++x, dst += 3) {
            const auto [sx, sy] = sourceOf(x, y);
            const std::uint8_t* src = RowFromTop(sy) + sx * 3;
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            if (alpha)
                out.m_alpha[static_cast<std::size_t>(newHeight - 1 - y) * newWidth + x] =
                    m_alpha[static_cast<std::size_t>(m_height - 1 - sy) * m_width + sx];
        }
    }
    *this = std::move(out);
}

bool CxImage::Flip(bool, bool flipAlpha)
{
    if (!IsValid())
        return false;
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(GetBits(top), GetBits(top) + m_stride, GetBits(bottom));
    if (flipAlpha && HasAlpha())
        for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(m_alpha.begin() + static_cast<std::ptrdiff_t>(top) * m_width,
                             m_alpha.begin() + static_cast<std::ptrdiff_t>(top + 1) * m_width,
                             m_alpha.begin() + static_cast<std::ptrdiff_t>(bottom) * m_width);
    return true;
}

bool CxImage::Mirror(bool, bool mirrorAlpha)
{
    if (!IsValid())
        return false;
    for (int row = 0; row < m_height; ++row) {
        std::uint8_t* p = GetBits(row);
        for (int l = 0, r = m_width - 1; l < r; ++l, --r)
            std::swap_ranges(p + l * 3, p + l * 3 + 3, p + r * 3);
        if (mirrorAlpha && HasAlpha()) {
            auto begin = m_alpha.begin() + static_cast<std::ptrdiff_t>(row) * m_width;
            std::reverse(begin, begin + m_width);
        }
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
    Flip();
    Mirror();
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
    Remap(right - left, bottom - top, [left, top](int x, int y) { return std::pair{x + left, y + top}; });
    return true;
}

bool CxImage::ShiftRGB(int r, int g, int b)
{
    std::array<std::uint8_t, 256> tr{}, tg{}, tb{};
    for (int i = 0; i < 256; ++i) {
        tr[i] = Clamp255(i + r);
        tg[i] = Clamp255(i + g);
        tb[i] = Clamp255(i + b);
    }
    return ApplyTables(tb.data(), tg.data(), tr.data());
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
