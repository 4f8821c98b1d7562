#pragma once
// A line of the console's input, taken from the bytes that came: up to its
// LF, with a CR before the LF dropped (a line typed on Windows, or a file
// written there). The same on a terminal and on a Windows console; each
// hands in how it learns that the input has ended and how it brings more in.
#include <cstddef>
#include <string>

#include "platform/exit.h"

namespace line_input {

// The line that ends at `end` (an LF, or the end of the input), taken out of
// the input with its LF.
inline std::string TakeLine(std::string& input, std::size_t end) {
  std::string line = input.substr(0, end);
  input.erase(0, end == input.size() ? end : end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The next line of the input, bringing more in (fetchMore) until a whole one
// is there. A last line without its line end still counts; after it, the end
// of the input stops the program.
template <class InputEnded, class FetchMore>
std::string NextLine(std::string& input, InputEnded inputEnded, FetchMore fetchMore) {
  for (;;) {
    const std::size_t end = input.find('\n');
    if (end != std::string::npos) return TakeLine(input, end);
    if (inputEnded()) {
      if (!input.empty()) return TakeLine(input, input.size());
      StopAtEndOfInput();
    }
    fetchMore();
  }
}

}  // namespace line_input
