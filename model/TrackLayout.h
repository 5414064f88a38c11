#pragma once
// Where the editing surface puts the nine tracks for a client size: the
// ruler strip y = 0..15, then Video, Transition, Video(Picture-in-picture),
// Audio1, Audio2, Music/Audio and Title Overlay; the two hidden tracks get
// empty rectangles.
#include "platform/WinTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

class CTimeLineZone;

// The client size a project is read at when no window shows it (the
// program's first window size): the reader places items by the track
// rectangles, so every reader without a window lays them out the same way.
constexpr int kLoadingClientWidth = 800;
constexpr int kLoadingClientHeight = 495;

// (track type, rectangle) in screen order, hidden tracks included.
std::vector<std::pair<std::int32_t, RECT>> TrackRectsForClient(int cx, int cy);
// Gives every track of the timeline its rectangle for that client size.
void LayOutTracks(CTimeLineZone& timeline, int cx, int cy);
