#pragma once
// The console's first lines in every run: an empty line, the title banner and
// two empty lines.
inline constexpr const char* Banner = "\nTALVEK - arithmetic flash cards against the clock\n\n\n";
