/*
 * Tests CxImage, which holds 24-bit BGR rows stored bottom-up and padded to four bytes, with
 * optional alpha. Helpers build pictures with numbered or seeded random pixels, and a brute-force
 * dilation serves as a reference. The tests check pixel access, the colour operations against
 * their formulas, the geometric operations and pasting, and conversion to and from RGBA arrays,
 * DIBs, BMP memory, Qt images and files, plus drawing into a device context.
 */
#include "platform/CxImage.h"
#include "platform/DeviceContext.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <tuple>

namespace {

// A picture whose every pixel differs: R = 10x + 1, G = 10y + 2, B = x + y.
CxImage Numbered(int w, int h)
{
    CxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixelColor(x, y, RGB(10 * x + 1, 10 * y + 2, x + y));
    return image;
}

// The same seed gives the same picture, so the cases that use it repeat from run to run.
CxImage RandomPicture(int w, int h, unsigned seed)
{
    std::mt19937 random(seed);
    CxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixelColor(x, y, RGB(random() % 256, random() % 256, random() % 256));
    return image;
}

// At width 5 a row takes 15 bytes, padded to 16, so three rows make 48. Picture row 0 is the last
// stored row, GetBits(2), and pixel 1 starts at byte 3 in B, G, R order.
TEST(CxImage, StoresBgrRowsBottomUpPaddedToFourBytes)
{
    CxImage image(5, 3);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetEffWidth(), 16);
    EXPECT_EQ(image.GetSize(), 48u);
    EXPECT_EQ(image.GetPixelColor(4, 2), RGB(0, 0, 0));
    image.SetPixelColor(1, 0, RGB(10, 20, 30));  // top row
    const std::uint8_t* bottomRow = image.GetBits(0);
    const std::uint8_t* topRow = image.GetBits(2);
    EXPECT_EQ(topRow[3], 30);  // B
    EXPECT_EQ(topRow[4], 20);  // G
    EXPECT_EQ(topRow[5], 10);  // R
    EXPECT_EQ(bottomRow[3], 0);
    EXPECT_EQ(image.GetPixelColor(1, 0), RGB(10, 20, 30));
    // Out-of-range coordinates read as 0, and an image of zero width is invalid.
    EXPECT_EQ(image.GetPixelColor(-1, 0), 0u);
    EXPECT_FALSE(CxImage(0, 4).IsValid());
}

// Adds the brightness to every channel and clamps to 0..255: 200 - 21 = 179, while 230 + 50 = 280
// becomes 255.
TEST(CxImage, LightAddsAndClamps)
{
    struct Case { int value, brightness, want; } cases[] = {
        {100, 50, 150}, {230, 50, 255}, {30, -50, 0}, {200, -21, 179}, {0, -273, 0}, {255, 252, 255}, {3, 252, 255},
    };
    for (const auto& c : cases) {
        CxImage image(2, 2);
        image.Clear(static_cast<std::uint8_t>(c.value));
        image.Light(c.brightness, 0);
        EXPECT_EQ(image.GetPixelColor(1, 1), RGB(c.want, c.want, c.want)) << c.value << " + " << c.brightness;
    }
}

// Green 200 + 60 = 260 clamps to 255, while red and blue each move by their own amount.
TEST(CxImage, ShiftRgbShiftsEachChannelOnItsOwn)
{
    CxImage image(1, 1);
    image.SetPixelColor(0, 0, RGB(100, 200, 250));
    image.ShiftRGB(20, 60, -10);
    EXPECT_EQ(image.GetPixelColor(0, 0), RGB(120, 255, 240));
}

// Expected values follow v^(1/g) * 255 / 255^(1/g): for g = 3.5 and v = 64 that is about 171.8,
// truncated to 171. A gamma of 1 leaves blue as it is.
TEST(CxImage, GammaFollowsThePowerFormulaPerChannel)
{
    struct Case { int value, red35, green15; } cases[] = {
        {0, 0, 0}, {1, 52, 6}, {64, 171, 101}, {128, 209, 161}, {200, 237, 216}, {255, 254, 255},
    };
    for (const auto& c : cases) {
        CxImage image(1, 1);
        image.SetPixelColor(0, 0, RGB(c.value, c.value, c.value));
        image.GammaRGB(3.5f, 1.5f, 1.0f);
        EXPECT_EQ(image.GetPixelColor(0, 0), RGB(c.red35, c.green15, c.value)) << c.value;
    }
}

