#pragma once
// An audio file or the sound half of a video: a fixed waveform picture (the
// data file "phrase.wav") and its file name as label.
#include "model/MediaPart.h"

class CAudioMediaPart : public CMediaPart {
public:
    void Draw(CDC& dc) override;
};
