/*
 * Mixes the movie's sound block by block as samples at the plan's rate and channel count. SoundMix
 * turns each planned sound's start and length into sample positions, and for each block asks every
 * sound overlapping it for samples, which it scales by that sound's level and adds into a zeroed
 * block. A SoundReader is created and opened the first time its sound overlaps a block, and
 * dropped once a block reaches the sound's end. The reader decodes packets, sends each frame
 * through a resampler built from the first decoded frame, and buffers float samples that Read
 * hands out, padding with silence after the file's end. Next moves the mix position forward, so
 * blocks come out in order from the start.
 */
#include "production/OnePassSound.h"

#include "platform/FFmpegResources.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

namespace OnePass {

namespace {

// swr_free takes the pointer's address, so the deleter passes its own copy; this lets unique_ptr
// release the resampler.
struct ResamplerDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;

}  // namespace

// One sound of the plan, from its file's start, in the mix's rate and
// channels (a mono sound in a stereo mix on both sides at its own level).
class SoundReader {
public:
    bool Open(const AudioInput& input, const AudioFormat& format, std::string* why);
    // `frames` samples per channel into `out`, interleaved; silence once the
    // file has no more.
    bool Read(float* out, int64_t frames, std::string* why);

private:
    bool Refill(std::string* why);
    bool Convert(const AVFrame* frame, std::string* why);

    reelcast::InputContextPtr m_input;
    reelcast::CodecContextPtr m_decoder;
    reelcast::PacketPtr m_packet;
    reelcast::FramePtr m_frame;
    ResamplerPtr m_resampler;
    // Index of the stream being decoded; packets of every other stream are dropped in Refill.
    int m_stream = -1;
    int m_rate = 0;
    int m_outChannels = 1;   // what the mix takes
    int m_convChannels = 1;  // what the resampler gives
    // Set once av_read_frame reports the end and the empty drain packet has been sent.
    bool m_inputDone = false;
    // Set once the decoder reports its end; after that the resampler is drained and Read pads with
    // silence.
    bool m_flushed = false;
    std::vector<float> m_ready;  // converted samples, interleaved in m_convChannels
    std::size_t m_readAt = 0;    // in values, not samples
};

bool SoundReader::Open(const AudioInput& input, const AudioFormat& format, std::string* why)
{
    const std::string& path = input.path;
    AVFormatContext* raw = nullptr;
    if (const int e = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); e < 0) {
        *why = "could not open the sound " + path + ": " + reelcast::AvErrorText(e);
        return false;
    }
    m_input.reset(raw);
    const auto known = [raw](int index) {
        if (index < 0 || index >= int(raw->nb_streams))
            return false;
        const AVCodecParameters* p = raw->streams[index]->codecpar;
        return p->codec_type == AVMEDIA_TYPE_AUDIO && p->codec_id != AV_CODEC_ID_NONE && p->sample_rate > 0 &&
               p->ch_layout.nb_channels > 0;
    };
    // Where the file's header names the sound already, nothing is probed:
    // probing decodes the other streams too (a video's pictures) and leaves
    // its memory behind.
    if (!known(input.streamIndex)) {
        if (const int e = avformat_find_stream_info(raw, nullptr); e < 0) {
            *why = "could not read the sound " + path + ": " + reelcast::AvErrorText(e);
            return false;
        }
    }
    // The requested index is checked again after probing, which may have filled in its rate or
    // channels; failing that, the file's best sound stream is taken.
    m_stream = known(input.streamIndex) ? input.streamIndex
                                        : av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_stream < 0) {
        *why = "the file " + path + " holds no sound";
        return false;
    }
    // Discarded streams are skipped by the demuxer; Refill still checks each packet's stream
    // index.
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (int(i) != m_stream)
            raw->streams[i]->discard = AVDISCARD_ALL;  // read past, never decoded
    const AVCodecParameters* parameters = raw->streams[m_stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        *why = "no decoder for the sound of " + path;
        return false;
    }
    m_decoder.reset(avcodec_alloc_context3(codec));
    if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), parameters) < 0) {
        *why = "could not set up the sound decoder of " + path;
        return false;
    }
    if (const int e = avcodec_open2(m_decoder.get(), codec, nullptr); e < 0) {
        *why = "could not open the sound decoder of " + path + ": " + reelcast::AvErrorText(e);
        return false;
    }
    m_packet.reset(av_packet_alloc());
    m_frame.reset(av_frame_alloc());
    if (!m_packet || !m_frame) {
        *why = "out of memory";
        return false;
    }
    // Kept for Convert, which builds the resampler only when the first frame shows the decoded
    // format and layout.
    m_rate = format.sampleRate;
    m_outChannels = format.channels;
    return true;
}