// The colour operations and the mirrors work on blocks of bytes or of
// pixels with a remainder: at every width each pixel must follow its formula,
// and the padding bytes stay with their rows.
TEST(CxImage, ColourOperationsAndMirrorsHoldAtEveryWidth)
{
    // The reference formula truncates toward zero before clamping, matching the per-channel gamma
    // cases above.
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    auto gamma = [&](int v, double g) {
        return clamp(static_cast<int>(std::pow(static_cast<double>(v), 1 / g) / (std::pow(255.0, 1 / g) / 255.0)));
    };
    // These widths reach every remainder of 4 and 16, plus exact multiples.
    for (const int w : {1, 2, 3, 4, 5, 7, 15, 16, 17, 21, 33, 47, 64, 70}) {
        const int h = 3;
        const CxImage original = RandomPicture(w, h, static_cast<unsigned>(w));
        auto each = [&](const CxImage& got, auto want, const char* what) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(got.GetPixelColor(x, y), want(x, y)) << what << " width " << w << " at " << x << "," << y;
        };
        auto channels = [&](int x, int y, auto r, auto g, auto b) {
            const COLORREF c = original.GetPixelColor(x, y);
            return RGB(r(GetRValue(c)), g(GetGValue(c)), b(GetBValue(c)));
        };
        for (const int brightness : {40, -70}) {
            CxImage lit = original;
            lit.Light(brightness, 0);
            const auto add = [&](int v) { return clamp(v + brightness); };
            each(lit, [&](int x, int y) { return channels(x, y, add, add, add); }, "light");
        }
        CxImage shifted = original;
        shifted.ShiftRGB(30, -20, 300);
        each(shifted, [&](int x, int y) {
            return channels(x, y, [&](int v) { return clamp(v + 30); }, [&](int v) { return clamp(v - 20); },
                            [&](int v) { return clamp(v + 255); });
        }, "shift");
        for (const auto& [gr, gg, gb] : {std::tuple{3.5, 1.5, 1.0}, std::tuple{2.2, 0.8, 1.7}}) {
            CxImage toned = original;
            toned.GammaRGB(static_cast<float>(gr), static_cast<float>(gg), static_cast<float>(gb));
            each(toned, [&](int x, int y) {
                return channels(x, y, [&](int v) { return gamma(v, static_cast<float>(gr)); },
                                [&](int v) { return gamma(v, static_cast<float>(gg)); },
                                [&](int v) { return gamma(v, static_cast<float>(gb)); });
            }, "gamma");
        }
        // Marks each stored row's padding with row + 1; width 4 has no padding, while width 5 has
        // one byte (15 of 16).
        CxImage padded = original;
        for (int row = 0; row < h; ++row)
            for (int i = w * 3; i < padded.GetEffWidth(); ++i)
                padded.GetBits(row)[i] = static_cast<std::uint8_t>(row + 1);
        CxImage mirrored = padded;
        mirrored.Mirror(false, true);
        each(mirrored, [&](int x, int y) { return original.GetPixelColor(w - 1 - x, y); }, "mirror");
        CxImage half = padded;
        half.Rotate180();
        each(half, [&](int x, int y) { return original.GetPixelColor(w - 1 - x, h - 1 - y); }, "half turn");
        for (int row = 0; row < h; ++row)
            for (int i = w * 3; i < padded.GetEffWidth(); ++i) {
                EXPECT_EQ(mirrored.GetBits(row)[i], row + 1) << "mirror keeps the padding, width " << w;
                // After the half turn, stored row r holds old row h - 1 - r, whose marker is h -
                // r: with h = 3, row 0 shows 3.
                EXPECT_EQ(half.GetBits(row)[i], h - row) << "the half turn moves it with its row, width " << w;
            }
    }
}

TEST(CxImage, NoiseStaysWithinHalfTheLevelAndVariesPerChannel)
{
    CxImage image(64, 64);
    image.Clear(128);
    // Seeding makes the grain repeatable: reseeding with 7 reproduces it exactly, while a second
    // Noise call without a new seed continues the sequence and differs.
    CxImage::SeedNoise(7);
    image.Noise(50);
    int low = 255, high = 0;
    long sum = 0;
    bool channelsDiffer = false;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const COLORREF c = image.GetPixelColor(x, y);
            for (int v : {GetRValue(c), GetGValue(c), GetBValue(c)}) {
                low = std::min(low, v);
                high = std::max(high, v);
                sum += v - 128;
            }
            channelsDiffer |= GetRValue(c) != GetGValue(c);
        }
    // 12 288 samples of 51 equally likely offsets: both ends turn up.
    EXPECT_EQ(low, 103);
    EXPECT_EQ(high, 153);
    EXPECT_LT(std::abs(sum) / (64.0 * 64 * 3), 1.0);
    EXPECT_TRUE(channelsDiffer);

    CxImage again(64, 64);
    again.Clear(128);
    CxImage::SeedNoise(7);
    again.Noise(50);
    EXPECT_TRUE(again == image) << "the same seed gives the same grain";
    again.Noise(50);
    EXPECT_FALSE(again == image);
}

