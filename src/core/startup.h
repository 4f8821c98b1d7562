#pragma once
// The program's entry: banner, settings, results log, then the command.
#include <string>
#include <vector>

// Runs the whole program with its command-line parameters (without the
// program name). Every path ends the program; it never returns.
[[noreturn]] void RunTalvek(const std::vector<std::string>& parameters);
