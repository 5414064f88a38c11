#pragma once
// One output stream of CReelcast_FFMpeg: an output file with a single video
// stream encoded from the caller's RGB24 picture buffer.
#include "platform/FFmpegResources.h"

#include <cstdint>
#include <vector>
#include <string>

class ffmpegHelper {
public:
    ffmpegHelper();
    ~ffmpegHelper();
    ffmpegHelper(const ffmpegHelper&) = delete;
    ffmpegHelper& operator=(const ffmpegHelper&) = delete;

    // Opens the output file and writes its header; the status (0 on success).
    int configure(const char* fileName, int frameRate, int width, int height, void* pictureBuffer,
                  const std::string& encoderOptions = {});
    // Encodes the picture buffer as the next frame; the status.
    int encodeFrame();
    // Writes what the encoder still holds and the trailer, closes the file;
    // the status (a failed write shows here at the latest).
    int release();
    int status() const { return m_status; }

private:
    int fail(int status, const char* message);
    bool writePackets();  // every packet the encoder has ready; false when one could not be written

    int m_status = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_closed = false;
    bool m_headerWritten = false;
    std::int64_t m_frameNumber = 0;  // of the next picture, in the codec's time base
    AVStream* m_videoStream = nullptr;  // owned by m_formatContext
    const AVOutputFormat* m_outputFormat = nullptr;
    reelcast::OutputContextPtr m_formatContext;
    reelcast::CodecContextPtr m_codecContext;
    reelcast::FramePtr m_rgbFrame;   // wraps m_rgbCopy
    // The scaler reads a little past the end of its rows, so it reads a
    // padded copy of the caller's picture, never the caller's buffer itself.
    const std::uint8_t* m_callerRgb = nullptr;
    std::vector<std::uint8_t> m_rgbCopy;
    reelcast::FramePtr m_picture;    // in the codec's pixel format
    reelcast::PacketPtr m_packet;
    reelcast::ScalerPtr m_scaler;    // RGB24 to the codec's pixel format, same size
};
