#pragma once
// oxv+ --info FILE: loads a project through the real reader into a timeline
// laid out as the editing surface lays it out for a client height of 495 at
// zoom scale 1, and prints what it holds as JSON (model/ProjectInfoJson.h).
// Needs no display.
//
// Exit status: 0 with the JSON on `out`; 1 when the reader refuses the file
// (its message on `err`, nothing on `out`); 2 for any other failure (wrong
// arguments, a file that cannot be read).
#include <iosfwd>
#include <string>
#include <vector>

// `args` are the arguments after "--info".
int RunProjectInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
