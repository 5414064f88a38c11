#pragma once
// The picture the effect renderer, the players and production work on: 24 bits
// per pixel, channels B, G, R, rows stored bottom-up and padded to 4 bytes, as a
// device-independent bitmap. A picture loaded from a file with transparency
// also keeps an alpha plane; the colour operations leave it alone, the
// geometric ones move it with the pixels.
//
// Coordinates of GetPixelColor, SetPixelColor, Crop and MixFrom count rows
// from the top, as on the screen; GetBits(row) counts stored rows from the
// bottom, as the bitmap lies in memory.
#include "platform/WinTypes.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDC;

enum CxImageFormat : int {
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_GIF = 2,
    CXIMAGE_FORMAT_JPG = 3,
    CXIMAGE_FORMAT_PNG = 4,
};

class CxImage {
public:
    CxImage() = default;
    // A black picture of the given size (nothing when either side is < 1).
    CxImage(int width, int height);

    bool Create(int width, int height);
    void Destroy();
    bool IsValid() const { return m_width > 0 && m_height > 0; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Bytes per stored row, padding included.
    int GetEffWidth() const { return m_stride; }
    std::size_t GetSize() const { return m_bits.size(); }
    // Stored row `row` (0 = the bottom row of the picture).
    std::uint8_t* GetBits(int row = 0) { return m_bits.data() + static_cast<std::size_t>(row) * m_stride; }
    const std::uint8_t* GetBits(int row = 0) const { return m_bits.data() + static_cast<std::size_t>(row) * m_stride; }
    // Row y counted from the top.
    std::uint8_t* RowFromTop(int y) { return GetBits(m_height - 1 - y); }
    const std::uint8_t* RowFromTop(int y) const { return GetBits(m_height - 1 - y); }

    bool HasAlpha() const { return !m_alpha.empty(); }
    // Alpha of the pixel (x, y from the top); 255 when there is no alpha plane.
    std::uint8_t AlphaGet(int x, int y) const;
    void AlphaDelete() { m_alpha.clear(); }

    // Reads a picture file; the format is decided by the content (JPEG, PNG,
    // BMP). `format` names what the caller expects: GIF and any value other
    // than UNKNOWN, BMP, JPG and PNG load nothing. On failure the picture is
    // left empty.
    bool Load(const std::string& path, int format = CXIMAGE_FORMAT_UNKNOWN);
    // The same from a file held in memory.
    bool Decode(const std::uint8_t* data, std::size_t size, int format = CXIMAGE_FORMAT_UNKNOWN);
    // Writes JPEG (quality 1..100), PNG or BMP. False for other formats or on failure.
    bool Save(const std::string& path, int format, int quality = 90) const;

    // Wraps an in-memory 24-bit DIB: the header says the size; a positive
    // biHeight means rows bottom-up, negative top-down; rows padded to 4 bytes.
    bool CreateFromDib(const BITMAPINFOHEADER& header, const std::uint8_t* bits);
    // Wraps an in-memory BMP file (14-byte file header, then the DIB).
    bool CreateFromBmpMemory(const std::uint8_t* data, std::size_t size);
    // Copies packed B, G, R rows of `bytesPerLine` bytes, given top-down or bottom-up.
    bool CreateFromArray(const std::uint8_t* bits, int width, int height, int bytesPerLine, bool topDown);
    // Copies the picture out as packed B, G, R rows of `bytesPerLine` bytes.
    void CopyToArray(std::uint8_t* bits, int bytesPerLine, bool topDown) const;

    static CxImage FromQImage(const QImage& image);
    // A top-down Format_RGB32 copy (alpha dropped).
    QImage ToQImage() const;
    // Draws the picture stretched into r of dc (nearest pixel, through dc's clip).
    void Draw(CDC& dc, const RECT& r) const;

    // Sets every byte of every pixel to `value` (0: black).
    void Clear(std::uint8_t value = 0);
    // x, y from the top-left; out-of-range reads give 0 and writes do nothing.
    COLORREF GetPixelColor(int x, int y) const;
    void SetPixelColor(int x, int y, COLORREF color);

    // Every R, G, B value v becomes clamp(v + brightness). Contrast is not used
    // by the program and must be 0.
    bool Light(int brightness, int contrast = 0);
    // Every channel of every pixel gets its own random offset, uniform over the
    // whole numbers -(level div 2) .. +(level div 2), clamped. New grain on
    // every call; the generator is per thread (SeedNoise makes it repeatable).
    bool Noise(int level);
    static void SeedNoise(std::uint64_t seed);
    // Every channel becomes the maximum over the k x k neighbourhood with
    // offsets -(k div 2) .. k - (k div 2) - 1 (rows counted in storage order);
    // pixels outside are skipped. Separable: across rows the cost does not
    // depend on k, along rows it takes log2(k) + 1 passes over the bytes.
    bool Dilate(int kernelSize = 3);
    bool Flip(bool flipSelection = false, bool flipAlpha = true);
    bool Mirror(bool mirrorSelection = false, bool mirrorAlpha = true);
    bool RotateRight();  // a quarter turn clockwise: the result is H x W
    bool RotateLeft();   // a quarter turn counter-clockwise
    bool Rotate180();
    // Mode 1, nearest pixel: destination (x, y) takes source
    // (trunc(x * (float)W / newW), trunc(y * (float)H / newH)), rows counted
    // in storage order. Other modes are not used by the program and behave as 1.
    bool Resample(int newWidth, int newHeight, int mode = 1);
    // Keeps left..right-1 x top..bottom-1 (from the top), clamped to the picture.
    bool Crop(int left, int top, int right, int bottom);
    bool ShiftRGB(int r, int g, int b);
    // v -> trunc(v^(1/gamma) / (255^(1/gamma) / 255)), clamped, per channel.
    bool GammaRGB(float gammaR, float gammaG, float gammaB);
    // Pastes src with its top-left corner at (dx, dy); what falls outside is cut.
    void MixFrom(const CxImage& src, int dx, int dy);
    // R, G, B, A bytes per pixel, rows bottom-up (top-down with flipY); alpha
    // 255 where the picture has none.
    std::vector<std::uint8_t> Encode2RGBA(bool flipY = false) const;

    friend bool operator==(const CxImage& a, const CxImage& b)
    {
        return a.m_width == b.m_width && a.m_height == b.m_height && a.m_bits == b.m_bits && a.m_alpha == b.m_alpha;
    }

private:
    static int StrideFor(int width) { return (width * 3 + 3) & ~3; }
    // Moves the pixels (and the alpha plane) through a mapping from destination
    // (x, y top-down) to source coordinates, for the geometric operations.
    template <typename SourceOf>
    void Remap(int newWidth, int newHeight, SourceOf sourceOf);
    bool AddToChannels(int b, int g, int r);
    bool ApplyTables(const std::uint8_t* tableB, const std::uint8_t* tableG, const std::uint8_t* tableR);

    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::vector<std::uint8_t> m_bits;   // B, G, R, bottom-up, padded rows
    std::vector<std::uint8_t> m_alpha;  // width x height, bottom-up; empty when none
};
