#pragma once
// The title modes of oxv-artwork: a contact sheet of every offered title and
// credit animation, and one frame of one animation.
#include <string>
#include <vector>

// --sheet titles OUT.png
int WriteTitleSheet(const std::string& outPath);
// --frame title KIND ID FRAME COUNT TEXT OUT.png (arguments after "title")
int WriteTitleFrame(const std::vector<std::string>& arguments);
