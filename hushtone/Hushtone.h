#pragma once
// Writes a silent 44 100 Hz, 16-bit, stereo RIFF/WAVE file of the given
// length. Returns 0 on success, -1 on failure (the file is then removed).
// It needs no files of its own, so it never answers -2 ("files missing").
int MakeSilentAudio(unsigned long lengthMs, const char* wavPath);
