#pragma once
// Joins files byte for byte, as the program-stream parts of a movie are put
// one after the other.
#include <string>
#include <vector>

// The parts byte for byte, in order, into target (which may be one of them);
// false, with nothing written, when a part is missing or a write fails.
bool JoinFilesInOrder(const std::vector<std::string>& parts, const std::string& target);
