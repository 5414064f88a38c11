#pragma once
// Writes a raw 24-bit frame as a BMP file: the 14-byte file header, a 40-byte
// BITMAPINFOHEADER and the frame bytes unchanged (so a top-down B, G, R frame
// is stored as the BMP's bottom-up rows, exactly as the renderer reads it back).
#include <cstdint>
#include <string>

bool WriteBmpFile(const std::string& path, int width, int height, const uint8_t* frame);
