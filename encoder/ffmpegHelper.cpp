/*
 * Writes one output file holding one video stream encoded from a caller-owned RGB24 buffer.
 * configure picks the container from the file name, creates the stream and encoder, and sets up
 * the padded RGB copy, the codec picture and the converting scaler; it then opens the file and
 * writes the header. encodeFrame copies and converts the caller's buffer, stamps the next frame
 * number and hands each ready packet to the muxer. release drains the encoder, writes the trailer
 * and closes the file. Each step records its outcome in m_status, and release acts once, whether
 * called by the owner or by the destructor.
 */
#include "encoder/ffmpegHelper.h"

#include "encoder/ReelcastLog.h"

#include "encoder/ReelcastFFMpeg.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cstdio>
#include <cstring>

namespace {

// Asked of every encoder; a bit-rate key in the encoder options is applied when the codec opens
// and replaces it.
constexpr std::int64_t kBitRate = 7500000;

// Formats whose video codec takes the pictures themselves rather than coded
// bytes.
bool TakesRawPictures(AVCodecID codec)
{
    return codec == AV_CODEC_ID_RAWVIDEO || codec == AV_CODEC_ID_WRAPPED_AVFRAME;
}

}  // namespace

ffmpegHelper::ffmpegHelper() = default;

ffmpegHelper::~ffmpegHelper()
{
    release();
}

int ffmpegHelper::fail(int status, const char* message)
{
    // The message goes to the thread's log, and the status stays readable through status()
    // afterwards.
    reelcast::Diagnostic("%s", message);
    m_status = status;
    return status;
}

