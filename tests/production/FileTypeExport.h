#pragma once
// One production of a small project (a picture, then a video) into a given
// file type, size and frame rate, checked by decoding the whole movie.
#include <string>
#include <string_view>
#include <vector>

namespace prodtest {

struct FileTypeOutcome {
    bool done = false;
    std::string message;       // the driver's, when it failed
    std::string moviePath;
    double durationSeconds = 0;
    bool decodesCleanly = false;
    std::string decodeErrors;
    bool hasVideo = false;
    bool hasAudio = false;
};

// The codes of every file type the wizard offers, in its order.
std::vector<std::string_view> FileTypeCodes();

FileTypeOutcome ExportSmallProject(const std::string& code, const std::string& sizeText, int fps,
                                   const std::string& aspectText = "4:3");

}  // namespace prodtest
