#pragma once
// The picture a transition starts from when the clip before it is a video:
// that clip's last frame (with its effects, without the inset and the overlay
// title), as playing the clip's end leaves it in "videothumb". A seek into
// the transition has not played that end, so the picture is made here: the
// last second of the clip is decoded and composed as playing composes it.
#include <cstdint>
#include <string>
#include <vector>

// Writes CFrameComposer::VideoThumbPath(clipPath) from the frames of the
// clip's last second up to `lengthMs` (its item's length). Synchronous; false
// when the clip cannot be read or the picture could not be written.
bool WriteLastFramePicture(const std::string& clipPath, std::int64_t lengthMs, const std::vector<int>& effects);
