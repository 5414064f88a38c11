#pragma once
// Time texts of the conversion commands and the player's time display.
// Hours = ms / 3 600 000, minutes = remainder / 60 000, seconds = remainder /
// 1 000, milliseconds = what remains (integer division throughout).
#include <cstdint>
#include <string>

// "H:M:S.mmm" without leading zeros but for the three millisecond digits:
// 5 250 gives "0:0:5.250", 3 725 007 gives "1:2:5.007".
std::string FormatCutTime(std::int64_t ms);

// "0" and the hours, then ":MM:SS:mmm" (5 250 gives "00:00:05:250"); hours
// always get their leading "0", also when they have two digits.
std::string FormatClockTime(std::int64_t ms);
