#pragma once
// The two shell commands the program sends, done in-process:
//   Cmd.exe /C copy /b "a"+"b"+... "target" /y   joins the parts byte for byte, in order
//   del path                                      deletes one file
// "Cmd.exe /C " is put in front of the command as the shell would get it, so
// a command that already starts with it runs as a shell inside a shell; any
// number of these prefixes is accepted.
#include <string>
#include <vector>

// 1 when the command was understood and carried out (deleting a missing file
// does nothing); 0 for any other command, and for a copy that could not be
// made (a missing part, a full disk: nothing is written then).
int RunShellCommand(const std::string& command);

// The parts byte for byte, in order, into target (which may be one of them);
// false, with nothing written, when a part is missing or a write fails.
bool JoinFilesInOrder(const std::vector<std::string>& parts, const std::string& target);
