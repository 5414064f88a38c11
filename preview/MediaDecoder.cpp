#include "preview/MediaDecoder.h"

#include "platform/FFmpegResources.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct ResamplerDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;

// The first stream of `type`; for video, cover pictures (a still attached to
// a sound file) do not count.
int FindStream(AVFormatContext* format, AVMediaType type)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type != type)
            continue;
        if (type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        return static_cast<int>(i);
    }
    return -1;
}

reelcast::InputContextPtr OpenInput(const std::string& path)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return {};
    reelcast::InputContextPtr format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};
    return format;
}

reelcast::CodecContextPtr OpenDecoder(AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return {};
    reelcast::CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return {};
    context->pkt_timebase = stream->time_base;
    // Two threads at most: the machine is shared with the interface and the
    // other players. Under ThreadSanitizer one: the library's own threads
    // hand frames over through atomics the sanitizer cannot see.
#if defined(__SANITIZE_THREAD__)
    context->thread_count = 1;
#else
    context->thread_count = 2;
#endif
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return {};
    return context;
}

}  // namespace

struct CMediaDecoder::Impl {
    reelcast::InputContextPtr format;
    reelcast::CodecContextPtr video;
    reelcast::CodecContextPtr audio;
    int videoIndex = -1;
    int audioIndex = -1;
    reelcast::PacketPtr packet{av_packet_alloc()};
    reelcast::FramePtr frame{av_frame_alloc()};     // what the decoders give, before it is sorted
    reelcast::FramePtr picture{av_frame_alloc()};   // the last picture Next gave
    reelcast::FramePtr previous{av_frame_alloc()};  // the one before it
    // Skipping on the way to a target: the latest packet time at or before
    // it read so far, and the latest such time any skipped packet gave way
    // to (a target before that may have lost its frame; reset by a seek).
    static constexpr double kNone = -std::numeric_limits<double>::infinity();
    double skipTarget = -1;
    double skipSeen = kNone;
    double skipFloor = kNone;
    // The decoding time of the last video packet read (none since a seek:
    // AV_NOPTS_VALUE), and how far a key frame's showing time lay after its
    // decoding time (the index holds the one, a target is the other).
    std::int64_t readDts = AV_NOPTS_VALUE;
    std::int64_t keyDelay = 0;
    SwsContext* scaler = nullptr;  // sws_getCachedContext reuses it
    // The scaler's top-down picture. Its vector code writes whole blocks, past
    // the end of a row whose bytes are not a multiple of the block (a 360 pixel
    // wide phone video), so the rows are padded and so is the end.
    std::vector<std::uint8_t> scaled;
    int scaledStride = 0;
    ResamplerPtr resampler;
    AVChannelLayout resamplerInLayout{};
    int resamplerInFormat = -1;
    int resamplerInRate = 0;
    int width = 0;
    int height = 0;
    double startSeconds = 0;
    double duration = 0;
    double framePeriod = 0;
    bool endOfFile = false;
    bool videoDrained = true;
    bool audioDrained = true;
    double nextAudioSeconds = 0;

    ~Impl()
    {
        sws_freeContext(scaler);
        av_channel_layout_uninit(&resamplerInLayout);
    }

    double Seconds(std::int64_t timestamp, AVRational base) const
    {
        return timestamp * av_q2d(base) - startSeconds;
    }
};

CMediaDecoder::CMediaDecoder() = default;
CMediaDecoder::~CMediaDecoder() = default;

