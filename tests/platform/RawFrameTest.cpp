/*
 * Checks that RawFrame copies and flips keep a picture intact across pixel orders, row orders and
 * row strides, and across transfers to and from QImage. Picture writes one known 2 × 3 picture
 * into any requested layout. Each result is therefore compared byte for byte with the same picture
 * written directly in the target layout.
 */
#include "platform/RawFrame.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A 2 x 3 picture: pixel (x, y) is R = 10 x + y, G = 100 + y, B = 200 + x.
std::vector<uint8_t> Picture(PixelOrder pixels, RowOrder rows, std::size_t stride)
{
    // Padding bytes are filled with 0xEE. A stride of 8 leaves 2 such bytes after each row's 6
    // picture bytes.
    std::vector<uint8_t> bytes(stride * 3, 0xEE);
    // Row(y) gives picture row y whatever the stored row order, so one loop writes both orders.
    const RawFrame frame{bytes.data(), 2, 3, stride, pixels, rows};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = frame.Row(y) + 3 * x;
            // For example, pixel (1, 2) gets R = 12, G = 102 and B = 201.
            const uint8_t r = uint8_t(10 * x + y), g = uint8_t(100 + y), b = uint8_t(200 + x);
            // BGR stores the same three values with the first and last bytes swapped.
            p[0] = pixels == PixelOrder::RGB ? r : b;
            p[1] = g;
            p[2] = pixels == PixelOrder::RGB ? b : r;
        }
    return bytes;
}

// Source layout (pixel order, row order, stride) and target layout. The target is always packed.
struct OrderCase {
    PixelOrder fromPixels;
    RowOrder fromRows;
    std::size_t fromStride;
    PixelOrder toPixels;
    RowOrder toRows;
};

class RawFrameCopy : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RawFrameCopy, KeepsThePictureWhateverTheOrders)
{
    const OrderCase& c = GetParam();
    std::vector<uint8_t> from = Picture(c.fromPixels, c.fromRows, c.fromStride);
    // 2 pixels × 3 bytes = 6 bytes per row, times 3 rows.
    std::vector<uint8_t> to(6 * 3);
    ASSERT_TRUE(CopyPicture({from.data(), 2, 3, c.fromStride, c.fromPixels, c.fromRows},
                            RawFrame::Packed(to.data(), 2, 3, c.toPixels, c.toRows)));
    EXPECT_EQ(to, Picture(c.toPixels, c.toRows, 6));
}

// Two source layouts have padded rows (stride 8), two change the row order, and the last copies
// between identical layouts.
INSTANTIATE_TEST_SUITE_P(
    Orders, RawFrameCopy,
    ::testing::Values(OrderCase{PixelOrder::RGB, RowOrder::TopDown, 6, PixelOrder::BGR, RowOrder::BottomUp},
                      OrderCase{PixelOrder::BGR, RowOrder::BottomUp, 8, PixelOrder::RGB, RowOrder::BottomUp},
                      OrderCase{PixelOrder::RGB, RowOrder::TopDown, 8, PixelOrder::BGR, RowOrder::TopDown},
                      OrderCase{PixelOrder::BGR, RowOrder::TopDown, 6, PixelOrder::BGR, RowOrder::TopDown}));

TEST(RawFrame, FlippingTurnsTheRowsAndTheOrderTogether)
{
    std::vector<uint8_t> bytes = Picture(PixelOrder::BGR, RowOrder::TopDown, 6);
    RawFrame frame = RawFrame::Packed(bytes.data(), 2, 3, PixelOrder::BGR, RowOrder::TopDown);
    // FlipRows reverses the stored rows and switches the row order it records, so the frame still
    // describes the same picture.
    FlipRows(frame);
    EXPECT_EQ(frame.rows, RowOrder::BottomUp);
    // The same picture, stored the other way up.
    EXPECT_EQ(bytes, Picture(PixelOrder::BGR, RowOrder::BottomUp, 6));
    std::vector<uint8_t> small(3);
    // A 1 × 1 destination does not match the 2 × 3 source, and the copy is refused.
    EXPECT_FALSE(CopyPicture(frame, RawFrame::Packed(small.data(), 1, 1, PixelOrder::BGR, RowOrder::TopDown)));
}

TEST(RawFrame, FlippingMovesEachRowsPaddingWithIt)
{
    // Two rows of one pixel, each padded to 4 bytes.
    std::vector<uint8_t> bytes{1, 2, 3, 0xA1, 4, 5, 6, 0xB2};
    // The stride is 4 for 3 bytes per pixel. Whole 4-byte rows are swapped, padding bytes 0xA1 and
    // 0xB2 included.
    RawFrame frame{bytes.data(), 1, 2, 4, PixelOrder::BGR, RowOrder::BottomUp};
    FlipRows(frame);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{4, 5, 6, 0xB2, 1, 2, 3, 0xA1}));
}

TEST(RawFrame, QtPicturesRoundTripInEitherOrder)
{
    for (const auto& [pixels, rows] : {std::pair{PixelOrder::BGR, RowOrder::BottomUp},
                                       std::pair{PixelOrder::RGB, RowOrder::TopDown}}) {
        const std::vector<uint8_t> original = Picture(pixels, rows, 6);
        std::vector<uint8_t> bytes = original;
        const RawFrame frame = RawFrame::Packed(bytes.data(), 2, 3, pixels, rows);
        QImage image(2, 3, QImage::Format_RGB32);
        ASSERT_TRUE(CopyPicture(frame, image));
        // Pixel (x, y) is R = 10 x + y, G = 100 + y, B = 200 + x, opaque.
        EXPECT_EQ(image.pixel(1, 2), qRgb(12, 102, 201));
        EXPECT_EQ(image.pixel(0, 0), qRgb(0, 100, 200));
        // Zeroing the bytes makes the copy back prove that it writes every byte.
        std::fill(bytes.begin(), bytes.end(), 0);
        ASSERT_TRUE(CopyPicture(image, frame));
        EXPECT_EQ(bytes, original);
    }
    QImage wrongSize(3, 3, QImage::Format_RGB32), wrongFormat(2, 3, QImage::Format_ARGB32);
    std::vector<uint8_t> bytes(18);
    const RawFrame frame = RawFrame::Packed(bytes.data(), 2, 3, PixelOrder::BGR, RowOrder::TopDown);
    // A QImage whose size differs, or whose format is ARGB32 instead of RGB32, is refused in
    // either direction.
    EXPECT_FALSE(CopyPicture(frame, wrongSize));
    EXPECT_FALSE(CopyPicture(frame, wrongFormat));
    EXPECT_FALSE(CopyPicture(wrongSize, frame));
}

}  // namespace
