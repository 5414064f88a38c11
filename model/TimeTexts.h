#pragma once
// The player's time display.
// Hours = ms / 3 600 000, minutes = remainder / 60 000, seconds = remainder /
// 1 000, milliseconds = what remains (integer division throughout).
#include <cstdint>
#include <string>

// "0" and the hours, then ":MM:SS:mmm" (5 250 gives "00:00:05:250"); hours
// always get their leading "0", also when they have two digits.
std::string FormatClockTime(std::int64_t ms);