bool CMediaDecoder::Open(const std::string& path, int sampleRate, int channels)
{
    Close();
    m_sampleRate = sampleRate;
    m_channels = channels;
    auto impl = std::make_unique<Impl>();
    if (!impl->packet || !impl->frame || !impl->picture || !impl->previous)
        return false;
    impl->format = OpenInput(path);
    if (!impl->format)
        return false;
    AVFormatContext* format = impl->format.get();
    impl->videoIndex = FindStream(format, AVMEDIA_TYPE_VIDEO);
    impl->audioIndex = FindStream(format, AVMEDIA_TYPE_AUDIO);
    if (impl->videoIndex >= 0) {
        AVStream* stream = format->streams[impl->videoIndex];
        impl->video = OpenDecoder(stream);
        impl->width = stream->codecpar->width;
        impl->height = stream->codecpar->height;
        if (!impl->video || impl->width <= 0 || impl->height <= 0 || impl->width > 16384 || impl->height > 16384) {
            impl->video.reset();
            impl->videoIndex = -1;
        } else {
            AVRational rate = stream->avg_frame_rate;
            if (rate.num <= 0 || rate.den <= 0)
                rate = stream->r_frame_rate;
            if (rate.num > 0 && rate.den > 0 && av_q2d(rate) < 1000)
                impl->framePeriod = 1.0 / av_q2d(rate);
        }
    }
    if (impl->audioIndex >= 0) {
        impl->audio = OpenDecoder(format->streams[impl->audioIndex]);
        if (!impl->audio)
            impl->audioIndex = -1;
    }
    if (!impl->video && !impl->audio)
        return false;
    impl->startSeconds = format->start_time != AV_NOPTS_VALUE ? format->start_time / double(AV_TIME_BASE) : 0.0;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        impl->duration = format->duration / double(AV_TIME_BASE);
    else {
        const int index = impl->videoIndex >= 0 ? impl->videoIndex : impl->audioIndex;
        const AVStream* stream = format->streams[index];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            impl->duration = stream->duration * av_q2d(stream->time_base);
    }
    impl->videoDrained = !impl->video;
    impl->audioDrained = !impl->audio;
    if (impl->video && !m_picture.Create(impl->width, impl->height))
        return false;
    m_impl = std::move(impl);
    return true;
}

void CMediaDecoder::Close()
{
    m_impl.reset();
    m_samples.clear();
}

bool CMediaDecoder::IsOpen() const { return m_impl != nullptr; }
bool CMediaDecoder::HasVideo() const { return m_impl && m_impl->video; }
bool CMediaDecoder::HasAudio() const { return m_impl && m_impl->audio; }
int CMediaDecoder::Width() const { return m_impl ? m_impl->width : 0; }
int CMediaDecoder::Height() const { return m_impl ? m_impl->height : 0; }
double CMediaDecoder::DurationSeconds() const { return m_impl ? m_impl->duration : 0.0; }
double CMediaDecoder::FramePeriodSeconds() const { return m_impl ? m_impl->framePeriod : 0.0; }

CMediaDecoder::Item CMediaDecoder::Next()
{
    if (!m_impl)
        return Item::End;
    Impl& d = *m_impl;
    for (;;) {
        // Whatever the decoders hold goes out first.
        if (d.video && !d.videoDrained) {
            const int got = avcodec_receive_frame(d.video.get(), d.frame.get());
            if (got == 0) {
                AVFrame* frame = d.frame.get();
                if (frame->width <= 0 || frame->height <= 0 || frame->format < 0 || !frame->data[0]) {
                    av_frame_unref(frame);
                    continue;
                }
                std::int64_t timestamp = frame->best_effort_timestamp;
                if (timestamp == AV_NOPTS_VALUE)
                    timestamp = frame->pts;
                av_frame_unref(d.previous.get());
                av_frame_move_ref(d.previous.get(), d.picture.get());
                av_frame_move_ref(d.picture.get(), frame);
                m_previousSeconds = m_pictureSeconds;
                const AVStream* stream = d.format->streams[d.videoIndex];
                if (timestamp != AV_NOPTS_VALUE)
                    m_pictureSeconds = d.Seconds(timestamp, stream->time_base);
                else
                    m_pictureSeconds += d.framePeriod > 0 ? d.framePeriod : 0.04;
                return Item::Video;
            }
            // Wants another packet, has given everything, or failed on
            // this one: either way nothing more until the next packet.
            d.videoDrained = true;
        }
        if (d.audio && !d.audioDrained) {
            const int got = avcodec_receive_frame(d.audio.get(), d.frame.get());
            if (got == 0) {
                const bool ok = ConvertSound();
                av_frame_unref(d.frame.get());
                if (ok)
                    return Item::Audio;
                continue;
            }
            d.audioDrained = true;
        }
        if (d.endOfFile)
            return Item::End;
        const int read = av_read_frame(d.format.get(), d.packet.get());
        if (read < 0) {
            // End of file (or a read error, which ends the stream the same
            // way): the decoders give out what they still hold.
            d.endOfFile = true;
            if (d.video) {
                avcodec_send_packet(d.video.get(), nullptr);
                d.videoDrained = false;
            }
            if (d.audio) {
                avcodec_send_packet(d.audio.get(), nullptr);
                d.audioDrained = false;
            }
            continue;
        }
        if (d.packet->stream_index == d.videoIndex && d.video) {
            if (d.packet->dts != AV_NOPTS_VALUE) {
                d.readDts = d.packet->dts;
                if ((d.packet->flags & AV_PKT_FLAG_KEY) && d.packet->pts != AV_NOPTS_VALUE)
                    d.keyDelay = std::max<std::int64_t>(0, d.packet->pts - d.packet->dts);
            }
            if (d.skipTarget >= 0 && d.packet->pts != AV_NOPTS_VALUE) {
                // Packets come in decoding order: one whose time lies before
                // a packet already read (at or before the target) is not the
                // frame that covers the target, and if nothing refers to it,
                // its decoding changes no other frame's pixels.
                const double at = d.Seconds(d.packet->pts, d.format->streams[d.videoIndex]->time_base);
                const bool superseded = at < d.skipSeen;
                d.video->skip_frame = superseded ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
                if (superseded)
                    d.skipFloor = std::max(d.skipFloor, d.skipSeen);
                if (at <= d.skipTarget)
                    d.skipSeen = std::max(d.skipSeen, at);
            } else {
                d.video->skip_frame = AVDISCARD_DEFAULT;
            }
            // A damaged packet is dropped; decoding goes on with the next.
            if (avcodec_send_packet(d.video.get(), d.packet.get()) == 0)
                d.videoDrained = false;
        } else if (d.packet->stream_index == d.audioIndex && d.audio) {
            if (avcodec_send_packet(d.audio.get(), d.packet.get()) == 0)
                d.audioDrained = false;
        }
        av_packet_unref(d.packet.get());
    }
}

