#pragma once
// Turns a series of RGB pictures into a video file, one output stream per
// file name. The caller owns the picture buffer: width x height x 3 bytes,
// packed RGB24, rows bottom-up (the last picture row first), no padding; it is
// read at every EncodeFrame.
#include "encoder/ReelcastExport.h"

#include <map>
#include <memory>
#include <string>

class ffmpegHelper;

// Status of a stream, as GetStatus and InitializeStream report it.
namespace ReelcastStatus {
constexpr int kOk = 0;
constexpr int kNoOutputFormat = 1;  // also InitializeStream's invalid-argument result
constexpr int kInvalidParameter = 1;
constexpr int kNoFormatContext = 2;
constexpr int kNoVideoStream = 3;
constexpr int kInvalidOutputParameters = 4;
constexpr int kCodecNotFound = 5;
constexpr int kCodecNotOpened = 6;
constexpr int kNoPictureFrame = 7;
constexpr int kNoPictureBuffer = 8;
constexpr int kNoRgbFrame = 9;
constexpr int kOutputFileNotOpened = 10;
constexpr int kEncodeWithoutStream = 11;
// Formats that take raw pictures (raw video, wrapped frames) would get bytes
// they cannot use; such a stream is refused instead of writing a broken file.
constexpr int kRawPictureFormatRefused = 12;
// A picture could not be encoded or written (a full disk, a failing muxer).
constexpr int kWriteFailed = 13;
}  // namespace ReelcastStatus

class REELCAST_API CReelcast_FFMpeg {
public:
    CReelcast_FFMpeg();
    virtual ~CReelcast_FFMpeg();
    CReelcast_FFMpeg(const CReelcast_FFMpeg&) = delete;
    CReelcast_FFMpeg& operator=(const CReelcast_FFMpeg&) = delete;

    int InitializeFFmpeg();  // 1
    // Options of the video encoder of streams opened from now on, as FFmpeg's
    // "key=value:key=value" text; options a codec does not know are left aside.
    void SetEncoderOptions(const std::string& options) { m_encoderOptions = options; }
    // 0 when the stream is open and registered under fileName, else a status
    // (1 for a missing or zero argument). A name already open keeps its first
    // stream and the call returns 0.
    int InitializeStream(const char* fileName, int frameRate, int width, int height, void* pictureBuffer);
    // 1 when no stream has that name, else encodes the buffer once and
    // returns the stream's status: 0, or kWriteFailed when the picture could
    // not be encoded or written.
    int EncodeFrame(const char* fileName);
    // 1 when no stream has that name, else closes the file and forgets it:
    // 0, or kWriteFailed when the last pictures or the trailer could not be
    // written.
    int ShutdownStream(const char* fileName);
    // 1 when no stream has that name, else the stream's status.
    int GetStatus(const char* fileName);
    int UninitializeFFmpeg();  // closes every stream; 1
    int IsInitialized() const { return m_initialised; }

private:
    int m_initialised = 0;
    std::map<std::string, std::unique_ptr<ffmpegHelper>> m_streams;
    std::string m_encoderOptions;
};
