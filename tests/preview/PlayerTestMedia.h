#pragma once
// Media for the player tests, made with the installed ffmpeg tool in the
// process's temporary folder, each file when a test first asks for it (every
// test may run in a process of its own). The numbered clips show their frame
// number n in binary: eight bars 8 pixels wide, bar k white when bit k of n
// is set, so the frame on the screen can be read back exactly.
#include <QImage>

#include <string>
#include <utility>
#include <vector>

namespace playertest {

class PlayerMedia {
public:
    const std::string& folder() const;
    // 64 x 48, 25 fps, 6 s (150 frames), H.264 with a key frame every second
    // and B frames, an AAC tone.
    const std::string& numbered() const;
    // The same picture, 6 s, H.264 with a key frame every 2 s and B frames,
    // no sound.
    const std::string& numberedSilent() const;
    // The same picture, 2 s, MPEG-4 part 2 in AVI, no sound.
    const std::string& numberedAvi() const;
    // Numbered, 1 s, with a tone.
    const std::string& shortClip() const;
    // "tone.wav": 2 s of sine; "tone.m4a": AAC in MP4, a name that is no sound name.
    const std::string& tone() const;
    const std::string& toneNoMark() const;
    // ".../x.mp3/clip.mp4": a video in a folder named like a sound file.
    const std::string& videoInMp3Folder() const;
    const std::string& zeroBytes() const;    // "empty.mp4"
    const std::string& randomBytes() const;  // "noise.avi"
    // The first 40% of an MP4 whose index lies at its end, and the first
    // 60% of one (4 s) whose index lies at its start.
    const std::string& truncated() const;
    const std::string& truncatedIndexed() const;
    const std::string& indexedFull() const;
    // The numbered picture, 2 s, in other pixel formats: each name is the
    // format the decoder gives.
    const std::vector<std::pair<std::string, std::string>>& pixelFormats() const;
    const std::string& red() const;   // 32 x 24 red PNG
    const std::string& blue() const;  // 32 x 24 blue PNG
};

const PlayerMedia& Media();

// Runs the ffmpeg tool with these arguments; true when it exits with 0.
bool RunFfmpeg(const std::vector<std::string>& args);

// The frame number shown at (x, y) (the top-left corner of a 64 x 48 frame
// drawn 1:1), or -1 when a bar is neither black nor white.
int FrameNumberAt(const QImage& image, int x = 0, int y = 0);

}  // namespace playertest
