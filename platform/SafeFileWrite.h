#pragma once
// Replaces a file's content without ever leaving it half written: the bytes go
// to a temporary file in the same folder, are flushed to the disk, and the
// temporary file is then renamed over the target in one step. Every writer
// of a whole file goes through here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Returns true when the whole content reached the target. On failure the
// target is left as it was, the temporary file is removed and `reason` (when
// given) says why.
bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* reason = nullptr);

// The same for content too large to hold in memory: `write` writes it to the
// open file descriptor it is given (WriteAllTo helps) and returns false, with
// `reason` set, when it cannot.
using FileContentWriter = std::function<bool(int fd, std::string* reason)>;
bool WriteFileReplacing(const std::string& path, const FileContentWriter& write, std::string* reason = nullptr);

// Writes all `size` bytes to `fd`; false (errno set) when a write fails.
bool WriteAllTo(int fd, const void* data, std::size_t size);
