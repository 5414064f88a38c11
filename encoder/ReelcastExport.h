#pragma once
// Symbols of the frame encoder library that the program links against.
#define REELCAST_API __attribute__((visibility("default")))