// From 250 the lowest reachable value is 225; the upper side passes 255 and must clamp, since a
// wrap-around would land far below 225.
TEST(CxImage, NoiseClampsAtBothEnds)
{
    CxImage image(32, 32);
    image.Clear(250);
    image.Noise(50);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_GE(GetRValue(image.GetPixelColor(x, y)), 225);
}

// The maximum over the neighbourhood, computed the slow way in storage order.
CxImage BruteForceDilate(const CxImage& in, int k)
{
    CxImage out = in;
    const int lo = k / 2, hi = k - lo - 1;
    for (int row = 0; row < in.GetHeight(); ++row)
        for (int x = 0; x < in.GetWidth(); ++x)
            for (int c = 0; c < 3; ++c) {
                int best = 0;
                for (int dy = -lo; dy <= hi; ++dy)
                    for (int dx = -lo; dx <= hi; ++dx) {
                        const int r = row + dy, xx = x + dx;
                        if (r >= 0 && r < in.GetHeight() && xx >= 0 && xx < in.GetWidth())
                            best = std::max<int>(best, in.GetBits(r)[xx * 3 + c]);
                    }
                out.GetBits(row)[x * 3 + c] = static_cast<std::uint8_t>(best);
            }
    return out;
}

TEST(CxImage, DilateTakesTheMaximumOverTheAsymmetricNeighbourhood)
{
    for (int k : {1, 2, 3, 5, 6, 7, 11}) {
        for (auto [w, h] : {std::pair{17, 13}, std::pair{4, 3}, std::pair{1, 9}}) {
            CxImage image = RandomPicture(w, h, static_cast<unsigned>(k * 100 + w));
            const CxImage want = BruteForceDilate(image, k);
            image.Dilate(k);
            EXPECT_TRUE(image == want) << "k " << k << " size " << w << "x" << h;
        }
    }
}

TEST(CxImage, DilateSixSpreadsThreeBackAndTwoOnInStorageOrder)
{
    CxImage image(20, 20);
    image.GetBits(10)[10 * 3] = 200;  // blue of stored row 10, column 10
    image.Dilate(6);
    // A stored row r sees rows r - 3 .. r + 2, so row 10 reaches rows 8 .. 13;
    // columns alike: 8 .. 13.
    for (int row = 0; row < 20; ++row)
        for (int x = 0; x < 20; ++x) {
            const bool inside = row >= 8 && row <= 13 && x >= 8 && x <= 13;
            EXPECT_EQ(image.GetBits(row)[x * 3], inside ? 200 : 0) << row << "," << x;
        }
}

TEST(CxImage, FlipMirrorAndQuarterTurns)
{
    const CxImage original = Numbered(3, 2);
    auto at = [&](int x, int y) { return original.GetPixelColor(x, y); };

    CxImage flipped = original;
    flipped.Flip(false, true);
    EXPECT_EQ(flipped.GetPixelColor(0, 0), at(0, 1));
    EXPECT_EQ(flipped.GetPixelColor(2, 1), at(2, 0));

    CxImage mirrored = original;
    mirrored.Mirror(false, true);
    EXPECT_EQ(mirrored.GetPixelColor(0, 0), at(2, 0));
    EXPECT_EQ(mirrored.GetPixelColor(1, 1), at(1, 1));

    CxImage right = original;
    right.RotateRight();  // clockwise: the top-left corner goes to the top-right
    ASSERT_EQ(right.GetWidth(), 2);
    ASSERT_EQ(right.GetHeight(), 3);
    EXPECT_EQ(right.GetPixelColor(1, 0), at(0, 0));
    EXPECT_EQ(right.GetPixelColor(0, 0), at(0, 1));
    // The rotated picture is 2 wide and 3 high, and the old top row becomes its right column, so
    // old (2,0) lands at (1,2).
    EXPECT_EQ(right.GetPixelColor(1, 2), at(2, 0));

    CxImage left = original;
    left.RotateLeft();  // counter-clockwise: the top-left corner goes to the bottom-left
    EXPECT_EQ(left.GetPixelColor(0, 2), at(0, 0));
    EXPECT_EQ(left.GetPixelColor(0, 0), at(2, 0));
    EXPECT_EQ(left.GetPixelColor(1, 0), at(2, 1));

    CxImage half = original;
    half.Rotate180();
    EXPECT_EQ(half.GetPixelColor(0, 0), at(2, 1));
    EXPECT_EQ(half.GetPixelColor(2, 1), at(0, 0));

    CxImage full = original;
    for (int i = 0; i < 4; ++i)
        full.RotateRight();
    EXPECT_TRUE(full == original);
}

