#pragma once
// Small helpers shared by the files of CMediaFileProcess.
#include "model/MediaPart.h"
#include "production/FrameTiming.h"

#include <cstdint>
#include <string>

namespace mediafileprocess {

int64_t LengthMs(const CMediaPart& item);
FrameTiming::ItemFrames FramesOfItem(const CMediaPart& item, int fps);
bool Exists(const std::string& path);
// Holds something: the tool creates its output before it knows it can fill it.
bool HasContent(const std::string& path);
std::string LowerExtension(const std::string& path);
bool IsClipKind(int kind);

}  // namespace mediafileprocess
