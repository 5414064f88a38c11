#pragma once
// The pictures of a one-pass production: video clips decoded in the program
// (each once, front to back), and the conversions between the decoder's
// pictures, the renderers' B, G, R frames and the encoder's yuv420p frames.
#include "encoder/FFmpegResources.h"
#include "render/FrameFit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OnePass {

// A video file's pictures in order, by time from its first picture.
class VideoSource {
public:
    // False with the reason when the file has no video to decode.
    bool Open(const std::string& path, std::string* why);
    // The picture shown `seconds` after the first one: the last at or before
    // that time (the last of all after the end). Forward only. Null when
    // nothing could be decoded.
    const AVFrame* PictureAt(double seconds);
    int SarNum() const { return m_sarNum; }
    int SarDen() const { return m_sarDen; }

private:
    bool LoadNext();
    double Seconds(const AVFrame* frame) const;

    reelcast::InputContextPtr m_input;
    reelcast::CodecContextPtr m_decoder;
    reelcast::PacketPtr m_packet;
    reelcast::FramePtr m_shown;
    reelcast::FramePtr m_next;
    AVStream* m_stream = nullptr;
    bool m_hasShown = false;
    bool m_hasNext = false;
    bool m_ended = false;
    double m_start = 0;
    int m_sarNum = 0;
    int m_sarDen = 1;
};

// A yuv420p frame as the encoder takes it: the three planes one after the
// other, without padding. Width and height are even.
struct YuvLayout {
    int width = 0;
    int height = 0;
    std::size_t Bytes() const { return std::size_t(width) * height * 3 / 2; }
};

// Conversions at the movie's size. Decoded pictures of another size or
// shape are fitted into the frame (FitSource) with black bars.
class FrameConverter {
public:
    explicit FrameConverter(YuvLayout layout) : m_layout(layout) {}
    // The decoded picture into a yuv420p frame. A yuv420p picture of the
    // frame's size with square pixels is copied as it is.
    bool ToYuv(const AVFrame* picture, int sarNum, int sarDen, uint8_t* yuv);
    // The decoded picture into a B, G, R top-down frame, for painting.
    bool ToBgr(const AVFrame* picture, int sarNum, int sarDen, uint8_t* bgr);
    // A painted B, G, R top-down frame into a yuv420p frame.
    bool BgrToYuv(const uint8_t* bgr, uint8_t* yuv);
    // A black yuv420p frame.
    void Black(uint8_t* yuv) const;

    // The scaler settings of the conversions to and from B, G, R.
    static int ScalerFlags();
    static int ToBgrScalerFlags(bool resized);

private:
    FitRect Fit(const AVFrame* picture, int sarNum, int sarDen) const;

    YuvLayout m_layout;
    reelcast::ScalerPtr m_toYuv;
    reelcast::ScalerPtr m_toBgr;
    reelcast::ScalerPtr m_bgrToYuv;
};

}  // namespace OnePass
