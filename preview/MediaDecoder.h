#pragma once
// Demuxes and decodes one media file on the FFmpeg libraries for the player:
// video frames converted by libswscale to 24-bit pictures (whatever pixel
// format or size the decoder gives, always at the stream's first size), sound
// resampled by libswresample to 16-bit interleaved samples at a fixed rate.
// Times are seconds from the start of the file. Not thread-safe: the player
// serialises the calls.
#include "platform/CxImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMediaDecoder {
public:
    enum class Item { Video, Audio, End };

    CMediaDecoder();
    ~CMediaDecoder();
    CMediaDecoder(const CMediaDecoder&) = delete;
    CMediaDecoder& operator=(const CMediaDecoder&) = delete;

    // Opens the file and the decoders of its first video stream (cover
    // pictures do not count) and first sound stream. False when the file
    // cannot be read or has neither.
    bool Open(const std::string& path, int sampleRate = 48000, int channels = 2);
    void Close();
    bool IsOpen() const;

    bool HasVideo() const;
    bool HasAudio() const;
    int Width() const;
    int Height() const;
    double DurationSeconds() const;
    // One frame's time from the stream's frame rate; 0 when unknown.
    double FramePeriodSeconds() const;
    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return m_channels; }

    // Decodes on to the next picture or sound chunk, in file order. Damaged
    // packets are skipped; a read error counts as the end.
    Item Next();
    // The time of the last picture Next gave.
    double PictureSeconds() const { return m_pictureSeconds; }
    // That picture converted (bottom-up B, G, R); converting is left until it
    // is asked for, so frames skipped on the way to a seek target cost only
    // their decoding. Null when its pixel format cannot be converted: such a
    // frame is never shown from older pixels.
    const CxImage* Picture();
    // Keeps the last picture (a reference, not a copy) while decoding goes
    // on, and converts it when asked; the kept one replaces any kept before.
    void Keep();
    double KeptSeconds() const { return m_keptSeconds; }
    const CxImage* KeptPicture();
    // The last sound chunk (interleaved) and the time of its first sample.
    std::vector<std::int16_t>& Samples() { return m_samples; }
    double SamplesSeconds() const { return m_samplesSeconds; }

    // Moves to the key frame at or before `seconds` (of the video stream when
    // there is one) and empties the decoders. False when the file cannot seek.
    bool SeekKeyFrame(double seconds);

    // On the way to a seek target: frames that no other frame refers to are
    // not decoded while they lie more than half a second before `seconds`
    // (none of them can be the one shown). A negative time decodes all.
    void SkipUnreferencedBefore(double seconds);

    // 1 when the file has a video stream, 0 when it has none, -1 when it
    // cannot be read.
    static int ProbeHasVideo(const std::string& path);

private:
    struct Impl;
    bool ConvertPicture(struct AVFrame* frame);
    bool ConvertSound();

    std::unique_ptr<Impl> m_impl;
    CxImage m_picture;
    double m_pictureSeconds = 0;
    double m_keptSeconds = 0;
    std::vector<std::int16_t> m_samples;
    double m_samplesSeconds = 0;
    int m_sampleRate = 48000;
    int m_channels = 2;
};