bool SoundReader::Convert(const AVFrame* frame, std::string* why)
{
    // The resampler's input side comes from the first decoded frame; a flush with no frame ever
    // decoded has nothing to drain.
    if (!m_resampler) {
        if (!frame)
            return true;  // nothing was ever decoded: nothing to flush
        AVChannelLayout in{};
        // A layout without channel order falls back to the default layout for its channel count,
        // with at least one channel.
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&in, std::max(1, frame->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in, &frame->ch_layout);
        // A mono sound stays mono here and is copied to both sides below:
        // the resampler's own upmix would lower it by 3 dB.
        m_convChannels = in.nb_channels == 1 ? 1 : m_outChannels;
        AVChannelLayout out{};
        av_channel_layout_default(&out, m_convChannels);
        SwrContext* swr = nullptr;
        const int e = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, m_rate, &in, AVSampleFormat(frame->format),
                                          frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        m_resampler.reset(swr);
        if (e < 0 || swr_init(swr) < 0) {
            *why = "could not set up the sound's conversion";
            return false;
        }
    }
    const int inSamples = frame ? frame->nb_samples : 0;
    // An upper bound on the output for this input plus what the resampler still holds; e.g. 1024
    // samples at 44100 into 48000 allow about 1115 plus its delay.
    const int room = swr_get_out_samples(m_resampler.get(), inSamples);
    if (room <= 0)
        return true;
    // Keep only what is still to be read before adding more.
    if (m_readAt > 0) {
        // The consumed front is dropped so the buffer holds only unread samples and cannot grow
        // without limit.
        m_ready.erase(m_ready.begin(), m_ready.begin() + std::ptrdiff_t(m_readAt));
        m_readAt = 0;
    }
    const std::size_t had = m_ready.size();
    // Room is reserved for the bound and shrunk to the count actually made below.
    m_ready.resize(had + std::size_t(room) * std::size_t(m_convChannels));
    uint8_t* out = reinterpret_cast<uint8_t*>(m_ready.data() + had);
    const int made = swr_convert(m_resampler.get(), &out, room,
                                 frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inSamples);
    if (made < 0) {
        *why = "could not convert the sound: " + reelcast::AvErrorText(made);
        return false;
    }
    m_ready.resize(had + std::size_t(made) * std::size_t(m_convChannels));
    return true;
}

bool SoundReader::Refill(std::string* why)
{
    // Decoded frames first, then the next packet, until samples arrive or
    // the file is over.
    while (!m_flushed) {
        // Frames already in the decoder are taken first, since one packet can yield several
        // frames.
        const int got = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        if (got == 0) {
            const bool ok = Convert(m_frame.get(), why);
            av_frame_unref(m_frame.get());
            if (!ok)
                return false;
            // A frame can give no output yet while the resampler fills its delay, so decoding goes
            // on until samples are ready.
            if (m_ready.size() > m_readAt)
                return true;
            continue;
        }
        if (got == AVERROR_EOF) {
            m_flushed = true;
            // The flag is set first, so a drain that adds nothing still ends the loop and Read
            // then pads with silence.
            return Convert(nullptr, why);  // what the resampler still holds
        }
        if (got != AVERROR(EAGAIN)) {
            *why = "could not decode the sound: " + reelcast::AvErrorText(got);
            return false;
        }
        // After the drain packet, a decoder asking for more input would otherwise loop on reading
        // past the end.
        if (m_inputDone) {
            *why = "the sound decoder wants more after the end";
            return false;
        }
        const int read = av_read_frame(m_input.get(), m_packet.get());
        if (read == AVERROR_EOF) {
            m_inputDone = true;
            // An empty packet puts the decoder into draining, so later receives give its last
            // frames and then the end.
            avcodec_send_packet(m_decoder.get(), nullptr);
            continue;
        }
        if (read < 0) {
            *why = "could not read the sound: " + reelcast::AvErrorText(read);
            return false;
        }
        if (m_packet->stream_index == m_stream) {
            const int sent = avcodec_send_packet(m_decoder.get(), m_packet.get());
            // A damaged packet is skipped, as the tool's decoder does.
            if (sent < 0 && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(m_packet.get());
                *why = "could not decode the sound: " + reelcast::AvErrorText(sent);
                return false;
            }
        }
        av_packet_unref(m_packet.get());
    }
    return true;
}

