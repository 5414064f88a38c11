#include "production/OnePassSources.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cstring>

namespace OnePass {

namespace {

int Even(int v)
{
    return v & ~1;
}

}  // namespace

bool VideoSource::Open(const std::string& path, std::string* why)
{
    AVFormatContext* raw = nullptr;
    if (const int e = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); e < 0) {
        *why = reelcast::AvErrorText(e);
        return false;
    }
    m_input.reset(raw);
    if (const int e = avformat_find_stream_info(raw, nullptr); e < 0) {
        *why = reelcast::AvErrorText(e);
        return false;
    }
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) {
        *why = "it holds no video";
        return false;
    }
    m_stream = raw->streams[index];
    // Only the picture is decoded here; the sound goes to the encoder's mix.
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (int(i) != index)
            raw->streams[i]->discard = AVDISCARD_ALL;
    m_decoder.reset(avcodec_alloc_context3(codec));
    if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), m_stream->codecpar) < 0) {
        *why = "its video decoder could not be set up";
        return false;
    }
    if (const int e = avcodec_open2(m_decoder.get(), codec, nullptr); e < 0) {
        *why = "its video decoder could not be opened: " + reelcast::AvErrorText(e);
        return false;
    }
    const AVRational sar = av_guess_sample_aspect_ratio(raw, m_stream, nullptr);
    m_sarNum = sar.num;
    m_sarDen = sar.den > 0 ? sar.den : 1;
    m_packet.reset(av_packet_alloc());
    m_shown.reset(av_frame_alloc());
    m_next.reset(av_frame_alloc());
    if (!m_packet || !m_shown || !m_next) {
        *why = "out of memory";
        return false;
    }
    if (!LoadNext()) {
        *why = "no picture could be decoded";
        return false;
    }
    m_hasNext = true;
    m_start = Seconds(m_next.get());
    return true;
}

double VideoSource::Seconds(const AVFrame* frame) const
{
    const int64_t pts = frame->best_effort_timestamp;
    return pts == AV_NOPTS_VALUE ? 0 : double(pts) * av_q2d(m_stream->time_base);
}

bool VideoSource::LoadNext()
{
    while (!m_ended) {
        const int received = avcodec_receive_frame(m_decoder.get(), m_next.get());
        if (received >= 0)
            return true;
        if (received == AVERROR_EOF) {
            m_ended = true;
            break;
        }
        int read = 0;
        while ((read = av_read_frame(m_input.get(), m_packet.get())) >= 0 &&
               m_packet->stream_index != m_stream->index)
            av_packet_unref(m_packet.get());
        if (read < 0) {
            avcodec_send_packet(m_decoder.get(), nullptr);
        } else {
            avcodec_send_packet(m_decoder.get(), m_packet.get());
            av_packet_unref(m_packet.get());
        }
    }
    return false;
}

const AVFrame* VideoSource::PictureAt(double seconds)
{
    if (!m_decoder)
        return nullptr;
    // Half a millisecond of slack: times on the movie's frame grid meet the
    // video's own.
    const double at = m_start + seconds + 0.0005;
    while (m_hasNext && (!m_hasShown || Seconds(m_next.get()) <= at)) {
        av_frame_unref(m_shown.get());
        av_frame_move_ref(m_shown.get(), m_next.get());
        m_hasShown = true;
        m_hasNext = LoadNext();
    }
    return m_hasShown ? m_shown.get() : nullptr;
}

int FrameConverter::ScalerFlags()
{
    // Bicubic with exact rounding, as the frame encoder and modifier chose:
    // the scaler's direct path between yuv420p and B, G, R is faster but off
    // by a level or two in colour (a flat picture came out at 40 dB against
    // its own colours instead of 47). Only painted frames and pictures pay
    // for it; the frames nobody paints are not converted at all.
    return SWS_BICUBIC | SWS_ACCURATE_RND;
}

int FrameConverter::ToBgrScalerFlags(bool resized)
{
    // Towards B, G, R the scaler's table-driven path ignores exact rounding
    // and sits up to two levels off in green and blue; with full chroma
    // interpolation it takes the exact one. At the same size each chroma
    // sample is spread over its own 2 x 2 pixels: a painted frame's way back
    // to yuv420p then finds the chroma it started from (round trip of a
    // test picture: Y 52.4, U 47.7, V 46.5 dB, against 48.8, 41.2, 38.0 with
    // bicubic), and it is the cheapest.
    const int filter = resized ? SWS_BICUBIC : SWS_POINT;
    return filter | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;
}

