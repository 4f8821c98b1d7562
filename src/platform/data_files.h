#pragma once
// Where the shipped read-only files (TALVEK.FNT, TALVEK.DOC) are found: the
// current directory first, then the installed data beside the executable or
// in its ../share/talvek. When neither holds the file, the name itself.
#include <string>
#include <string_view>

std::string DataFilePath(std::string_view name);