bool CMediaDecoder::ConvertPicture(AVFrame* frame)
{
    Impl& d = *m_impl;
    d.scaler = sws_getCachedContext(d.scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    d.width, d.height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler)
        return false;  // a format the scaler cannot read
    // Scaled top-down into padded rows, then laid bottom-up in the picture. A
    // negative stride into the picture itself let the scaler's overlong writes
    // run past the buffer's end and over rows already written.
    constexpr int kPad = 64;
    const int rowBytes = d.width * 3;
    d.scaledStride = (rowBytes + kPad - 1) / kPad * kPad;
    d.scaled.resize(static_cast<std::size_t>(d.scaledStride) * d.height + kPad);
    std::uint8_t* rows[4] = {d.scaled.data(), nullptr, nullptr, nullptr};
    int stride[4] = {d.scaledStride, 0, 0, 0};
    if (sws_scale(d.scaler, frame->data, frame->linesize, 0, frame->height, rows, stride) != d.height)
        return false;
    for (int y = 0; y < d.height; ++y)
        std::memcpy(m_picture.RowFromTop(y), d.scaled.data() + static_cast<std::size_t>(y) * d.scaledStride,
                    static_cast<std::size_t>(rowBytes));
    return true;
}

bool CMediaDecoder::HasPicture() const
{
    return m_impl && m_impl->picture->data[0];
}

const CxImage* CMediaDecoder::Picture()
{
    if (!HasPicture())
        return nullptr;
    return ConvertPicture(m_impl->picture.get()) ? &m_picture : nullptr;
}

bool CMediaDecoder::HasPreviousPicture() const
{
    return m_impl && m_impl->previous->data[0];
}

const CxImage* CMediaDecoder::PreviousPicture()
{
    if (!HasPreviousPicture())
        return nullptr;
    return ConvertPicture(m_impl->previous.get()) ? &m_picture : nullptr;
}

