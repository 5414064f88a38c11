/*
 * Rewrites a media file in one decode-modify-encode pass and then swaps the result in for the
 * original. ModifyMedia names the output by putting "%" before the extension and runs a
 * RewritePass in three steps. OpenInput opens the decoders. OpenOutput creates the muxer, a fresh
 * video encoder that mirrors the decoder's settings, and an audio stream copied through CopyCodec.
 * CopyPackets sends each video picture from the decoder to BGR24, the handler, the encoder's
 * format, the encoder and the muxer, while audio packets are only retimed. On success the
 * rewritten file is renamed over the input; on failure or stop it is deleted.
 */
#include "encoder/MediaModifierFFMpeg.h"

#include "encoder/ReelcastLog.h"

#include "platform/FFmpegResources.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace reelcast;

// Conversions to and from the handler's pictures that give the same picture
// back when nothing was painted: passes do not wear the colours down.
constexpr int kScaleFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;

// Used when the input names no video bit rate: the rate of the encoder
// library's own streams.
constexpr std::int64_t kFallbackBitRate = 7500000;

// clip.mpg gives clip%.mpg: "%" before the last "." of the file name.
std::string RewrittenName(const std::string& name)
{
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    // With no dot, or with the last dot inside a directory name, the "%" goes at the very end:
    // "dir.v2/clip" gives "dir.v2/clip%".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + "%";
    // For "clip.mpg" the dot is at index 4, giving "clip" + "%" + ".mpg".
    return name.substr(0, dot) + "%" + name.substr(dot);
}

// One decode-modify-encode pass from an input file to its "%" twin.
class RewritePass {
public:
    // The owner supplies the stop flag, the encoder options and CopyCodec. The handler's value and
    // data are passed through unchanged to every call.
    RewritePass(ProcessFrameHandler handler, int value, void* data, CMediaModifier_FFMpeg& owner)
        : m_handler(handler), m_value(value), m_data(data), m_owner(owner)
    {
    }

    // The pass opens the input, then the output, then copies. It returns 1 on success, or -1 at
    // the first step that fails, with Error() holding that step's message.
    int Run(const std::string& inputName, const std::string& outputName);
    const std::string& Error() const { return m_error; }

private:
    // Prints the message and keeps it (without its line break) for the caller.
    int Fail(const std::string& message)
    {
        reelcast::Diagnostic("%s", message.c_str());
        m_error = message;
        // Only trailing line breaks are stripped; the logged text keeps them.
        while (!m_error.empty() && m_error.back() == '\n')
            m_error.pop_back();
        // Returning -1 lets every caller write "return Fail(...)".
        return -1;
    }

    int OpenInput(const std::string& inputName);
    int OpenOutput(const std::string& outputName);
    int CopyPackets();
    int ModifyFrames();  // every picture the decoder has ready
    int WriteVideoPackets();
    std::int64_t StartOffset(const AVStream* stream) const;

    ProcessFrameHandler m_handler;
    int m_value;
    void* m_data;
    CMediaModifier_FFMpeg& m_owner;

    // The owning handles release their FFmpeg objects when the pass is destroyed, which
    // ModifyMedia relies on before it renames the output.
    InputContextPtr m_input;
    OutputContextPtr m_output;
    // These stream pointers belong to their format contexts and are not freed separately.
    AVStream* m_videoIn = nullptr;
    AVStream* m_audioIn = nullptr;
    AVStream* m_videoOut = nullptr;
    AVStream* m_audioOut = nullptr;
    CodecContextPtr m_videoDecoder;
    CodecContextPtr m_audioDecoder;
    CodecContextPtr m_videoEncoder;
    FramePtr m_decoded;
    FramePtr m_encoded;
    PacketPtr m_packet;
    PacketPtr m_encodedPacket;
    ScalerPtr m_toBgr;                 // from the decoded pictures' format
    ScalerPtr m_fromBgr;
    std::vector<unsigned char> m_bgr;  // the handler's picture
    // Frames that are dropped because their size changed are not counted, so the numbers stay
    // consecutive for the handler.
    std::int64_t m_frameNumber = 1;
    // This is the last pts given to the encoder, in the encoder's time base. It keeps the
    // timestamps strictly rising.
    std::int64_t m_lastPts = AV_NOPTS_VALUE;
    std::string m_error;
};

