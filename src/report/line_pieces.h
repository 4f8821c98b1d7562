#pragma once
// The lines of a file read in pieces of any size: a line may end in a later
// piece than it began in. A line longer than a reader's longest is not kept
// (its start is dropped as the bytes come), only counted, so memory stays
// bounded whatever the file holds.
#include <cstddef>
#include <string>
#include <string_view>

struct LinePieces {
  std::size_t longest = 0;  // the longest line taken, without its line end
  std::string partial;      // the start of a line that the bytes so far have not ended
  bool overlong = false;    // the line begun is longer than longest
};

// Hands each line that the bytes end to take (without its '\n'), and each
// overlong line to skip.
template <typename Take, typename Skip>
void SplitIntoLines(LinePieces& pieces, std::string_view bytes, Take&& take, Skip&& skip) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    const bool tooLong = pieces.overlong || pieces.partial.size() + piece.size() > pieces.longest + 1;
    if (end == std::string_view::npos) {
      if (tooLong)
        pieces.overlong = true;
      else
        pieces.partial.append(piece);
      return;
    }
    if (tooLong) {
      skip();
    } else if (pieces.partial.empty()) {
      take(piece);
    } else {
      pieces.partial.append(piece);
      take(std::string_view(pieces.partial));
    }
    pieces.partial.clear();
    pieces.overlong = false;
    bytes.remove_prefix(end + 1);
  }
}

// At the end of the file: a last line without its line end was cut in its
// writing, and goes to skip.
template <typename Skip>
void FinishLines(LinePieces& pieces, Skip&& skip) {
  if (pieces.overlong || !pieces.partial.empty()) skip();
  pieces.partial.clear();
  pieces.overlong = false;
}
