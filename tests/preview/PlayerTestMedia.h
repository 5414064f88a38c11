#pragma once
// Media for the player tests, made once per test process with the installed
// ffmpeg tool in the process's temporary folder. The numbered clips show
// their frame number n in binary: eight bars 8 pixels wide, bar k white when
// bit k of n is set, so the frame on the screen can be read back exactly.
#include <QImage>

#include <string>
#include <utility>
#include <vector>

namespace playertest {

struct PlayerMedia {
    std::string folder;
    std::string numbered;       // 64 x 48, 25 fps, 6 s (150 frames), H.264 key frame every second, B frames, AAC tone
    std::string numberedAvi;    // the same picture, 2 s, MPEG-4 part 2 in AVI, no sound
    std::string shortClip;      // numbered, 1 s, with a tone
    std::string tone;           // "tone.wav": 2 s of sine
    std::string toneNoMark;     // "tone.m4a": AAC in MP4; its name is no sound name
    std::string videoInMp3Folder;  // ".../x.mp3/clip.mp4": a video in a folder named like a sound file
    std::string zeroBytes;      // "empty.mp4"
    std::string randomBytes;    // "noise.avi"
    std::string truncated;      // the first 40% of an MP4 whose index lies at its end
    std::string truncatedIndexed;  // the first 60% of an MP4 whose index lies at its start
    // The numbered picture, 2 s, in other pixel formats: each name is the
    // format the decoder gives.
    std::vector<std::pair<std::string, std::string>> pixelFormats;
    std::string red;            // 32 x 24 red PNG
    std::string blue;           // 32 x 24 blue PNG
};

const PlayerMedia& Media();

// Runs the ffmpeg tool with these arguments; true when it exits with 0.
bool RunFfmpeg(const std::vector<std::string>& args);

// The frame number shown at (x, y) (the top-left corner of a 64 x 48 frame
// drawn 1:1), or -1 when a bar is neither black nor white.
int FrameNumberAt(const QImage& image, int x = 0, int y = 0);

}  // namespace playertest
