#pragma once
// The program folder (the folder of the running executable), where the data
// files are read, and the folder where the program writes its own files
// ("videothumb", "tempmedia", "converter.log", ...): $OXV_WRITABLE_FOLDER when
// set (so that a run started by a test or a script keeps its files apart),
// else the program folder when it is writable and not installed, else
// $XDG_DATA_HOME/oxv+ (default ~/.local/share/oxv+).
#include <string>

namespace ProgramFolder {

// Without a trailing "/".
std::string Path();
std::string DataFile(const std::string& name);  // Path() + "/" + name

std::string WritablePath();  // created on first use
// An installed program folder (<prefix>/lib/oxv+) belongs to the package
// manager or the administrator: it is never written, even by root.
bool IsInstalledFolder(const std::string& programFolder);
std::string WritableFile(const std::string& name);

// Tests point both folders at their own places.
void OverrideForTesting(const std::string& programFolder, const std::string& writableFolder);

}  // namespace ProgramFolder
