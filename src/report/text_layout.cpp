#include "report/text_layout.h"

#include <vector>

std::size_t ShownWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x1b) {  // a colour sequence, up to its final letter
      while (i + 1 < text.size() &&
             !((text[i + 1] >= 'A' && text[i + 1] <= 'Z') || (text[i + 1] >= 'a' && text[i + 1] <= 'z')))
        ++i;
      ++i;
      continue;
    }
    if ((c & 0xC0) != 0x80) ++width;  // not a continuation byte of UTF-8
  }
  return width;
}

std::string Wrapped(std::string_view line, std::size_t columns, std::size_t indent) {
  // Words keep the blanks before them on the line (the leading blanks and a
  // sparkline's padding stay), and lose them where the line breaks.
  std::string out;
  std::size_t width = 0;
  std::size_t at = 0;
  bool lineHasWord = false;
  while (at < line.size()) {
    std::size_t wordStart = at;
    while (wordStart < line.size() && line[wordStart] == ' ') ++wordStart;
    if (wordStart == line.size()) break;  // trailing blanks are dropped
    std::size_t wordEnd = line.find(' ', wordStart);
    if (wordEnd == std::string_view::npos) wordEnd = line.size();
    const std::string_view gap = line.substr(at, wordStart - at);
    const std::string_view word = line.substr(wordStart, wordEnd - wordStart);
    const std::size_t wordWidth = ShownWidth(word);
    if (lineHasWord && width + gap.size() + wordWidth > columns) {
      out += "\n" + std::string(indent, ' ');
      width = indent;
    } else {
      out += gap;
      width += gap.size();
    }
    out += word;
    width += wordWidth;
    lineHasWord = true;
    at = wordEnd;
  }
  return out + "\n";
}
