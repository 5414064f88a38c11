#pragma once
// The one BMP file writer: the 14-byte file header, the 40-byte
// BITMAPINFOHEADER as given and the pixel bytes unchanged (so a top-down
// B, G, R frame is stored as the BMP's bottom-up rows, exactly as the
// renderer reads it back).
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Written to a temporary file beside `path` and renamed over it once whole,
// so a reader never meets half a file; nothing is left behind on failure.
// False for an empty picture or when any step fails. The folder must exist.
bool WriteBmpFile(const std::string& path, const BITMAPINFOHEADER& header, const std::uint8_t* pixels,
                  std::size_t size);

// A packed 24-bit frame (rows of width * 3 bytes), as production stages them.
bool WriteBmpFile(const std::string& path, int width, int height, const std::uint8_t* frame);
