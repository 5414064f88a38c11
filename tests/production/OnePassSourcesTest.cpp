// The conversions of the one-pass production: a frame nothing paints reaches
// the encoder untouched, a painted one loses little on its way through
// B, G, R, and a picture of another shape is fitted with black bars.
#include "production/OnePassSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

using namespace OnePass;

namespace {

// A yuv420p picture with a different value in every pixel of every plane.
reelcast::FramePtr Pattern(int width, int height)
{
    reelcast::FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = uint8_t(16 + (x * 3 + y * 5) % 220);
    for (int p = 1; p <= 2; ++p)
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x)
                frame->data[p][y * frame->linesize[p] + x] = uint8_t(64 + (x * (p + 1) + y * 2) % 128);
    return frame;
}

double Psnr(const uint8_t* a, const uint8_t* b, size_t n)
{
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(n) / sum);
}

std::vector<uint8_t> Planes(const AVFrame* f)
{
    std::vector<uint8_t> out;
    for (int p = 0; p < 3; ++p) {
        const int w = p ? f->width / 2 : f->width;
        const int h = p ? f->height / 2 : f->height;
        for (int y = 0; y < h; ++y)
            out.insert(out.end(), f->data[p] + y * f->linesize[p], f->data[p] + y * f->linesize[p] + w);
    }
    return out;
}

TEST(OnePassConversion, AFrameNobodyPaintsReachesTheEncoderAsTheDecoderGaveIt)
{
    const auto source = Pattern(64, 48);
    FrameConverter converter({64, 48});
    std::vector<uint8_t> yuv(YuvLayout{64, 48}.Bytes());
    ASSERT_TRUE(converter.ToYuv(source.get(), 1, 1, yuv.data()));
    EXPECT_EQ(yuv, Planes(source.get()));
}

TEST(OnePassConversion, APaintedFramesRoundTripThroughBgrKeepsEveryPlaneAbove42dB)
{
    // A picture of colours a camera gives (made from B, G, R, so inside the
    // colours both sides can hold), smooth as most pictures are.
    FrameConverter converter({64, 48});
    std::vector<uint8_t> gradient(64 * 48 * 3);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &gradient[(size_t(y) * 64 + x) * 3];
            p[0] = uint8_t(40 + x * 2);
            p[1] = uint8_t(30 + y * 3 + x);
            p[2] = uint8_t(200 - x - y);
        }
    const auto source = Pattern(64, 48);
    ASSERT_TRUE(converter.BgrToYuv(gradient.data(), source->data[0]));  // packed planes, as the encoder takes them
    std::vector<uint8_t> original(source->data[0], source->data[0] + YuvLayout{64, 48}.Bytes());
    reelcast::FramePtr decoded(av_frame_alloc());
    decoded->format = AV_PIX_FMT_YUV420P;
    decoded->width = 64;
    decoded->height = 48;
    decoded->data[0] = original.data();
    decoded->data[1] = original.data() + 64 * 48;
    decoded->data[2] = original.data() + 64 * 48 * 5 / 4;
    decoded->linesize[0] = 64;
    decoded->linesize[1] = decoded->linesize[2] = 32;

    std::vector<uint8_t> bgr(64 * 48 * 3), yuv(YuvLayout{64, 48}.Bytes());
    ASSERT_TRUE(converter.ToBgr(decoded.get(), 1, 1, bgr.data()));
    ASSERT_TRUE(converter.BgrToYuv(bgr.data(), yuv.data()));
    const size_t luma = 64 * 48;
    EXPECT_GT(Psnr(yuv.data(), original.data(), luma), 42.0);
    EXPECT_GT(Psnr(yuv.data() + luma, original.data() + luma, luma / 4), 42.0);
    EXPECT_GT(Psnr(yuv.data() + luma * 5 / 4, original.data() + luma * 5 / 4, luma / 4), 42.0);
    for (auto& d : decoded->data)
        d = nullptr;  // the planes belong to `original`
}

// B, G, R of a studio-range BT.601 colour, rounded: what an exact
// conversion gives.
std::array<int, 3> ExactBgr(int y, int u, int v)
{
    const double l = 1.164383 * (y - 16);
    const auto level = [](double x) { return std::clamp(int(std::lround(x)), 0, 255); };
    return {level(l + 2.017232 * (u - 128)), level(l - 0.391762 * (u - 128) - 0.812968 * (v - 128)),
            level(l + 1.596027 * (v - 128))};
}

TEST(OnePassConversion, FlatColoursCrossBetweenYuvAndBgrWithinALevel)
{
    // The colours of a picture under a hue cycle and of a plain picture: a
    // conversion a level or two off shows as a whole frame of wrong colour.
    struct Colour {
        int y, u, v;
    };
    for (const Colour c : {Colour{116, 169, 80}, Colour{91, 184, 117}, Colour{150, 100, 150}, Colour{40, 140, 110}}) {
        reelcast::FramePtr frame(av_frame_alloc());
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = 64;
        frame->height = 48;
        ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < (p ? 24 : 48); ++y)
                std::memset(frame->data[p] + y * frame->linesize[p], p == 0 ? c.y : p == 1 ? c.u : c.v, p ? 32 : 64);
        FrameConverter converter({64, 48});
        std::vector<uint8_t> bgr(64 * 48 * 3);
        ASSERT_TRUE(converter.ToBgr(frame.get(), 1, 1, bgr.data()));
        const std::array<int, 3> exact = ExactBgr(c.y, c.u, c.v);
        const uint8_t* middle = &bgr[(24 * 64 + 32) * 3];
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(middle[i], exact[size_t(i)], 1) << "channel " << i << " of " << c.y << "," << c.u << "," << c.v;

        // And back: the same Y, U, V within a level.
        std::vector<uint8_t> yuv(YuvLayout{64, 48}.Bytes());
        ASSERT_TRUE(converter.BgrToYuv(bgr.data(), yuv.data()));
        EXPECT_NEAR(yuv[24 * 64 + 32], c.y, 1);
        EXPECT_NEAR(yuv[64 * 48 + 12 * 32 + 16], c.u, 1);
        EXPECT_NEAR(yuv[64 * 48 * 5 / 4 + 12 * 32 + 16], c.v, 1);
    }
}

TEST(OnePassConversion, APictureOfAnotherShapeIsFittedBetweenBlackBars)
{
    // 4:3 into 16:9: bars left and right.
    const auto source = Pattern(64, 48);
    FrameConverter converter({128, 72});
    std::vector<uint8_t> yuv(YuvLayout{128, 72}.Bytes());
    ASSERT_TRUE(converter.ToYuv(source.get(), 1, 1, yuv.data()));
    for (int y = 0; y < 72; ++y) {
        EXPECT_EQ(yuv[size_t(y) * 128 + 2], 16) << "row " << y;
        EXPECT_EQ(yuv[size_t(y) * 128 + 125], 16) << "row " << y;
    }
    long middle = 0;
    for (int x = 40; x < 88; ++x)
        middle += yuv[36 * 128 + x] != 16;
    EXPECT_GT(middle, 40);
    std::vector<uint8_t> bgr(128 * 72 * 3, 255);
    ASSERT_TRUE(converter.ToBgr(source.get(), 1, 1, bgr.data()));
    EXPECT_EQ(bgr[(36 * 128 + 1) * 3], 0);
    EXPECT_EQ(bgr[(36 * 128 + 126) * 3 + 2], 0);
}

}  // namespace
