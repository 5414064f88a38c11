/*
 * Keeps one ffmpegHelper encoder per output file name. InitializeStream configures and stores one;
 * EncodeFrame and GetStatus forward to it; ShutdownStream releases and removes it;
 * UninitializeFFmpeg drops them all. A null or unknown file name returns 1 and does nothing.
 */
#include "encoder/ReelcastFFMpeg.h"

#include "encoder/ReelcastLog.h"

#include "encoder/ffmpegHelper.h"

#include <cstdio>

CReelcast_FFMpeg::CReelcast_FFMpeg() = default;

CReelcast_FFMpeg::~CReelcast_FFMpeg() = default;

// Only the flag is set; no FFmpeg call is made.
int CReelcast_FFMpeg::InitializeFFmpeg()
{
    // Formats and codecs register themselves in the FFmpeg libraries of today.
    m_initialised = 1;
    return 1;
}

int CReelcast_FFMpeg::InitializeStream(const char* fileName, int frameRate, int width, int height, void* pictureBuffer)
{
    if (!fileName || !*fileName || frameRate <= 0 || width <= 0 || height <= 0 || !pictureBuffer) {
        reelcast::Diagnostic("initializeStream : invalid parameter provided\n");
        return ReelcastStatus::kInvalidParameter;
    }
    // A second InitializeStream for the same name reports success but keeps the first stream's
    // size, rate and picture buffer.
    if (m_streams.count(fileName))
        return ReelcastStatus::kOk;  // the first stream of that name stays
    auto helper = std::make_unique<ffmpegHelper>();
    const int status = helper->configure(fileName, frameRate, width, height, pictureBuffer, m_encoderOptions);
    // A helper whose configuration fails is discarded, so the name stays free for another try.
    if (status != ReelcastStatus::kOk)
        return status;
    m_streams.emplace(fileName, std::move(helper));
    return ReelcastStatus::kOk;
}

int CReelcast_FFMpeg::EncodeFrame(const char* fileName)
{
    const auto found = fileName ? m_streams.find(fileName) : m_streams.end();
    if (found == m_streams.end())
        return 1;
    return found->second->encodeFrame();
}

int CReelcast_FFMpeg::ShutdownStream(const char* fileName)
{
    const auto found = fileName ? m_streams.find(fileName) : m_streams.end();
    if (found == m_streams.end())
        return 1;
    // The entry is erased even when release reports a failure, whose status is returned.
    const int status = found->second->release();
    m_streams.erase(found);
    return status;
}

int CReelcast_FFMpeg::GetStatus(const char* fileName)
{
    const auto found = fileName ? m_streams.find(fileName) : m_streams.end();
    if (found == m_streams.end())
        return 1;
    return found->second->status();
}

int CReelcast_FFMpeg::UninitializeFFmpeg()
{
    m_streams.clear();  // each stream writes its trailer as it goes
    m_initialised = 0;
    return 1;
}
