#pragma once
// The choices of the save-movie wizard: file types (description shown, code
// handed to production), frame sizes, aspect ratios and frame rates. The first
// entry of each list is the default.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FileTypeChoice {
    std::string_view description;
    std::string_view code;
};

inline constexpr std::array<FileTypeChoice, 12> FileTypeChoices{{
    {"windows media video", "wmv"},
    {"avi file type", "avi"},
    {"vcd file type", "dat"},
    {"dvd file type", "vob"},
    {"mov file type", "mov"},
    {"rm file type", "rm"},
    {"3gp file type", "3gp"},
    {"flv file type", "flv"},
    {"sony psp video codec", "psp"},
    {"apple ipod file type", "ipodmp4"},
    {"H264 video coding,mkv file type", "mkv"},
    {"H264 video coding,mp4 file type", "mp4"},
}};

// The sizes in the order of a 4:3 choice; SizeChoicesFor() orders them for
// an aspect. A size and an aspect that differ give the largest frame of the
// aspect inside the size (MovieFrameSize, production/FrameSizeText.h).
inline constexpr std::array<std::string_view, 5> FrameSizeChoices{"320*240", "640*480", "1024*768", "1280*720",
                                                                  "1920*1080"};
inline constexpr std::array<std::string_view, 2> AspectChoices{"4:3", "16:9"};
// 12 to 25, and 30: production counts whole frames per second, so 29.97 is
// not offered.
inline constexpr std::array<int, 15> FrameRateChoices{12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30};
inline constexpr int kFirstFrameRateChoice = FrameRateChoices.front();
inline constexpr int kLastFrameRateChoice = FrameRateChoices.back();

// The sizes whose shape is the aspect's first, each group in the order above.
// An unknown aspect keeps the order.
std::vector<std::string> SizeChoicesFor(std::string_view aspectText);

// The code of a description (exact text); nothing when it is not listed.
inline std::optional<std::string> FileTypeCodeOf(std::string_view description)
{
    for (const auto& choice : FileTypeChoices)
        if (choice.description == description)
            return std::string(choice.code);
    return std::nullopt;
}

inline bool IsFileTypeCode(std::string_view code)
{
    for (const auto& choice : FileTypeChoices)
        if (choice.code == code)
            return true;
    return false;
}
