#pragma once
// A picture or a video on the timeline: its thumbnail, the effect logo when
// effects are applied, and its file name as label.
#include "model/MediaPart.h"

class CImageMediaPart : public CMediaPart {
public:
    void Draw(CDC& dc) override;
};
