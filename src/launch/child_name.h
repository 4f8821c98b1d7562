#pragma once
// A child's name as the launcher takes it: one folder inside the children's
// data folder, and the name shown in the menu and on the terminal.
#include <string>
#include <string_view>

// Not empty, at most MaxChildNameBytes bytes, valid UTF-8, no "/", no leading
// "." (so neither "." nor ".." nor a hidden folder), no control characters.
inline constexpr std::size_t MaxChildNameBytes = 64;
bool IsChildName(std::string_view name);

// The name as it may be shown on a terminal: printable ASCII and valid UTF-8
// as they are, every control character and invalid byte as \xHH, so nothing
// in a name can drive the terminal.
std::string ShownName(std::string_view name);

// The same name but for the case of its ASCII letters ("anna" and "Anna").
bool SameButCase(std::string_view a, std::string_view b);
