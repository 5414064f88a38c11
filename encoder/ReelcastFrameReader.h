#pragma once
// Reads the pictures of a video file one after another, scaled to a chosen
// size, for painting them into other frames (a picture-in-picture video).
#include "encoder/ReelcastExport.h"

#include <memory>

class REELCAST_API CReelcastFrameReader {
public:
    CReelcastFrameReader();
    ~CReelcastFrameReader();
    CReelcastFrameReader(const CReelcastFrameReader&) = delete;
    CReelcastFrameReader& operator=(const CReelcastFrameReader&) = delete;

    // Opens the file's video stream; pictures come as width x height packed
    // B, G, R rows, top-down. False when the file has no video to read.
    bool Open(const char* fileName, int width, int height);
    // The picture the video shows `seconds` after its first picture: the last
    // one at or before that time (the last of all after the end). Reads
    // forward only: times must not go back. Null when nothing can be read.
    const unsigned char* PictureAt(double seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