// Each target pixel copies source pixel int(x * 320 / 364) in stored row int(row * 240 / 284); for
// example x = 5 maps to int(4.39) = 4.
TEST(CxImage, ResampleTakesTheNearestPixelInStorageOrder)
{
    const CxImage original = RandomPicture(320, 240, 3);
    CxImage grown = original;
    grown.Resample(364, 284, 1);
    ASSERT_EQ(grown.GetWidth(), 364);
    ASSERT_EQ(grown.GetHeight(), 284);
    const float xs = 320.0f / 364.0f, ys = 240.0f / 284.0f;
    for (int row = 0; row < 284; row += 7)
        for (int x = 0; x < 364; x += 5) {
            const int sx = static_cast<int>(x * xs), srow = static_cast<int>(row * ys);
            ASSERT_EQ(0, std::memcmp(grown.GetBits(row) + x * 3, original.GetBits(srow) + sx * 3, 3)) << x << "," << row;
        }
    // Doubling 2x2 maps target (1,1) to source (0,0) and (3,2) to int(1.5), int(1) = (1,1). A zero
    // width returns false.
    CxImage twice = Numbered(2, 2);
    twice.Resample(4, 4, 1);
    EXPECT_EQ(twice.GetPixelColor(1, 1), Numbered(2, 2).GetPixelColor(0, 0));
    EXPECT_EQ(twice.GetPixelColor(3, 2), Numbered(2, 2).GetPixelColor(1, 1));
    EXPECT_FALSE(twice.Resample(0, 3, 1));
}

// Crop takes left, top, right and bottom, with right and bottom exclusive and top counted from the
// top, so (1,2)-(4,5) keeps 3x3 from old (1,2). Coordinates past the picture are clamped, and a
// zero width (4 to 4) returns false.
TEST(CxImage, CropCountsFromTheTopAndClamps)
{
    CxImage image = Numbered(6, 5);
    ASSERT_TRUE(image.Crop(1, 2, 4, 5));
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 3);
    EXPECT_EQ(image.GetPixelColor(0, 0), Numbered(6, 5).GetPixelColor(1, 2));
    EXPECT_EQ(image.GetPixelColor(2, 2), Numbered(6, 5).GetPixelColor(3, 4));
    CxImage clamped = Numbered(6, 5);
    ASSERT_TRUE(clamped.Crop(-3, -3, 100, 2));
    EXPECT_EQ(clamped.GetWidth(), 6);
    EXPECT_EQ(clamped.GetHeight(), 2);
    EXPECT_FALSE(clamped.Crop(4, 0, 4, 1));
}

// The patch's top-left goes to the offset and whatever falls outside is dropped: at (3,2) only a
// 2x2 corner lands, and at (-2,-2) only the patch's bottom-right pixel reaches (0,0).
TEST(CxImage, MixFromPastesAtTheTopLeftOffsetAndCutsTheRest)
{
    CxImage target(5, 4);
    CxImage patch(3, 3);
    patch.Clear(90);
    target.MixFrom(patch, 3, 2);
    EXPECT_EQ(target.GetPixelColor(2, 2), 0u);
    EXPECT_EQ(target.GetPixelColor(3, 2), RGB(90, 90, 90));
    EXPECT_EQ(target.GetPixelColor(4, 3), RGB(90, 90, 90));
    EXPECT_EQ(target.GetPixelColor(3, 1), 0u);
    target.MixFrom(patch, -2, -2);
    EXPECT_EQ(target.GetPixelColor(0, 0), RGB(90, 90, 90));
    EXPECT_EQ(target.GetPixelColor(1, 1), 0u);
}

