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
    // their decoding. The picture is held (a reference, not a copy) until the
    // next one or a seek, whatever sound comes between. Null when there is
    // none or its pixel format cannot be converted: such a frame is never
    // shown from older pixels.
    const CxImage* Picture();
    bool HasPicture() const;
    // The picture Next gave before the last one (since the last seek), held
    // the same way: the one that covers a target is known only when the next
    // has come.
    const CxImage* PreviousPicture();
    bool HasPreviousPicture() const;
    double PreviousSeconds() const { return m_previousSeconds; }
    // The last sound chunk (interleaved) and the time of its first sample.
    std::vector<std::int16_t>& Samples() { return m_samples; }
    double SamplesSeconds() const { return m_samplesSeconds; }

    // Moves to the key frame at or before `seconds` (of the video stream when
    // there is one) and empties the decoders. False when the file cannot seek.
    bool SeekKeyFrame(double seconds);

    // On the way to a seek target: a frame that no other frame refers to is
    // not decoded when a packet read before it, at or before `seconds`, lies
    // later than it (that one or a later one is shown, never this). The
    // target's own frame stays exact whatever the frame times. A negative
    // time decodes all.
    void SkipUnreferencedBefore(double seconds);

    // Whether decoding on from here reaches the frame at `seconds` exactly
    // and sooner than a seek would: the last picture lies at or before it,
    // no frame that could cover it was skipped, and no key frame lies
    // between (from the file's index; without one, only a short way on).
    bool CanDecodeOnTo(double seconds) const;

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
    double m_previousSeconds = 0;
    std::vector<std::int16_t> m_samples;
    double m_samplesSeconds = 0;
    int m_sampleRate = 48000;
    int m_channels = 2;
};