FitRect FrameConverter::Fit(const AVFrame* picture, int sarNum, int sarDen) const
{
    FitRect r = FitSource(picture->width, picture->height, sarNum, sarDen, m_layout.width, m_layout.height);
    // yuv420p places chroma on pairs of pixels.
    r.x = Even(r.x);
    r.y = Even(r.y);
    r.width = std::min(std::max(2, Even(r.width)), m_layout.width - r.x);
    r.height = std::min(std::max(2, Even(r.height)), m_layout.height - r.y);
    return r;
}

void FrameConverter::Black(uint8_t* yuv) const
{
    const std::size_t luma = std::size_t(m_layout.width) * m_layout.height;
    std::memset(yuv, 16, luma);
    std::memset(yuv + luma, 128, luma / 2);
}

bool FrameConverter::ToYuv(const AVFrame* picture, int sarNum, int sarDen, uint8_t* yuv)
{
    const int w = m_layout.width;
    const int h = m_layout.height;
    const std::size_t luma = std::size_t(w) * h;
    const FitRect r = Fit(picture, sarNum, sarDen);
    if (picture->format == AV_PIX_FMT_YUV420P && picture->width == w && picture->height == h && r.width == w &&
        r.height == h) {
        // Nothing paints this frame and it has the movie's size: the
        // decoder's own planes go to the encoder.
        av_image_copy_plane(yuv, w, picture->data[0], picture->linesize[0], w, h);
        av_image_copy_plane(yuv + luma, w / 2, picture->data[1], picture->linesize[1], w / 2, h / 2);
        av_image_copy_plane(yuv + luma + luma / 4, w / 2, picture->data[2], picture->linesize[2], w / 2, h / 2);
        return true;
    }
    if (r.width != w || r.height != h)
        Black(yuv);
    m_toYuv.reset(sws_getCachedContext(m_toYuv.release(), picture->width, picture->height,
                                       AVPixelFormat(picture->format), r.width, r.height, AV_PIX_FMT_YUV420P,
                                       ScalerFlags(), nullptr, nullptr, nullptr));
    if (!m_toYuv)
        return false;
    uint8_t* planes[4] = {yuv + std::size_t(r.y) * w + r.x,
                          yuv + luma + std::size_t(r.y / 2) * (w / 2) + r.x / 2,
                          yuv + luma + luma / 4 + std::size_t(r.y / 2) * (w / 2) + r.x / 2, nullptr};
    const int strides[4] = {w, w / 2, w / 2, 0};
    sws_scale(m_toYuv.get(), picture->data, picture->linesize, 0, picture->height, planes, strides);
    return true;
}

bool FrameConverter::ToBgr(const AVFrame* picture, int sarNum, int sarDen, uint8_t* bgr)
{
    const int w = m_layout.width;
    const int h = m_layout.height;
    const FitRect r = Fit(picture, sarNum, sarDen);
    if (r.width != w || r.height != h)
        std::memset(bgr, 0, std::size_t(w) * h * 3);
    m_toBgr.reset(sws_getCachedContext(m_toBgr.release(), picture->width, picture->height,
                                       AVPixelFormat(picture->format), r.width, r.height, AV_PIX_FMT_BGR24,
                                       ToBgrScalerFlags(r.width != picture->width || r.height != picture->height), nullptr, nullptr, nullptr));
    if (!m_toBgr)
        return false;
    uint8_t* planes[4] = {bgr + (std::size_t(r.y) * w + r.x) * 3, nullptr, nullptr, nullptr};
    const int strides[4] = {3 * w, 0, 0, 0};
    sws_scale(m_toBgr.get(), picture->data, picture->linesize, 0, picture->height, planes, strides);
    return true;
}

bool FrameConverter::BgrToYuv(const uint8_t* bgr, uint8_t* yuv)
{
    const int w = m_layout.width;
    const int h = m_layout.height;
    const std::size_t luma = std::size_t(w) * h;
    m_bgrToYuv.reset(sws_getCachedContext(m_bgrToYuv.release(), w, h, AV_PIX_FMT_BGR24, w, h, AV_PIX_FMT_YUV420P,
                                          ScalerFlags(), nullptr, nullptr, nullptr));
    if (!m_bgrToYuv)
        return false;
    const uint8_t* source[4] = {bgr, nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {3 * w, 0, 0, 0};
    uint8_t* planes[4] = {yuv, yuv + luma, yuv + luma + luma / 4, nullptr};
    const int strides[4] = {w, w / 2, w / 2, 0};
    sws_scale(m_bgrToYuv.get(), source, sourceStrides, 0, h, planes, strides);
    return true;
}

}  // namespace OnePass