bool CMediaDecoder::ConvertSound()
{
    Impl& d = *m_impl;
    AVFrame* frame = d.frame.get();
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0)
        return false;
    if (!d.resampler || d.resamplerInFormat != frame->format || d.resamplerInRate != frame->sample_rate ||
        av_channel_layout_compare(&d.resamplerInLayout, &frame->ch_layout) != 0) {
        AVChannelLayout out{};
        av_channel_layout_default(&out, m_channels);
        SwrContext* raw = nullptr;
        const int made = swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_S16, m_sampleRate, &frame->ch_layout,
                                             static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                             nullptr);
        av_channel_layout_uninit(&out);
        ResamplerPtr resampler(raw);
        if (made < 0 || swr_init(resampler.get()) < 0)
            return false;
        d.resampler = std::move(resampler);
        av_channel_layout_uninit(&d.resamplerInLayout);
        av_channel_layout_copy(&d.resamplerInLayout, &frame->ch_layout);
        d.resamplerInFormat = frame->format;
        d.resamplerInRate = frame->sample_rate;
    }
    const int room = swr_get_out_samples(d.resampler.get(), frame->nb_samples);
    if (room <= 0)
        return false;
    m_samples.resize(static_cast<std::size_t>(room) * m_channels);
    std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(m_samples.data())};
    const int got = swr_convert(d.resampler.get(), out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    if (got <= 0)
        return false;
    m_samples.resize(static_cast<std::size_t>(got) * m_channels);
    std::int64_t timestamp = frame->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE)
        timestamp = frame->pts;
    const AVStream* stream = d.format->streams[d.audioIndex];
    m_samplesSeconds = timestamp != AV_NOPTS_VALUE ? d.Seconds(timestamp, stream->time_base) : d.nextAudioSeconds;
    d.nextAudioSeconds = m_samplesSeconds + double(got) / m_sampleRate;
    return true;
}

bool CMediaDecoder::SeekKeyFrame(double seconds)
{
    if (!m_impl)
        return false;
    Impl& d = *m_impl;
    const int index = d.videoIndex >= 0 ? d.videoIndex : d.audioIndex;
    const AVStream* stream = d.format->streams[index];
    const double target = std::max(0.0, seconds) + d.startSeconds;
    const auto timestamp = static_cast<std::int64_t>(std::floor(target / av_q2d(stream->time_base)));
    if (av_seek_frame(d.format.get(), index, timestamp, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(d.format.get(), index, timestamp, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
        return false;
    if (d.video)
        avcodec_flush_buffers(d.video.get());
    if (d.audio)
        avcodec_flush_buffers(d.audio.get());
    if (d.resampler)
        d.resampler.reset();
    av_frame_unref(d.frame.get());
    av_frame_unref(d.picture.get());
    av_frame_unref(d.previous.get());
    d.skipSeen = Impl::kNone;
    d.skipFloor = Impl::kNone;
    d.readDts = AV_NOPTS_VALUE;
    d.endOfFile = false;
    d.videoDrained = !d.video;
    d.audioDrained = !d.audio;
    d.nextAudioSeconds = seconds;
    return true;
}

void CMediaDecoder::SkipUnreferencedBefore(double seconds)
{
    if (!m_impl || !m_impl->video)
        return;
    m_impl->skipTarget = seconds;
    m_impl->skipSeen = Impl::kNone;  // what was read for another target says nothing of this one
    if (seconds < 0)
        m_impl->video->skip_frame = AVDISCARD_DEFAULT;
}

bool CMediaDecoder::CanDecodeOnTo(double seconds) const
{
    // Without an index, decoding on beats a seek over this much at most.
    constexpr double kWithoutIndexSeconds = 1.0;
    if (!HasPicture() || m_impl->endOfFile)
        return false;
    const Impl& d = *m_impl;
    if (seconds < m_pictureSeconds || seconds < d.skipFloor)
        return false;
    AVStream* stream = d.format->streams[d.videoIndex];
    if (avformat_index_get_entries_count(stream) <= 0 || d.readDts == AV_NOPTS_VALUE)
        return seconds - m_pictureSeconds <= kWithoutIndexSeconds;
    // The next key frame not yet read: decoding on pays off while the target
    // lies before it (from it, a seek decodes less).
    const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(stream, d.readDts + 1, 0);
    return !key || d.Seconds(key->timestamp + d.keyDelay, stream->time_base) > seconds;
}

int CMediaDecoder::ProbeHasVideo(const std::string& path)
{
    const reelcast::InputContextPtr format = OpenInput(path);
    if (!format)
        return -1;
    return FindStream(format.get(), AVMEDIA_TYPE_VIDEO) >= 0 ? 1 : 0;
}
