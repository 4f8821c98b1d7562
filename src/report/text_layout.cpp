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
  // sparkline's padding stay), and lose them where the line breaks. A unit
  // after its number ("88 %", "3 s") never starts a line.
  struct Word {
    std::string_view gap;
    std::string text;
  };
  std::vector<Word> words;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t start = at;
    while (start < line.size() && line[start] == ' ') ++start;
    if (start == line.size()) break;  // trailing blanks are dropped
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view gap = line.substr(at, start - at), text = line.substr(start, end - start);
    const bool unit = text == "%" || text.starts_with("%)") || text.starts_with("%,") || text.starts_with("%;") ||
                      text == "s" || text.starts_with("s)") || text.starts_with("s;") || text.starts_with("s,");
    if (unit && !words.empty())
      words.back().text += std::string(gap) + std::string(text);
    else
      words.push_back(Word{gap, std::string(text)});
    at = end;
  }
  std::string out;
  std::size_t width = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::size_t wordWidth = ShownWidth(words[i].text);
    if (i > 0 && width + words[i].gap.size() + wordWidth > columns) {
      out += "\n" + std::string(indent, ' ');
      width = indent;
    } else {
      out += words[i].gap;
      width += words[i].gap.size();
    }
    out += words[i].text;
    width += wordWidth;
  }
  return out + "\n";
}
