/*
 * Decodes the best video stream of a file and hands out its pictures as packed BGR24 at the size
 * given to Open. Open builds an Impl holding the demuxer, the decoder, a look-ahead frame and the
 * output picture, and decodes the first frame into `next`. PictureAt then moves forward,
 * converting each decoded frame whose time has come into `picture`, until the look-ahead lies past
 * the asked time. Times count from the first decoded picture, so a stream that starts late still
 * begins at 0.
 */
#include "encoder/ReelcastFrameReader.h"

#include "platform/FFmpegResources.h"

#include <vector>

struct CReelcastFrameReader::Impl {
    reelcast::InputContextPtr input;
    reelcast::CodecContextPtr decoder;
    reelcast::FramePtr next;  // decoded, not shown yet
    reelcast::PacketPtr packet;
    reelcast::ScalerPtr scaler;
    AVStream* stream = nullptr;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> picture;  // the picture shown now
    bool hasPicture = false;
    bool hasNext = false;
    bool ended = false;
    double start = 0;  // seconds of the first picture

    // Presentation time in seconds in the stream's time base, for example pts 3003 at 1/30000
    // gives 0.1001 s; a frame without a timestamp counts as 0.
    double Seconds(const AVFrame* frame) const
    {
        const int64_t pts = frame->best_effort_timestamp;
        return pts == AV_NOPTS_VALUE ? 0 : double(pts) * av_q2d(stream->time_base);
    }

    // Decodes the next picture into `next`; false at the end.
    bool LoadNext()
    {
        // Runs the decoder's receive/send loop. A ready frame is returned at once; otherwise one
        // more packet of this stream is fed. Once the input ends, a null packet drains what the
        // decoder still holds, until it reports EOF and `ended` stays set.
        while (!ended) {
            const int received = avcodec_receive_frame(decoder.get(), next.get());
            if (received >= 0)
                return true;
            if (received == AVERROR_EOF) {
                ended = true;
                break;
            }
            // The decoder wants more: the next packet of the stream, or the end.
            int read = 0;
            // Packets of other streams, such as sound, are dropped unread.
            while ((read = av_read_frame(input.get(), packet.get())) >= 0 && packet->stream_index != stream->index)
                av_packet_unref(packet.get());
            if (read < 0) {
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        return false;
    }

    void Show(const AVFrame* frame)
    {
        // The cached context is reused while the frame's size and format stay the same, and
        // rebuilt when they change mid-stream.
        scaler.reset(sws_getCachedContext(scaler.release(), frame->width, frame->height,
                                          static_cast<AVPixelFormat>(frame->format), width, height, AV_PIX_FMT_BGR24,
                                          SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
        // Without a scaler, the picture keeps what it showed before and hasPicture is left as it
        // was.
        if (!scaler)
            return;
        unsigned char* rows[4] = {picture.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {3 * width, 0, 0, 0};
        sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, rows, strides);
        hasPicture = true;
    }
};

CReelcastFrameReader::CReelcastFrameReader() = default;

CReelcastFrameReader::~CReelcastFrameReader() = default;

bool CReelcastFrameReader::Open(const char* fileName, int width, int height)
{
    // Dropped first, so a failed Open leaves the reader empty and PictureAt returns null.
    m.reset();
    if (!fileName || width <= 0 || height <= 0)
        return false;
    auto impl = std::make_unique<Impl>();
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, fileName, nullptr, nullptr) < 0)
        return false;
    impl->input.reset(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return false;
    impl->stream = raw->streams[index];
    impl->decoder.reset(avcodec_alloc_context3(codec));
    if (!impl->decoder || avcodec_parameters_to_context(impl->decoder.get(), impl->stream->codecpar) < 0 ||
        avcodec_open2(impl->decoder.get(), codec, nullptr) < 0)
        return false;
    impl->next.reset(av_frame_alloc());
    impl->packet.reset(av_packet_alloc());
    if (!impl->next || !impl->packet)
        return false;
    impl->width = width;
    impl->height = height;
    // Slack after the last row: the scaler's vector code writes whole blocks,
    // past the end of a row whose bytes are not a multiple of the block.
    impl->picture.assign(static_cast<std::size_t>(width) * height * 3 + 64, 0);
    // The first picture is decoded now. Its time becomes `start`, and a file whose video yields no
    // picture fails here.
    if (!impl->LoadNext())
        return false;
    impl->hasNext = true;
    impl->start = impl->Seconds(impl->next.get());
    m = std::move(impl);
    return true;
}

const unsigned char* CReelcastFrameReader::PictureAt(double seconds)
{
    if (!m)
        return nullptr;
    // Half a millisecond of slack: times on the movie's frame grid meet the
    // video's own.
    const double at = m->start + seconds + 0.0005;
    // Converts each look-ahead frame due by `at`, and at least one while nothing is shown yet. Of
    // several frames at or before `at`, only the last stays in `picture`. At 25 fps, seconds 0.08
    // shows the frame at start + 0.08 even if its computed time lands a hair above.
    while (m->hasNext && (!m->hasPicture || m->Seconds(m->next.get()) <= at)) {
        m->Show(m->next.get());
        av_frame_unref(m->next.get());
        m->hasNext = m->LoadNext();
    }
    return m->hasPicture ? m->picture.data() : nullptr;
}
