/*
 * Decodes a whole media file with the FFmpeg libraries and reports what it found in a Media value:
 * stream counts, the container's name, each decoded picture of the last video stream converted to
 * RGB24, packet and key-packet counts, and start times and lengths in seconds. Decode reads
 * packets in file order, sends each one to its stream's decoder and empties that decoder through
 * one shared lambda, then flushes both decoders at the end. The small deleter structs let
 * unique_ptr release FFmpeg objects on every early return. RunFfmpeg runs the ffmpeg tool to make
 * input clips, and ReadBytes loads a file whole.
 */
#include "tests/encoder/MediaProbe.h"

#include "tests/support/ChildProcess.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

namespace mediaprobe {

namespace {

// Each deleter passes the address of its own copy of the pointer because the FFmpeg free functions
// take a pointer to the pointer and set it to null.
struct InputCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;

// Returns null when no decoder exists for the stream's codec, or when copying the parameters or
// opening the decoder fails; CodecPtr frees the half-built context on those returns.
CodecPtr OpenDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecPtr context(avcodec_alloc_context3(codec));
    if (avcodec_parameters_to_context(context.get(), stream->codecpar) < 0
        || avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

}  // namespace

// Averages one channel over whole rows, stepping 3 bytes per pixel: for a 320-wide picture and
// rows 10 to 99 it sums 28800 samples and divides by 90 * 320. Top must be below bottom and bottom
// at most height.
double Picture::Mean(int channel, int top, int bottom) const
{
    double sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x)
            sum += rgb[(static_cast<std::size_t>(y) * width + x) * 3 + channel];
    return sum / (static_cast<double>(bottom - top) * width);
}

Media Decode(const std::string& path)
{
    Media media;
    AVFormatContext* raw = nullptr;
    // When opening or reading stream info fails, the returned Media keeps opened false and every
    // count at zero.
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return media;
    // Ownership passes here, so the input is closed on every later return; raw is still used as
    // the plain pointer.
    std::unique_ptr<AVFormatContext, InputCloser> input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return media;
    media.opened = true;
    media.formatName = raw->iformat->name;
    AVStream* video = nullptr;
    AVStream* audio = nullptr;
    // Every stream of a type is counted but only the last one is kept, so pictures, packets and
    // times all come from that stream.
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVMediaType type = raw->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO) {
            ++media.videoStreams;
            video = raw->streams[i];
        } else if (type == AVMEDIA_TYPE_AUDIO) {
            ++media.audioStreams;
            audio = raw->streams[i];
        }
    }
    // A stream whose decoder cannot be opened still has its packets counted below but yields no
    // pictures or samples.
    CodecPtr videoDecoder = video ? OpenDecoder(video) : nullptr;
    CodecPtr audioDecoder = audio ? OpenDecoder(audio) : nullptr;
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    SwsContext* scaler = nullptr;
    // The maximum value means that no time stamp has been seen yet; the checks after flushing skip
    // the start and length while it is still there.
    std::int64_t videoFirst = std::numeric_limits<std::int64_t>::max(), videoEnd = 0;
    std::int64_t audioFirst = std::numeric_limits<std::int64_t>::max();
    std::int64_t samples = 0;

    // Takes every frame the decoder has ready; receive_frame fails when it needs more input or has
    // been fully flushed, which ends the loop. It shares frame, scaler and the time variables with
    // the packet loop.
    auto drain = [&](AVCodecContext* decoder, bool isVideo) {
        while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
            if (isVideo) {
                // Decoded pictures carry the time stamps: program streams
                // leave some packets without one, and without durations.
                // A picture without one follows the previous one, as a
                // player shows it.
                std::int64_t ts = frame->best_effort_timestamp;
                // Example: if the previous picture started at 40 with duration 1, videoEnd is 41
                // and an untimed picture is placed at 41.
                if (ts == AV_NOPTS_VALUE && !media.frames.empty())
                    ts = videoEnd;
                if (ts != AV_NOPTS_VALUE) {
                    std::int64_t duration = frame->pkt_duration;
                    const AVRational rate = av_guess_frame_rate(raw, video, nullptr);
                    // Without a duration, one frame interval at the guessed rate is used,
                    // converted to the stream's time base: at 25 fps and a 1/12800 time base that
                    // is 512 ticks.
                    if (duration <= 0 && rate.num > 0)
                        duration = av_rescale_q(1, av_inv_q(rate), video->time_base);
                    videoFirst = std::min(videoFirst, ts);
                    // The length thus runs from the earliest start to the latest end: 25 pictures
                    // of 512 ticks from 0 end at 12800, one second.
                    videoEnd = std::max(videoEnd, ts + duration);
                }
                Picture picture;
                picture.width = frame->width;
                picture.height = frame->height;
                picture.rgb.resize(static_cast<std::size_t>(frame->width) * frame->height * 3);
                // The cached context is reused while size and pixel format stay the same and
                // rebuilt otherwise; it is freed once after flushing.
                scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                              static_cast<AVPixelFormat>(frame->format), frame->width,
                                              frame->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr,
                                              nullptr);
                uint8_t* out[4] = {picture.rgb.data(), nullptr, nullptr, nullptr};
                // Rows are packed without padding, 3 bytes per pixel, which is the layout
                // Picture::Mean indexes.
                const int strides[4] = {3 * frame->width, 0, 0, 0};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, out, strides);
                media.frames.push_back(std::move(picture));
            } else {
                samples += frame->nb_samples;
            }
            // Releases the frame's buffers before the next receive fills the same AVFrame.
            av_frame_unref(frame.get());
        }
    };

    while (av_read_frame(raw, packet.get()) >= 0) {
        if (video && packet->stream_index == video->index) {
            ++media.videoPackets;
            if (packet->flags & AV_PKT_FLAG_KEY)
                ++media.keyPackets;
            if (videoDecoder) {
                // A refused packet only sets decodeErrors; the frames already decoded are still
                // taken and reading goes on.
                if (avcodec_send_packet(videoDecoder.get(), packet.get()) < 0)
                    media.decodeErrors = true;
                drain(videoDecoder.get(), true);
            }
        } else if (audio && packet->stream_index == audio->index) {
            // Audio start comes from packet stamps rather than decoded frames, and packets without
            // a stamp are skipped.
            if (packet->pts != AV_NOPTS_VALUE)
                audioFirst = std::min(audioFirst, packet->pts);
            if (audioDecoder) {
                if (avcodec_send_packet(audioDecoder.get(), packet.get()) < 0)
                    media.decodeErrors = true;
                drain(audioDecoder.get(), false);
            }
        }
        // av_read_frame fills the same AVPacket each time, so its data is released after every
        // packet.
        av_packet_unref(packet.get());
    }
    if (videoDecoder) {
        // A null packet puts the decoder into draining mode, so the drain that follows returns the
        // pictures it still holds back.
        avcodec_send_packet(videoDecoder.get(), nullptr);
        drain(videoDecoder.get(), true);
    }
    if (audioDecoder) {
        avcodec_send_packet(audioDecoder.get(), nullptr);
        drain(audioDecoder.get(), false);
    }
    sws_freeContext(scaler);
    if (video && videoFirst != std::numeric_limits<std::int64_t>::max()) {
        media.videoStart = videoFirst * av_q2d(video->time_base);
        media.videoSeconds = (videoEnd - videoFirst) * av_q2d(video->time_base);
    }
    if (audio && audioFirst != std::numeric_limits<std::int64_t>::max())
        media.audioStart = audioFirst * av_q2d(audio->time_base);
    // nb_samples counts samples per channel, so 44100 samples at 44100 Hz give one second.
    if (audioDecoder && audioDecoder->sample_rate > 0)
        media.audioSeconds = static_cast<double>(samples) / audioDecoder->sample_rate;
    return media;
}

bool RunFfmpeg(std::vector<std::string> args)
{
    // The fixed options go first: no reading from stdin, no banner, only errors logged, and
    // existing outputs overwritten.
    args.insert(args.begin(), {"-nostdin", "-hide_banner", "-loglevel", "error", "-y"});
    const testproc::Result run = testproc::Run("ffmpeg", args, {}, -1);
    // Success needs the child both to have finished and to have exited with status 0.
    return run.finished && run.status == 0;
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace mediaprobe
