#pragma once
// A program's command line on Windows, one string that the started program
// splits again into its arguments (as the C run-time and CommandLineToArgvW
// do): written so that every argument comes back exactly as it was given.
#include <string>
#include <string_view>
#include <vector>

// One argument: as it is when it holds no space, tab, newline or quote and
// is not empty; else in quotes, with a quote and the backslashes before it,
// and the backslashes before the closing quote, doubled and escaped as the
// splitting rules need.
std::string WindowsArgument(std::string_view argument);

// The program's path in quotes (a path holds no quote on Windows), then the
// arguments, each after one space.
std::string WindowsCommandLine(std::string_view program, const std::vector<std::string>& arguments);
