#pragma once
// A child's own menu entry, "TALVEK for Anna": a desktop entry whose command
// runs the launcher for that child, with the actions Settings, Results and
// Progress of the installed TALVEK entry.
#include <string>
#include <string_view>

// One argument of an Exec line: as it is when it holds only characters that
// need no quoting, else in double quotes with ", `, $ and \ escaped; and "%"
// doubled, as the field codes ask.
std::string ExecArgument(std::string_view argument);

// A value of a desktop entry's string keys: "\" and the line-breaking
// characters written as escapes.
std::string EntryValue(std::string_view value);

// The entry's file name in the applications folder: "talvek-" and the name
// with every byte but ASCII letters, digits and "-" written as _HH (so "_"
// too), so every child's entry has a file of its own and a valid desktop
// file id.
std::string MenuEntryFileName(std::string_view childName);

// The entry's text for the child, whose commands run the launcher at
// launcherPath.
std::string MenuEntryText(std::string_view childName, std::string_view launcherPath);
