#include "production/ContainerTypes.h"

// The original table had no extra options and gave "mp4" for "mkv". With
// this FFmpeg, 3GP has no AMR encoder and its H.263 refuses most sizes,
// MPEG-1 (VCD) refuses 12 to 24 frames per second, RealVideo 1.0 takes only
// frames whose sides are multiples of 16 (not the 1080, 360 or 180 lines of
// the 16:9 sizes; RealVideo 2.0 takes them all), and an "mkv" movie should be
// Matroska.
const std::array<ContainerType, 12> ContainerTypes = {{
    {"wmv", "asf", ""},
    {"avi", "avi", ""},
    {"dat", "vcd", "-r 25"},
    {"vob", "dvd", ""},
    {"mov", "mov", ""},
    {"rm", "rm", "-vcodec rv20"},
    {"3gp", "3gp", "-vcodec mpeg4 -acodec aac"},
    {"flv", "flv", ""},
    {"psp", "psp", ""},
    {"ipodmp4", "ipod", ""},
    {"mkv", "matroska", ""},  // the original table read "mp4"
    {"mp4", "mp4", ""},
}};

const ContainerType* FindContainerType(const std::string& fileTypeCode)
{
    for (const ContainerType& row : ContainerTypes) {
        if (fileTypeCode == row.fileTypeCode)
            return &row;
    }
    return nullptr;
}
