#pragma once
// The two shell commands the program sends, done in-process:
//   Cmd.exe /C copy /b "a"+"b"+... "target" /y   joins the parts byte for byte, in order
//   del path                                      deletes one file
// "Cmd.exe /C " is put in front of the command as the shell would get it, so
// a command that already starts with it runs as a shell inside a shell; any
// number of these prefixes is accepted.
#include <string>

// 1 when the command was understood and carried out (a copy with a missing
// part writes nothing; deleting a missing file does nothing); 0 for any other
// command.
int RunShellCommand(const std::string& command);