int ffmpegHelper::configure(const char* fileName, int frameRate, int width, int height, void* pictureBuffer,
                            const std::string& encoderOptions)
{
    m_width = width;
    m_height = height;
    // Only a warning; the size goes on to the encoder, which may still refuse it when opened.
    if (width % 160 != 0 || height % 160 != 0)
        reelcast::Diagnostic("ffmpegHelper::configure: window dimensions are not divisible by 160, some codecs may not like this!\n");

    // Chosen by the file name's extension, so for example .mp4 gives the MP4 muxer and its default
    // video codec.
    m_outputFormat = av_guess_format(nullptr, fileName, nullptr);
    if (!m_outputFormat) {
        reelcast::Diagnostic("Could not deduce output format from file extension. Defaulting to MPEG.\n");
        m_outputFormat = av_guess_format("mpeg", nullptr, nullptr);
    }
    if (!m_outputFormat)
        return fail(ReelcastStatus::kNoOutputFormat, "ffmpegHelper::configure: Unable to locate a suitable encoding format.\n");

    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, m_outputFormat, nullptr, fileName) < 0 || !context)
        return fail(ReelcastStatus::kNoFormatContext, "ffmpegHelper::configure: Error allocating video context.\n");
    m_formatContext.reset(context);

    // The container's default video codec. A format with none gets no video stream and is refused
    // when its header is written.
    const AVCodecID codecId = m_outputFormat->video_codec;
    // The encoder's own defaults come with a context made for it.
    const AVCodec* encoder = codecId != AV_CODEC_ID_NONE ? avcodec_find_encoder(codecId) : nullptr;
    if (codecId != AV_CODEC_ID_NONE) {
        if (TakesRawPictures(codecId))
            return fail(ReelcastStatus::kRawPictureFormatRefused,
                        "ffmpegHelper::configure: Output formats that take raw pictures are not supported.\n");
        m_videoStream = avformat_new_stream(context, nullptr);
        m_codecContext.reset(avcodec_alloc_context3(encoder));
        if (!m_videoStream || !m_codecContext)
            return fail(ReelcastStatus::kNoVideoStream, "ffmpegHelper::configure: Error allocating video stream.\n");
        AVCodecContext* c = m_codecContext.get();
        c->codec_type = AVMEDIA_TYPE_VIDEO;
        c->codec_id = codecId;
        c->bit_rate = kBitRate;
        c->width = width;
        c->height = height;
        // Time base and frame rate are reciprocal, so at 25 fps the frame numbers 0, 1, 2 mean 0,
        // 40 and 80 ms.
        c->time_base = AVRational{1, frameRate};
        c->framerate = AVRational{frameRate, 1};
        c->gop_size = 0;  // every frame a key frame
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->thread_count = 0;  // as many threads as the machine has cores
        // For MPEG-1, macroblock modes are chosen by rate-distortion.
        if (codecId == AV_CODEC_ID_MPEG1VIDEO)
            c->mb_decision = 2;
        // Containers that keep codec headers in the file header need the encoder to put them in
        // extradata instead of in the stream.
        if (m_outputFormat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // This is a hint only: the muxer may choose its own time base in avformat_write_header,
        // which is why writePackets rescales each packet.
        m_videoStream->time_base = c->time_base;
    }

    // Prints the format and its streams to the log before the encoder is opened.
    av_dump_format(context, 0, fileName, 1);

    if (m_videoStream) {
        if (!encoder)
            return fail(ReelcastStatus::kCodecNotFound, "ffmpegHelper::configure: Codec not found.\n");
        AVDictionary* options = nullptr;
        // Parsed as key=value pairs split by ':'. avcodec_open2 takes the keys the codec knows and
        // leaves the rest in the dictionary, which is freed right after.
        if (!encoderOptions.empty())
            av_dict_parse_string(&options, encoderOptions.c_str(), "=", ":", 0);
        const int opened = avcodec_open2(m_codecContext.get(), encoder, &options);
        av_dict_free(&options);
        if (opened < 0
            || avcodec_parameters_from_context(m_videoStream->codecpar, m_codecContext.get()) < 0)
            return fail(ReelcastStatus::kCodecNotOpened, "ffmpegHelper::configure: Could not open codec.\n");

        m_picture.reset(av_frame_alloc());
        if (!m_picture)
            return fail(ReelcastStatus::kNoPictureFrame, "ffmpegHelper::configure: Error allocating video frame.\n");
        // Format and size must be set before av_frame_get_buffer, which allocates planes to match,
        // three for YUV 4:2:0.
        m_picture->format = m_codecContext->pix_fmt;
        m_picture->width = width;
        m_picture->height = height;
        if (av_frame_get_buffer(m_picture.get(), 0) < 0)
            return fail(ReelcastStatus::kNoPictureBuffer, "ffmpegHelper::configure: Error allocating video frame.\n");
        m_rgbFrame.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        // Input and output have the same size, so the scaler only converts RGB24 to the codec's
        // pixel format.
        m_scaler.reset(sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, m_codecContext->pix_fmt,
                                      SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr,
                                      nullptr));
        if (!m_rgbFrame || !m_packet || !m_scaler)
            return fail(ReelcastStatus::kNoRgbFrame, "ffmpegHelper::configure: Error allocating video frame.\n");
        // The caller's rows are bottom-up: read them from the last row upwards
        // so that the picture comes out upright.
        const std::size_t pictureBytes = static_cast<std::size_t>(height) * width * 3;
        m_callerRgb = static_cast<const std::uint8_t*>(pictureBuffer);
        m_rgbCopy.assign(pictureBytes + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::uint8_t* rgb = m_rgbCopy.data();
        m_rgbFrame->format = AV_PIX_FMT_RGB24;
        m_rgbFrame->width = width;
        m_rgbFrame->height = height;
        // At width 4 and height 2, data[0] points 12 bytes in, at the copy's last row, and a line
        // size of -12 steps back to the first row. The padding keeps the scaler's over-read inside
        // the vector.
        m_rgbFrame->data[0] = rgb + static_cast<std::size_t>(height - 1) * width * 3;
        m_rgbFrame->linesize[0] = -3 * width;
    }

    // Formats flagged AVFMT_NOFILE handle their own output, so no file is opened for them.
    if (!(m_outputFormat->flags & AVFMT_NOFILE) && avio_open(&context->pb, fileName, AVIO_FLAG_WRITE) < 0) {
        reelcast::Diagnostic("ffmpegHelper::configure: Unable to open output file <%s>.\n", fileName);
        m_status = ReelcastStatus::kOutputFileNotOpened;
        return m_status;
    }
    // The muxer checks its parameters when it writes the header (a format
    // without any stream, for one, is refused here).
    if (avformat_write_header(context, nullptr) < 0) {
        // The stream belongs to the context, so its pointer is cleared before the context goes.
        // release then finds no header written and skips the trailer.
        m_videoStream = nullptr;
        m_formatContext.reset();
        if (!(m_outputFormat->flags & AVFMT_NOFILE))
            std::remove(fileName);  // nothing was written into it
        return fail(ReelcastStatus::kInvalidOutputParameters, "ffmpegHelper::configure: Invalid output parameters.\n");
    }
    // Only a written header allows encoding and makes release write a trailer.
    m_headerWritten = true;
    m_status = ReelcastStatus::kOk;
    return m_status;
}