std::int64_t RewritePass::StartOffset(const AVStream* stream) const
{
    // Every stream is shifted by the file's start time, so their distance
    // (the sync of picture and sound) stays and passes do not push the file
    // later and later.
    const std::int64_t start = m_input->start_time;
    // When the start time is unknown, nothing is shifted.
    if (start == AV_NOPTS_VALUE)
        return 0;
    // The start time is in microseconds. For example, 1.4 s (1400000) in a stream with a 1/90000
    // time base gives an offset of 126000 ticks.
    return av_rescale_q(start, AV_TIME_BASE_Q, stream->time_base);
}

int RewritePass::OpenInput(const std::string& inputName)
{
    AVFormatContext* input = nullptr;
    // On failure FFmpeg frees the context and leaves it null, so nothing is stored in m_input.
    if (avformat_open_input(&input, inputName.c_str(), nullptr, nullptr) < 0) {
        return Fail("can't open the file " + inputName + "\n");
    }
    // The input is owned from here on, so every later Fail still closes it.
    m_input.reset(input);
    // Probing reads ahead to fill in codec parameters that the header alone does not give.
    if (avformat_find_stream_info(input, nullptr) < 0)
        return Fail("can't find suitable codec parameters\n");
    // With several streams of a kind, the last one wins. Attached cover pictures are not taken as
    // video.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = input->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            m_videoIn = stream;
        else if (type == AVMEDIA_TYPE_AUDIO)
            m_audioIn = stream;
    }
    // A file without video has nothing to modify and fails. A file without audio is fine.
    if (!m_videoIn)
        return Fail("can't find video stream\n");

    const AVCodec* videoCodec = avcodec_find_decoder(m_videoIn->codecpar->codec_id);
    if (!videoCodec)
        return Fail("can't find suitable video decoder\n");
    m_videoDecoder.reset(avcodec_alloc_context3(videoCodec));
    if (m_videoDecoder)
        m_videoDecoder->thread_count = 0;  // as many threads as the machine has cores
    // The checks short-circuit: a null context fails before any parameters are copied into it.
    if (!m_videoDecoder || avcodec_parameters_to_context(m_videoDecoder.get(), m_videoIn->codecpar) < 0
        || avcodec_open2(m_videoDecoder.get(), videoCodec, nullptr) < 0)
        return Fail("can't open the video decoder\n");
    // An audio stream whose codec has no decoder that opens makes the whole pass fail, even though
    // audio packets are only copied.
    if (m_audioIn) {
        const AVCodec* audioCodec = avcodec_find_decoder(m_audioIn->codecpar->codec_id);
        if (!audioCodec)
            return Fail("can't find suitable audio decoder\n");
        m_audioDecoder.reset(avcodec_alloc_context3(audioCodec));
        if (!m_audioDecoder || avcodec_parameters_to_context(m_audioDecoder.get(), m_audioIn->codecpar) < 0
            || avcodec_open2(m_audioDecoder.get(), audioCodec, nullptr) < 0)
            return Fail("can't open the audio decoder\n");
    }
    return 1;
}

