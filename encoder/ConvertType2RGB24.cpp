#include "encoder/ConvertType2RGB24.h"

#include "platform/FFmpegResources.h"

#include <cstring>
#include <vector>

namespace {

bool SameGuid(const ReelcastGuid& a, const ReelcastGuid& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3
           && std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

}  // namespace

int ConvertType2RGB24(const ReelcastGuid& subtype, int bitCount, const unsigned char* source, int,
                      unsigned char* destination, int, int width, int height)
{
    if (!SameGuid(subtype, kMediaSubtypeYV12) || !source || !destination || width <= 0 || height <= 0)
        return 0;
    const bool packed = bitCount == 16;
    const AVPixelFormat format = packed ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_YUV420P;
    reelcast::ScalerPtr scaler(sws_getContext(width, height, format, width, height, AV_PIX_FMT_RGB24,
                                              SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler)
        return 0;
    // Luma, then two chroma planes of a quarter of its size each; YV12
    // stores V before U.
    const std::size_t lumaSize = static_cast<std::size_t>(width) * height;
    const std::size_t chromaSize = static_cast<std::size_t>(width / 2) * (height / 2);
    const std::size_t sourceBytes = packed ? 2 * lumaSize : lumaSize + 2 * chromaSize;
    // The scaler reads a little past the end of its rows: it reads a padded
    // copy, never past the caller's buffer.
    std::vector<uint8_t> padded(sourceBytes + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(padded.data(), source, sourceBytes);
    const uint8_t* planes[4] = {padded.data(), nullptr, nullptr, nullptr};
    int strides[4] = {packed ? 2 * width : width, 0, 0, 0};
    if (!packed) {
        planes[2] = padded.data() + lumaSize;               // V
        planes[1] = padded.data() + lumaSize + chromaSize;  // U
        strides[1] = strides[2] = width / 2;
    }
    uint8_t* outPlanes[4] = {destination, nullptr, nullptr, nullptr};
    const int outStrides[4] = {3 * width, 0, 0, 0};
    sws_scale(scaler.get(), planes, strides, 0, height, outPlanes, outStrides);
    return 1;
}
