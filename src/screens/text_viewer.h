#pragma once
// Pages through a text file, 21 lines a page, then ends the program.
#include <string>
#include <string_view>

[[noreturn]] void ViewTextFile(std::string_view name);

// A file's line as a PC screen showed it: control bytes and bytes above 127
// become visible characters (UTF-8), so no byte of the file reaches the
// terminal as a control sequence.
std::string VisibleText(std::string_view line);
