/*
 * Opens a media file with libavformat for one query per call: how long its best video or audio
 * stream lasts, or the stored size, pixel aspect and display turn of its video. Each call opens
 * the file itself and holds the input in reelcast::InputContextPtr for the length of the call.
 */
#include "encoder/ReelcastMediaInfo.h"

#include "platform/FFmpegResources.h"

extern "C" {
#include <libavutil/display.h>
}

#include <algorithm>
#include <cmath>

namespace {

double StreamSeconds(const char* fileName, AVMediaType type)
{
    if (!fileName)
        return -1;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, fileName, nullptr, nullptr) < 0)
        return -1;
    reelcast::InputContextPtr input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return -1;
    const int index = av_find_best_stream(raw, type, -1, -1, nullptr, 0);
    if (index < 0)
        return -1;
    const AVStream* stream = raw->streams[index];
    // The duration counts in the stream's time base; for example, 900000 at 1/90000 gives 10 s.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return double(stream->duration) * av_q2d(stream->time_base);
    // Without a stream duration: the last picture's end, read packet by packet.
    reelcast::PacketPtr packet(av_packet_alloc());
    if (!packet)
        return -1;
    // The end is the greatest pts plus duration of the stream's packets, since packets may come
    // out of presentation order; a negative duration counts as 0.
    int64_t end = AV_NOPTS_VALUE;
    while (av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == index && packet->pts != AV_NOPTS_VALUE) {
            const int64_t packetEnd = packet->pts + std::max<int64_t>(packet->duration, 0);
            if (end == AV_NOPTS_VALUE || packetEnd > end)
                end = packetEnd;
        }
        av_packet_unref(packet.get());
    }
    return end == AV_NOPTS_VALUE ? -1 : double(end) * av_q2d(stream->time_base);
}

}  // namespace

double ReelcastVideoSeconds(const char* fileName)
{
    return StreamSeconds(fileName, AVMEDIA_TYPE_VIDEO);
}

double ReelcastAudioSeconds(const char* fileName)
{
    return StreamSeconds(fileName, AVMEDIA_TYPE_AUDIO);
}

bool ReelcastProbeVideoShape(const char* fileName, ReelcastVideoShape* shape)
{
    if (!fileName || !shape)
        return false;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, fileName, nullptr, nullptr) < 0)
        return false;
    reelcast::InputContextPtr input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return false;
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return false;
    AVStream* stream = raw->streams[index];
    if (stream->codecpar->width <= 0 || stream->codecpar->height <= 0)
        return false;
    ReelcastVideoShape result;
    result.width = stream->codecpar->width;
    result.height = stream->codecpar->height;
    // A 0:1 result, meaning the file does not say, fails the check and leaves the defaults.
    const AVRational sar = av_guess_sample_aspect_ratio(raw, stream, nullptr);
    if (sar.num > 0 && sar.den > 0) {
        result.sarNum = sar.num;
        result.sarDen = sar.den;
    }
    if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        // The matrix gives the turn counter-clockwise; players turn the other way.
        const double degrees = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
        // A NaN angle leaves the rotation at 0.
        if (!std::isnan(degrees))
            result.rotation = ((static_cast<int>(std::lround(-degrees / 90.0)) % 4 + 4) % 4) * 90;
    }
    *shape = result;
    return true;
}