bool SoundReader::Read(float* out, int64_t frames, std::string* why)
{
    const std::size_t want = std::size_t(frames);
    std::size_t done = 0;
    while (done < want) {
        // Counted in samples per channel; e.g. 1200 unread values in stereo give 600.
        const std::size_t available = (m_ready.size() - m_readAt) / std::size_t(m_convChannels);
        if (available == 0) {
            if (m_flushed) {
                // The rest of the request is zeroed in the output's channel count.
                std::fill(out + done * std::size_t(m_outChannels), out + want * std::size_t(m_outChannels), 0.0f);
                return true;
            }
            if (!Refill(why))
                return false;
            continue;
        }
        const std::size_t take = std::min(available, want - done);
        const float* from = m_ready.data() + m_readAt;
        float* to = out + done * std::size_t(m_outChannels);
        if (m_convChannels == m_outChannels) {
            std::copy(from, from + take * std::size_t(m_outChannels), to);
        } else {
            // A mono sound goes to each output channel at its own level, not lowered as a
            // resampler upmix would be.
            for (std::size_t s = 0; s < take; ++s)
                for (int c = 0; c < m_outChannels; ++c)
                    to[s * std::size_t(m_outChannels) + std::size_t(c)] = from[s];
        }
        // The read position counts values, so the taken samples are multiplied by the converted
        // channel count.
        m_readAt += take * std::size_t(m_convChannels);
        done += take;
    }
    return true;
}

SoundMix::SoundMix(AudioPlan plan) : m_plan(std::move(plan))
{
    const double rate = m_plan.format.sampleRate;
    // Rounded to whole samples; e.g. 10.5 seconds at 48000 give 504000.
    m_total = std::llround(m_plan.lengthSeconds * rate);
    for (const AudioInput& in : m_plan.inputs)
        m_placed.push_back({std::llround(in.atSeconds * rate), std::llround(in.durationSeconds * rate)});
    m_readers.resize(m_plan.inputs.size());
}

SoundMix::~SoundMix() = default;

bool SoundMix::Next(int frames, std::vector<float>& block, std::string* why)
{
    const int channels = m_plan.format.channels;
    // The block is cut to what is left of the movie; a negative request counts as zero.
    const int64_t count = std::min<int64_t>(std::max(frames, 0), m_total - m_at);
    // The block starts as silence so that each sound can be added into it.
    block.assign(std::size_t(std::max<int64_t>(count, 0)) * std::size_t(channels), 0.0f);
    if (count <= 0)
        return true;
    const int64_t begin = m_at;
    const int64_t end = m_at + count;
    const double rate = m_plan.format.sampleRate;
    for (std::size_t i = 0; i < m_placed.size(); ++i) {
        const Placed& p = m_placed[i];
        // The part of this block that falls inside the sound's own span; none means it is skipped.
        const int64_t from = std::max(begin, p.first);
        const int64_t to = std::min(end, p.first + p.count);
        if (from >= to)
            continue;
        const AudioInput& in = m_plan.inputs[i];
        std::unique_ptr<SoundReader>& reader = m_readers[i];
        if (!reader) {
            reader = std::make_unique<SoundReader>();
            // An Open failure returns the reader's reason as it stands, without the path prefix
            // that Read failures get.
            if (!reader->Open(in, m_plan.format, why))
                return false;
        }
        const int64_t n = to - from;
        m_scratch.resize(std::size_t(n) * std::size_t(channels));
        if (!reader->Read(m_scratch.data(), n, why)) {
            *why = in.path + ": " + *why;
            return false;
        }
        float* mix = block.data() + std::size_t(from - begin) * std::size_t(channels);
        for (int64_t s = 0; s < n; ++s) {
            // The level is taken per sample at that sample's time in the movie; e.g. sample 48000
            // at 48000 per second is 1.0 seconds.
            const float level = float(in.LevelAt(double(from + s) / rate));
            for (int c = 0; c < channels; ++c)
                mix[s * channels + c] += level * m_scratch[std::size_t(s * channels + c)];
        }
        // The block reaches the sound's last sample, so its reader is closed here and never
        // reopened in later blocks.
        if (to == p.first + p.count)
            reader.reset();  // its time is over: its file and decoder go
    }
    m_at = end;
    return true;
}

}  // namespace OnePass
