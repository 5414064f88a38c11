#pragma once
// An audio file or the sound half of a video: the waveform of its own sound
// file when that is a WAV the reader takes, else of the data file
// "phrase.wav", and its file name as label.
#include "model/MediaPart.h"

class CAudioMediaPart : public CMediaPart {
public:
    void Draw(CDC& dc) override;
};
