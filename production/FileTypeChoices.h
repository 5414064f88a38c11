#pragma once
// The choices of the save-movie wizard: file types (description shown, code
// handed to production), frame sizes, aspect ratios and frame rates. The first
// entry of each list is the default.
#include <array>
#include <optional>
#include <string>
#include <string_view>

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

inline constexpr std::array<std::string_view, 3> FrameSizeChoices{"320*240", "640*480", "1024*768"};
inline constexpr std::array<std::string_view, 2> AspectChoices{"4:3", "16:9"};
inline constexpr int kFirstFrameRateChoice = 12;
inline constexpr int kLastFrameRateChoice = 25;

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