int ffmpegHelper::encodeFrame()
{
    // After release, the stream stays closed and keeps its last status.
    if (m_closed)
        return m_status;
    if (!m_videoStream || !m_headerWritten)
        return fail(ReelcastStatus::kEncodeWithoutStream,
                    "ffmpegHelper::encodeFrame: You need to create a stream first.\n");
    // The encoder may still hold the previous picture.
    if (av_frame_make_writable(m_picture.get()) < 0)
        return fail(ReelcastStatus::kWriteFailed, "ffmpegHelper::encodeFrame: Error allocating video frame.\n");
    if (!m_callerRgb)
        return fail(ReelcastStatus::kNoRgbFrame, "ffmpegHelper::encodeFrame: No picture buffer.\n");
    // Copies exactly width x height x 3 bytes and leaves the padding zero. The caller's buffer is
    // read at each call, so its content at that moment is what gets encoded.
    std::memcpy(m_rgbCopy.data(), m_callerRgb, m_rgbCopy.size() - AV_INPUT_BUFFER_PADDING_SIZE);
    // Reads the copy from its bottom row up through the negative line size and writes the upright
    // picture into m_picture's planes.
    sws_scale(m_scaler.get(), m_rgbFrame->data, m_rgbFrame->linesize, 0, m_height, m_picture->data,
              m_picture->linesize);
    // The muxers need time stamps: the frame number in the codec's time base
    // (1 / frame rate) makes the file last frames / frame rate.
    m_picture->pts = m_frameNumber++;
    // Encoders may hold frames back, so the packets for this frame can come out on a later call.
    if (avcodec_send_frame(m_codecContext.get(), m_picture.get()) < 0)
        return fail(ReelcastStatus::kWriteFailed, "ffmpegHelper::encodeFrame: Error encoding a picture.\n");
    // Collects whatever packets are ready after this frame.
    if (!writePackets())
        return fail(ReelcastStatus::kWriteFailed, "ffmpegHelper::encodeFrame: Error writing a picture.\n");
    m_status = ReelcastStatus::kOk;
    return m_status;
}

bool ffmpegHelper::writePackets()
{
    AVPacket* packet = m_packet.get();
    for (;;) {
        // EAGAIN means the encoder needs more frames; EOF comes after release's flush, once
        // everything has been drained.
        const int received = avcodec_receive_packet(m_codecContext.get(), packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        // An unset duration becomes one frame in the codec's time base.
        if (packet->duration <= 0)
            packet->duration = 1;
        // Converts from the codec's time base to the stream's; at 25 fps and a 1/12800 stream time
        // base, pts 3 becomes 1536.
        av_packet_rescale_ts(packet, m_codecContext->time_base, m_videoStream->time_base);
        packet->stream_index = m_videoStream->index;
        // The muxer takes the packet's reference and leaves the packet blank, so the loop can
        // reuse it.
        if (av_interleaved_write_frame(m_formatContext.get(), packet) < 0)  // takes the packet's data
            return false;
    }
}

int ffmpegHelper::release()
{
    // A second call, such as the destructor's after an explicit release, only reports the status.
    if (m_closed)
        return m_status;
    m_closed = true;
    // An earlier failure counts as a failed write. `written` collects each later step's result
    // without stopping at the first failure, so every closing step still runs.
    bool written = m_status == ReelcastStatus::kOk;
    // Only a stream whose header was written has an encoder to drain. A null frame switches it to
    // flushing, and writePackets then reads until EOF.
    if (m_videoStream && m_headerWritten) {
        // Pictures the encoder still delays would be lost without this.
        if (avcodec_send_frame(m_codecContext.get(), nullptr) >= 0)
            written = writePackets() && written;
    }
    if (m_headerWritten) {
        // The trailer is written even after an earlier failure, so the muxer finishes the file as
        // far as it can.
        written = av_write_trailer(m_formatContext.get()) >= 0 && written;
        // Closing flushes what the file layer still holds: a full disk may
        // show only here.
        AVFormatContext* context = m_formatContext.get();
        if (context->pb && !(m_outputFormat->flags & AVFMT_NOFILE)) {
            // pb->error keeps a failure from any earlier buffered write; it is checked both before
            // and after the flush.
            written = context->pb->error >= 0 && written;
            avio_flush(context->pb);
            written = context->pb->error >= 0 && written;
            written = avio_closep(&context->pb) >= 0 && written;
        }
        // A write failure replaces only kOk, so an earlier status such as kWriteFailed from
        // encodeFrame stays.
        if (!written && m_status == ReelcastStatus::kOk)
            fail(ReelcastStatus::kWriteFailed, "ffmpegHelper::release: Error writing the end of the file.\n");
    }
    m_scaler.reset();
    m_packet.reset();
    m_rgbFrame.reset();
    m_picture.reset();
    m_codecContext.reset();
    // Cleared before the context that owns the stream is freed.
    m_videoStream = nullptr;
    m_formatContext.reset();
    return m_status;
}