int RewritePass::OpenOutput(const std::string& outputName)
{
    // The format is guessed from the output name. The "%" goes before the extension, so
    // "clip%.mpg" keeps the input's container kind. A name without an extension, such as "clip%",
    // fails here.
    const AVOutputFormat* format = av_guess_format(nullptr, outputName.c_str(), nullptr);
    if (!format)
        return Fail("could not deduce output format from outfile extension\n");
    AVFormatContext* output = nullptr;
    // The same message covers a failed allocation and a failed format setup.
    if (avformat_alloc_output_context2(&output, format, nullptr, outputName.c_str()) < 0 || !output)
        return Fail("Memory error\n");
    m_output.reset(output);

    // The encoder's own defaults come with a context made for it.
    const AVCodec* videoCodec = avcodec_find_encoder(m_videoDecoder->codec_id);
    // The video stream is created first, so it gets index 0 and any audio stream gets index 1.
    m_videoOut = avformat_new_stream(output, nullptr);
    m_videoEncoder.reset(avcodec_alloc_context3(videoCodec));
    // A missing encoder is not checked here: the context can still be made, and the missing
    // encoder is reported only after the format is dumped below.
    if (!m_videoOut || !m_videoEncoder)
        return Fail("could not alloc video stream\n");
    const AVCodecContext* decoder = m_videoDecoder.get();
    AVCodecContext* encoder = m_videoEncoder.get();
    encoder->codec_type = AVMEDIA_TYPE_VIDEO;
    encoder->codec_id = decoder->codec_id;
    // When the decoder reports no bit rate (0), the fallback rate is used.
    encoder->bit_rate = decoder->bit_rate > 0 ? decoder->bit_rate : kFallbackBitRate;
    encoder->width = decoder->width;
    encoder->height = decoder->height;
    // Encoders want 1 / frame rate (MPEG-1/2 accept nothing else); the frames
    // keep their own time stamps on that grid.
    AVRational frameRate = av_guess_frame_rate(m_input.get(), m_videoIn, nullptr);
    // An unknown frame rate falls back to 25 fps, that is a time base of 1/25.
    if (frameRate.num <= 0 || frameRate.den <= 0)
        frameRate = AVRational{25, 1};
    // For example, 30000/1001 fps gives a time base of 1001/30000.
    encoder->time_base = av_inv_q(frameRate);
    encoder->framerate = frameRate;
    encoder->gop_size = decoder->gop_size;
    // The encoder uses the decoder's pixel format, so m_fromBgr converts back to the same layout
    // the decoder produced.
    encoder->pix_fmt = decoder->pix_fmt;
    encoder->max_b_frames = decoder->max_b_frames;
    encoder->sample_aspect_ratio = decoder->sample_aspect_ratio;
    encoder->thread_count = 0;
    // Containers that keep codec headers globally need the encoder to put them in its extra data
    // rather than in each keyframe.
    if (format->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // This is only a request: writing the header may change the stream's time base, which is why
    // packets are rescaled before they are written.
    m_videoOut->time_base = encoder->time_base;
    m_videoOut->sample_aspect_ratio = decoder->sample_aspect_ratio;

    if (m_audioIn) {
        m_audioOut = avformat_new_stream(output, nullptr);
        if (!m_audioOut)
            return Fail("could not alloc audio stream\n");
        if (!m_owner.CopyCodec(m_audioIn, m_audioOut))
            return Fail("could not alloc audio stream\n");
        m_audioOut->codecpar->codec_tag = 0;  // the muxer picks its own tag
    }

    // Only these descriptive keys are copied, and only when the input has them; any other metadata
    // is not carried over.
    static const char* const kDescriptiveKeys[] = {"title", "author", "copyright", "comment",
                                                    "album", "year",   "track",     "genre"};
    for (const char* key : kDescriptiveKeys) {
        if (const AVDictionaryEntry* entry = av_dict_get(m_input->metadata, key, nullptr, 0))
            av_dict_set(&output->metadata, key, entry->value, 0);
    }
    // The output's layout is printed through FFmpeg's log before the encoder opens.
    av_dump_format(output, 0, outputName.c_str(), 1);

    if (!videoCodec)
        return Fail("can't find suitable video encoder\n");
    AVDictionary* options = nullptr;
    // Opening the codec takes out the options it recognises. Those it does not know stay in the
    // dictionary and are freed unused.
    if (!m_owner.EncoderOptions().empty())
        av_dict_parse_string(&options, m_owner.EncoderOptions().c_str(), "=", ":", 0);
    const int opened = avcodec_open2(encoder, videoCodec, &options);
    av_dict_free(&options);
    // The parameters are copied after opening, so the extra data made by a global header reaches
    // the muxer.
    if (opened < 0
        || avcodec_parameters_from_context(m_videoOut->codecpar, encoder) < 0)
        return Fail("can't open the output video codec\n");

    // Formats that write no file themselves need no I/O context.
    if (!(format->flags & AVFMT_NOFILE) && avio_open(&output->pb, outputName.c_str(), AVIO_FLAG_WRITE) < 0) {
        return Fail("can't open the output file " + outputName + "\n");
    }
    if (output->nb_streams == 0)
        return Fail("output file dose not contain any stream\n");
    // The output is initialised and then its header is written. After this the streams' time bases
    // are final.
    if (avformat_init_output(output, nullptr) < 0)
        return Fail("Invalid output parameters\n");
    if (avformat_write_header(output, nullptr) < 0)
        return Fail("Could not write header for output file\n");
    return 1;
}

// Drains every packet the encoder has ready. Any negative return, whether "needs more input" or
// end of stream, ends the loop as success.
int RewritePass::WriteVideoPackets()
{
    AVPacket* packet = m_encodedPacket.get();
    while (avcodec_receive_packet(m_videoEncoder.get(), packet) >= 0) {
        // An encoder may leave the duration at 0. One tick of the 1/frame-rate time base is one
        // frame.
        if (packet->duration <= 0)
            packet->duration = 1;
        // Packets go from the encoder's grid to the stream time base the muxer settled on.
        av_packet_rescale_ts(packet, m_videoEncoder->time_base, m_videoOut->time_base);
        packet->stream_index = m_videoOut->index;
        // Writing takes over the packet's data and leaves it blank, so it can be reused by the
        // next receive.
        if (av_interleaved_write_frame(m_output.get(), packet) < 0)
            return Fail("Error while writing video frame\n");
    }
    return 1;
}

int RewritePass::ModifyFrames()
{
    AVFrame* decoded = m_decoded.get();
    AVFrame* encoded = m_encoded.get();
    const int width = m_videoDecoder->width;
    const int height = m_videoDecoder->height;
    // One packet may yield no frame or several; each ready frame is taken.
    while (avcodec_receive_frame(m_videoDecoder.get(), decoded) >= 0) {
        // For example, frames that switch from 720x576 to 352x288 partway through are dropped
        // whole, because the encoder and m_fromBgr are set up for the first size.
        if (decoded->width != width || decoded->height != height) {
            av_frame_unref(decoded);
            continue;  // the encoder is opened at one size
        }
        // The cached context is reused when the format matches; otherwise the old one is freed and
        // replaced. release() hands it over, so it is never freed twice.
        m_toBgr.reset(sws_getCachedContext(m_toBgr.release(), width, height,
                                           static_cast<AVPixelFormat>(decoded->format), width, height,
                                           AV_PIX_FMT_BGR24, kScaleFlags, nullptr, nullptr, nullptr));
        // The encoder may still hold the previous picture's buffer; making the frame writable
        // gives it a buffer of its own before it is overwritten.
        if (!m_toBgr || !m_fromBgr || av_frame_make_writable(encoded) < 0) {
            av_frame_unref(decoded);
            return Fail("Error while decoding\n");
        }
        unsigned char* bgrRows[4] = {m_bgr.data(), nullptr, nullptr, nullptr};
        const int bgrStrides[4] = {3 * width, 0, 0, 0};
        sws_scale(m_toBgr.get(), decoded->data, decoded->linesize, 0, height, bgrRows, bgrStrides);

        // The handler takes a reference to the pointer. Passing a local copy means any pointer it
        // stores is ignored, and m_bgr is read back below.
        unsigned char* handed = m_bgr.data();
        m_handler(handed, width, height, m_frameNumber, m_value, m_data);

        sws_scale(m_fromBgr.get(), bgrRows, bgrStrides, 0, height, encoded->data, encoded->linesize);

        // The frame keeps its time, on the encoder's frame grid.
        std::int64_t pts = decoded->best_effort_timestamp;
        if (pts != AV_NOPTS_VALUE)
            pts = av_rescale_q_rnd(pts - StartOffset(m_videoIn), m_videoIn->time_base, m_videoEncoder->time_base,
                                   static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        // A missing pts, or one that does not rise, becomes the previous pts plus one, so the
        // encoder always sees strictly increasing pts. For example, a frame rounding to 7 after 7
        // gets 8. A first frame without a pts gets 0.
        if (pts == AV_NOPTS_VALUE || (m_lastPts != AV_NOPTS_VALUE && pts <= m_lastPts))
            pts = m_lastPts == AV_NOPTS_VALUE ? 0 : m_lastPts + 1;
        m_lastPts = pts;
        encoded->pts = pts;
        // Clearing the picture type lets the encoder choose each frame's type itself.
        encoded->pict_type = AV_PICTURE_TYPE_NONE;
        // The decoded frame is released so the next receive can refill it.
        av_frame_unref(decoded);
        ++m_frameNumber;
        // Each frame sent is followed at once by draining the encoder, which keeps packets flowing
        // to the muxer.
        if (avcodec_send_frame(m_videoEncoder.get(), encoded) < 0)
            return Fail("Error while encoding\n");
        if (WriteVideoPackets() < 0)
            return -1;
    }
    return 1;
}

int RewritePass::CopyPackets()
{
    const int width = m_videoEncoder->width;
    const int height = m_videoEncoder->height;
    // One decoded frame, one encoder frame and two packets are allocated once and reused for the
    // whole file.
    m_decoded.reset(av_frame_alloc());
    m_encoded.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    m_encodedPacket.reset(av_packet_alloc());
    if (!m_decoded || !m_encoded || !m_packet || !m_encodedPacket)
        return Fail("Memory error\n");
    // The encoder frame gets buffers in the encoder's format and size, and m_fromBgr writes into
    // them for every picture.
    m_encoded->format = m_videoEncoder->pix_fmt;
    m_encoded->width = width;
    m_encoded->height = height;
    if (av_frame_get_buffer(m_encoded.get(), 0) < 0)
        return Fail("Memory error\n");
    // Padded: the scaler reads a little past the end of the last row.
    m_bgr.assign(static_cast<std::size_t>(width) * height * 3 + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    // A null result is not caught here but in ModifyFrames, when the first picture arrives.
    m_fromBgr.reset(sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, m_videoEncoder->pix_fmt,
                                   kScaleFlags, nullptr, nullptr, nullptr));

    AVPacket* packet = m_packet.get();
    // A negative return, at end of file or on a read error, ends the loop and goes on to flushing.
    while (av_read_frame(m_input.get(), packet) >= 0) {
        // A stop returns -1 without Fail, so the error stays empty; ModifyMedia then reports
        // "stopped".
        if (m_owner.StopRequested()) {
            av_packet_unref(packet);
            return -1;
        }
        int result = 1;
        // Packets of any other stream (subtitles, data, a second audio track) are dropped.
        if (packet->stream_index == m_videoIn->index) {
            const int sent = avcodec_send_packet(m_videoDecoder.get(), packet);
            // EAGAIN is not treated as an error: the frames the decoder holds are drained through
            // ModifyFrames.
            if (sent < 0 && sent != AVERROR(EAGAIN))
                result = Fail("Error while decoding\n");
            else
                result = ModifyFrames();
        } else if (m_audioIn && packet->stream_index == m_audioIn->index) {
            // Sound goes through unchanged; only its time stamps move to the
            // output stream's time base.
            const std::int64_t offset = StartOffset(m_audioIn);
            if (packet->pts != AV_NOPTS_VALUE)
                packet->pts -= offset;
            if (packet->dts != AV_NOPTS_VALUE)
                packet->dts -= offset;
            av_packet_rescale_ts(packet, m_audioIn->time_base, m_audioOut->time_base);
            packet->stream_index = m_audioOut->index;
            // A byte position in the input means nothing in the output.
            packet->pos = -1;
            if (av_interleaved_write_frame(m_output.get(), packet) < 0)
                result = Fail("Error while writing audio frame\n");
        }
        av_packet_unref(packet);
        if (result < 0)
            return -1;
    }
    // Pictures still held by the decoder, then by the encoder.
    if (avcodec_send_packet(m_videoDecoder.get(), nullptr) >= 0 && ModifyFrames() < 0)
        return -1;
    // A null frame flushes the encoder, and its last packets are then written.
    if (avcodec_send_frame(m_videoEncoder.get(), nullptr) >= 0 && WriteVideoPackets() < 0)
        return -1;
    if (av_write_trailer(m_output.get()) < 0)
        return Fail("Error while writing the trailer\n");
    // Closing flushes what the file layer still holds: a full disk may show
    // only here.
    AVFormatContext* output = m_output.get();
    if (output->pb && !(output->oformat->flags & AVFMT_NOFILE)) {
        avio_flush(output->pb);
        // The error is read before closing, because avio_closep frees the I/O context.
        const bool failed = output->pb->error < 0;
        if (avio_closep(&output->pb) < 0 || failed)
            return Fail("Error while writing the output file\n");
    }
    return 1;
}

// OpenOutput reads the decoder and the input context that OpenInput sets up, so OpenInput must run
// first.
int RewritePass::Run(const std::string& inputName, const std::string& outputName)
{
    if (OpenInput(inputName) < 0 || OpenOutput(outputName) < 0)
        return -1;
    return CopyPackets();
}

}  // namespace

CMediaModifier_FFMpeg::CMediaModifier_FFMpeg() = default;

CMediaModifier_FFMpeg::~CMediaModifier_FFMpeg() = default;

// The handler, value and data are kept for every later ModifyMedia, until they are replaced.
void CMediaModifier_FFMpeg::SetProcessFrameHandler(ProcessFrameHandler handler, int value, void* data)
{
    m_frameHandler = handler;
    m_handlerValue = value;
    m_handlerData = data;
}

int CMediaModifier_FFMpeg::ModifyMedia(const char* fileName)
{
    if (!m_frameHandler || !fileName || !*fileName)
        return -1;
    const std::string inputName = fileName;
    // For example, "clip.mpg" gives "clip%.mpg" in the same directory, so the rename below stays
    // within one file system.
    const std::string outputName = RewrittenName(inputName);
    int result = -1;
    {
        // The pass is scoped so that its FFmpeg handles are released before the rename.
        RewritePass pass(m_frameHandler, m_handlerValue, m_handlerData, *this);
        result = pass.Run(inputName, outputName);
        m_lastError = result == 1 ? std::string() : pass.Error();
        // A stop replaces whatever message the pass gave.
        if (result != 1 && StopRequested())
            m_lastError = "stopped";
    }  // the output file is closed here
    // Only on success does the rewritten file replace the input. If the rename fails, the original
    // stays and the output is removed below.
    if (result == 1 && std::rename(outputName.c_str(), inputName.c_str()) != 0) {
        m_lastError = "could not replace " + inputName;
        result = -1;
    }
    if (result != 1)
        std::remove(outputName.c_str());  // a half-written file helps nobody
    return result;
}

int CMediaModifier_FFMpeg::CopyCodec(AVStream* input, AVStream* output)
{
    if (!input || !output)
        return 0;
    const AVCodecParameters* in = input->codecpar;
    // This rejects extra data whose size plus FFmpeg's padding bytes would not fit in an int.
    if (static_cast<std::int64_t>(in->extradata_size) + AV_INPUT_BUFFER_PADDING_SIZE > INT_MAX)
        return 0;
    AVCodecParameters* out = output->codecpar;
    // The copy takes every codec parameter, extra data included.
    if (avcodec_parameters_copy(out, in) < 0)
        return 0;
    output->time_base = input->time_base;
    if (in->codec_type == AVMEDIA_TYPE_VIDEO) {
        // The stream's aspect ratio comes first, then the codec's; if neither is known it becomes
        // 0/1, meaning unknown.
        AVRational aspect = input->sample_aspect_ratio;
        if (aspect.num == 0)
            aspect = in->sample_aspect_ratio;
        if (aspect.num == 0)
            aspect = AVRational{0, 1};
        output->sample_aspect_ratio = aspect;
        out->sample_aspect_ratio = aspect;
    } else if (in->codec_type == AVMEDIA_TYPE_AUDIO) {
        if ((in->codec_id == AV_CODEC_ID_MP3 && in->block_align == 1) || in->codec_id == AV_CODEC_ID_AC3)
            out->block_align = 0;
    }
    return 1;
}

