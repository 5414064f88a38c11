#pragma once
// Splits a command line into arguments by the rules of the system the
// commands were written for: arguments are separated by spaces or tabs; a
// double quote starts or ends a quoted part (spaces inside it stay); inside
// quotes, two double quotes give one literal quote; 2n backslashes before a
// quote give n backslashes and the quote acts, 2n+1 give n backslashes and a
// literal quote; other backslashes are literal. Nothing else is special:
// "*", "%", "$", "[" and the like stay as they are.
#include <string>
#include <vector>

std::vector<std::string> SplitCommandLine(const std::string& commandLine);