// Four bytes per pixel in R, G, B, 255 order, starting at the bottom row unless the flip flag is
// set.
TEST(CxImage, Encode2RgbaRunsBottomUpUnlessFlipped)
{
    const CxImage image = Numbered(2, 2);
    const auto bottomUp = image.Encode2RGBA();
    const auto topDown = image.Encode2RGBA(true);
    ASSERT_EQ(bottomUp.size(), 16u);
    const COLORREF bottomLeft = image.GetPixelColor(0, 1), topLeft = image.GetPixelColor(0, 0);
    EXPECT_EQ(bottomUp[0], GetRValue(bottomLeft));
    EXPECT_EQ(bottomUp[1], GetGValue(bottomLeft));
    EXPECT_EQ(bottomUp[2], GetBValue(bottomLeft));
    EXPECT_EQ(bottomUp[3], 255);
    EXPECT_EQ(topDown[0], GetRValue(topLeft));
    EXPECT_EQ(topDown[1], GetGValue(topLeft));
}

// PNG and BMP come back bit for bit, while lossy JPEG only needs flat grey within 2. Loading goes
// by content, so a '.dll' name or an expected JPEG type still loads PNG or BMP. A JPEG asked for
// as GIF fails and leaves the image invalid, and saving as GIF is refused.
TEST(CxImage, LosslessFormatsRoundTripAndContentDecidesTheFormat)
{
    const std::string dir = testenv::MakeTempSubdir("cximage-files");
    const CxImage image = RandomPicture(31, 17, 5);
    for (int format : {CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_BMP}) {
        // A misleading name: the loader goes by the content.
        const std::string path = dir + "/picture" + std::to_string(format) + ".dll";
        ASSERT_TRUE(image.Save(path, format));
        CxImage loaded;
        ASSERT_TRUE(loaded.Load(path, CXIMAGE_FORMAT_UNKNOWN));
        EXPECT_TRUE(loaded == image) << format;
        EXPECT_TRUE(loaded.Load(path, CXIMAGE_FORMAT_JPG)) << "the content wins over the expected type";
    }
    const std::string jpeg = dir + "/picture.jpg";
    CxImage flat(40, 30);
    flat.Clear(120);
    ASSERT_TRUE(flat.Save(jpeg, CXIMAGE_FORMAT_JPG, 95));
    CxImage loaded;
    ASSERT_TRUE(loaded.Load(jpeg));
    EXPECT_NEAR(GetGValue(loaded.GetPixelColor(20, 15)), 120, 2);
    EXPECT_FALSE(loaded.Load(jpeg, CXIMAGE_FORMAT_GIF));
    EXPECT_FALSE(loaded.IsValid());
    EXPECT_FALSE(image.Save(dir + "/x.gif", CXIMAGE_FORMAT_GIF));
}

// The GIF check runs only when Qt managed to write one. Missing files and garbage content both
// fail to load, and a failed load leaves the image invalid.
TEST(CxImage, GifContentAndMissingFilesLoadNothing)
{
    const std::string dir = testenv::MakeTempSubdir("cximage-gif");
    QImage gifSource(8, 8, QImage::Format_RGB32);
    gifSource.fill(Qt::red);
    const std::string gif = dir + "/a.gif";
    const bool gifWritten = gifSource.save(QString::fromStdString(gif), "GIF");
    CxImage image(4, 4);
    if (gifWritten) {
        EXPECT_FALSE(image.Load(gif));
    }
    EXPECT_FALSE(image.Load(dir + "/missing.png"));
    EXPECT_FALSE(image.IsValid());
    std::ofstream(dir + "/junk.png") << "not a picture";
    EXPECT_FALSE(image.Load(dir + "/junk.png"));
}

