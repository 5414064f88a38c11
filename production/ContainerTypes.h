#pragma once
// The output file types of a movie: the save-movie wizard's file-type code,
// the FFmpeg output format written for it, and extra output options that this
// FFmpeg needs for the type.
#include <array>
#include <string>

struct ContainerType {
    const char* fileTypeCode;
    const char* outputFormat;
    const char* extraOptions;  // "" when none
};

// Searched in this order; codes compare case-sensitively.
extern const std::array<ContainerType, 12> ContainerTypes;

// The first row with that code, or nullptr.
const ContainerType* FindContainerType(const std::string& fileTypeCode);
