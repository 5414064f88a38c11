#pragma once
// Replaces a file's content without ever leaving it half written: the bytes go
// to a temporary file in the same folder, are flushed to the disk, and the
// temporary file is then renamed over the target in one step.
#include <cstdint>
#include <string>
#include <vector>

// Returns true when the whole content reached the target. On failure the
// target is left as it was, the temporary file is removed and `reason` (when
// given) says why.
bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* reason = nullptr);
