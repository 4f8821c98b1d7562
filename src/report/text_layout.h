#pragma once
// Lines of the terminal report fitted to the terminal's width: prose wrapped
// at blanks, later lines indented, so no line is wider than the terminal and
// none is wrapped by it. Widths count characters, not bytes, and skip the
// colour sequences.
#include <cstddef>
#include <string>
#include <string_view>

// The columns the report fits when the width is not known (a pipe, a file).
inline constexpr std::size_t DefaultColumns = 80;
// Narrower than this, the report no longer tries to fit.
inline constexpr std::size_t NarrowestColumns = 40;

std::size_t ShownWidth(std::string_view text);

// The line (without its line end) as lines of at most columns characters,
// each ending in "\n"; the second and later start with indent blanks. A word
// longer than a line stands alone on its line.
std::string Wrapped(std::string_view line, std::size_t columns, std::size_t indent);