// Alpha comes from an ARGB32 QImage. Colour operations keep it in place, while the mirror moves it
// from (0,0) to (3,0) and doubling to 8x4 carries it to (7,0); the PNG round trip keeps it.
TEST(CxImage, AlphaIsKeptAndMovesWithThePixels)
{
    QImage source(4, 2, QImage::Format_ARGB32);
    source.fill(qRgba(10, 20, 30, 255));
    source.setPixel(0, 0, qRgba(200, 100, 50, 64));
    CxImage image = CxImage::FromQImage(source);
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.AlphaGet(0, 0), 64);
    EXPECT_EQ(image.GetPixelColor(0, 0), RGB(200, 100, 50));
    image.Light(10);
    EXPECT_EQ(image.AlphaGet(0, 0), 64) << "colour operations leave alpha alone";
    image.Mirror(false, true);
    EXPECT_EQ(image.AlphaGet(3, 0), 64);
    EXPECT_EQ(image.AlphaGet(0, 0), 255);
    image.Resample(8, 4, 1);
    EXPECT_EQ(image.AlphaGet(7, 0), 64);

    const std::string path = testenv::MakeTempSubdir("cximage-alpha") + "/a.png";
    ASSERT_TRUE(image.Save(path, CXIMAGE_FORMAT_PNG));
    CxImage loaded;
    ASSERT_TRUE(loaded.Load(path, CXIMAGE_FORMAT_PNG));
    EXPECT_TRUE(loaded == image);
}

TEST(CxImage, WrapsInMemoryDibsAndBmpFiles)
{
    // 3 x 2 pixels, rows padded from 9 to 12 bytes.
    std::vector<std::uint8_t> bits(24, 0);
    bits[0] = 1;   // first stored row, first pixel, blue
    bits[12] = 2;  // second stored row, first pixel, blue
    // MakeFrameHeader gives a bottom-up header for 3 by 2; setting a negative biHeight makes the
    // first stored row the top.
    BITMAPINFOHEADER header = MakeFrameHeader(3, 2);
    CxImage bottomUp;
    ASSERT_TRUE(bottomUp.CreateFromDib(header, bits.data()));
    EXPECT_EQ(bottomUp.GetPixelColor(0, 1), RGB(0, 0, 1)) << "positive height: first row is the bottom";
    EXPECT_EQ(bottomUp.GetPixelColor(0, 0), RGB(0, 0, 2));
    header.biHeight = -2;
    CxImage topDown;
    ASSERT_TRUE(topDown.CreateFromDib(header, bits.data()));
    EXPECT_EQ(topDown.GetPixelColor(0, 0), RGB(0, 0, 1));

    // A hand-built BMP: 'BM', total size and pixel offset 54 in the 14-byte file header, then the
    // 40-byte info header and 24 pixel bytes. Cutting it to 60 bytes leaves too few pixel bytes.
    std::vector<std::uint8_t> file(54);
    file[0] = 'B';
    file[1] = 'M';
    const std::uint32_t size = 54 + 24, offset = 54;
    std::memcpy(&file[2], &size, 4);
    std::memcpy(&file[10], &offset, 4);
    header.biHeight = 2;
    std::memcpy(&file[14], &header, 40);
    file.insert(file.end(), bits.begin(), bits.end());
    CxImage wrapped;
    ASSERT_TRUE(wrapped.CreateFromBmpMemory(file.data(), file.size()));
    EXPECT_TRUE(wrapped == bottomUp);
    EXPECT_FALSE(wrapped.CreateFromBmpMemory(file.data(), 60)) << "truncated pixels";

    // A stride of 9 packs rows without padding, and with the flag set the first packed row is the
    // top, whose blue is 2.
    std::vector<std::uint8_t> packed(18);
    bottomUp.CopyToArray(packed.data(), 9, true);
    EXPECT_EQ(packed[0], 2);
    EXPECT_EQ(packed[9], 1);
    CxImage back;
    ASSERT_TRUE(back.CreateFromArray(packed.data(), 3, 2, 9, true));
    EXPECT_TRUE(back == bottomUp);
}

// The 2x2 picture is stretched over (2,2)-(6,6), so each source pixel covers a 2x2 block; pixels
// outside, including row and column 6, stay white.
TEST(CxImage, DrawStretchesIntoTheDeviceContext)
{
    CMemoryBitmap bitmap(8, 8, RGB(255, 255, 255));
    CxImage image = Numbered(2, 2);
    image.Draw(bitmap.DC(), {2, 2, 6, 6});
    EXPECT_EQ(bitmap.DC().GetPixel(2, 2), image.GetPixelColor(0, 0));
    EXPECT_EQ(bitmap.DC().GetPixel(3, 3), image.GetPixelColor(0, 0));
    EXPECT_EQ(bitmap.DC().GetPixel(5, 2), image.GetPixelColor(1, 0));
    EXPECT_EQ(bitmap.DC().GetPixel(5, 5), image.GetPixelColor(1, 1));
    EXPECT_EQ(bitmap.DC().GetPixel(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(bitmap.DC().GetPixel(6, 6), RGB(255, 255, 255));
}

}  // namespace
