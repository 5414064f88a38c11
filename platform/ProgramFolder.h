#pragma once
// The program folder (the folder of the running executable), where the data
// files are read, and the folder where the program writes its own files
// ("videothumb", "tempmedia", "converter.log", ...): the program folder when it
// is writable, else $XDG_DATA_HOME/oxv+ (default ~/.local/share/oxv+).
#include <string>

namespace ProgramFolder {

// Without a trailing "/".
std::string Path();
std::string DataFile(const std::string& name);  // Path() + "/" + name

std::string WritablePath();  // created on first use
std::string WritableFile(const std::string& name);

// Tests point both folders at their own places.
void OverrideForTesting(const std::string& programFolder, const std::string& writableFolder);

}  // namespace ProgramFolder
