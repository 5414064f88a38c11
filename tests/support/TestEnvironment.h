#pragma once
// Every test process runs in a temporary folder of its own: HOME,
// XDG_RUNTIME_DIR, XDG_CONFIG_HOME, XDG_DATA_HOME and the program's writable
// folder point into it, and it is removed when the process ends.
#include <QImage>

#include <string>

namespace testenv {

// The process's temporary folder (no trailing "/").
const std::string& TempDir();
// A new empty folder inside TempDir().
std::string MakeTempSubdir(const std::string& name);
// The source tree (for fixtures and reference renders kept under tests/).
std::string SourceDir();
// Writes `image` as PNG for a person to look at (into $OXV_TEST_OUTPUT when
// set, else into the process's temporary folder), and returns the path (used
// when a rendering check fails).
std::string SaveForInspection(const QImage& image, const std::string& name);
// Whether this process has a running child whose program name is `name`
// (as the kernel keeps it: at most 15 characters).
bool HasChildNamed(const std::string& name);

}  // namespace testenv
