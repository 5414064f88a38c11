#pragma once
// Small helpers shared by the files of CMediaFileProcess and the one-pass
// production.
#include "model/MediaPart.h"
#include "production/FrameTiming.h"

#include <cstdint>
#include <string>

namespace mediafileprocess {

int64_t LengthMs(const CMediaPart& item);
FrameTiming::ItemFrames FramesOfItem(const CMediaPart& item, int fps);
std::string LowerExtension(const std::string& path);
bool IsClipKind(int kind);

}  // namespace mediafileprocess
