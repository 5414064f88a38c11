#pragma once
// The transitions renderer: one step of a catalogue transition copies parts of
// picture B (in `source`) onto picture A (in `dest`) through a shape that grows
// with the step, so that B covers the area at the last step. The wrappers
// prepare A and B from a raw video frame, a picture file or a colour.
#include "platform/DeviceContext.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

// Step k (0-based) of N of transition `transitionIndex`, drawn inside `area`
// of dest. Identifiers without a shape (hidden rows, outside 6..59) draw
// nothing; with N below 4 a drawn transition copies B whole. The clip of dest
// is the same after the call as before it, and the shapes stay inside it.
void DrawVideoPass(CDC& dest, CDC& source, const RECT& frameRect, const RECT& area, int transitionIndex, int N,
                   int k);

// True for identifiers that have a shape.
bool IsDrawnVideoPass(int transitionIndex);

// A: the picture file drawn scaled into pictureRect of dest; B: the raw
// 24-bit frame stretched into pictureRect.
void DrawPassOverPicture(CDC& dest, const BITMAPINFOHEADER& header, const std::uint8_t* frame, const RECT& frameRect,
                         const RECT& pictureRect, const std::string& picturePath, int transitionIndex, int N, int k);
// A: pictureRect of dest filled with `colour`; B: the raw frame.
void DrawPassOverColour(CDC& dest, const BITMAPINFOHEADER& header, const std::uint8_t* frame, const RECT& frameRect,
                        const RECT& pictureRect, COLORREF colour, int transitionIndex, int N, int k);
// A: what dest shows; B: the picture file (black when it cannot be read).
void DrawPassToPicture(CDC& dest, const std::string& picturePath, const RECT& frameRect, const RECT& pictureRect,
                       int transitionIndex, int N, int k);
// A: what dest shows; B: pictureRect filled with `colour`.
void DrawPassToColour(CDC& dest, COLORREF colour, const RECT& frameRect, const RECT& pictureRect, int transitionIndex,
                      int N, int k);
