#pragma once
// The command line as the program's parameters: the words of the whole line,
// split at blanks. `talvek "/C extra"` has the parameters /C and extra, and
// `talvek ""` has none.
#include <string>
#include <vector>

// The words of the arguments after the program's name, joined into one line.
std::vector<std::string> CommandLineWords(int argc, const char* const* argv);
