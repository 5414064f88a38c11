#pragma once
// Converts a YV12 (or, with a bit count of 16, a packed 4:2:2) picture to
// packed RGB24 of the same size. The program itself does not use it.
#include "encoder/ReelcastExport.h"

#include <cstdint>

// A media subtype identifier, laid out as the system's GUID record.
struct ReelcastGuid {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

// 32315659-0000-0010-8000-00AA00389B71
inline constexpr ReelcastGuid kMediaSubtypeYV12 = {0x32315659, 0x0000, 0x0010,
                                                   {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// 1 after converting width x height pixels from `source` to `destination`
// (3 x width bytes per row); 0 unless the subtype is YV12. The two plain int
// arguments are not used.
REELCAST_API int ConvertType2RGB24(const ReelcastGuid& subtype, int bitCount, const unsigned char* source, int,
                                   unsigned char* destination, int, int width, int height);
