#pragma once
// Rewrites a video file in place: every video frame is decoded, handed to a
// frame handler that may paint on it, and encoded again with the same codec;
// audio packets are copied unchanged. Picture and sound keep their timing.
#include "encoder/ReelcastExport.h"

#include <atomic>
#include <cstdint>
#include <string>

struct AVStream;

// The buffer holds width x height pixels as packed BGR24 (bytes B, G, R), rows
// top-down, 3 x width bytes per row. The handler changes the pixels in place;
// a replaced pointer and the return value are ignored. Frame numbers start at
// 1 and count decoded pictures.
using ProcessFrameHandler = int (*)(unsigned char*& frameBuffer, int width, int height, std::int64_t frameNumber,
                                    int value, void* data);

class REELCAST_API CMediaModifier_FFMpeg {
public:
    CMediaModifier_FFMpeg();
    virtual ~CMediaModifier_FFMpeg();
    CMediaModifier_FFMpeg(const CMediaModifier_FFMpeg&) = delete;
    CMediaModifier_FFMpeg& operator=(const CMediaModifier_FFMpeg&) = delete;

    void SetProcessFrameHandler(ProcessFrameHandler handler, int value, void* data);
    // A flag another thread may raise to abandon a running ModifyMedia: it is
    // looked at before every packet, and the file is then left as it was.
    void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
    bool StopRequested() const { return m_stop && m_stop->load(); }
    // Options of the video encoder, as FFmpeg's "key=value:key=value" text
    // ("preset=ultrafast:qp=0" makes an H.264 pass fast and lossless);
    // options a codec does not know are left aside.
    void SetEncoderOptions(const std::string& options) { m_encoderOptions = options; }
    const std::string& EncoderOptions() const { return m_encoderOptions; }
    // 1 when the file was rewritten and replaced; -1 on any failure (the file
    // is left as it was).
    int ModifyMedia(const char* fileName);
    // Why the last ModifyMedia failed (empty after a success).
    const std::string& LastError() const { return m_lastError; }

    // Codec parameters for copying a stream unchanged: 1, or 0 when the
    // input's extra data is too large.
    int CopyCodec(AVStream* input, AVStream* output);

private:
    ProcessFrameHandler m_frameHandler = nullptr;
    int m_handlerValue = 0;
    void* m_handlerData = nullptr;
    const std::atomic<bool>* m_stop = nullptr;
    std::string m_lastError;
    std::string m_encoderOptions;
};
