#include "report/printable_text.h"

#include <cstdint>

namespace {
// The code point of the UTF-8 sequence at text[at], and its length; length 0
// for an invalid, overlong, surrogate or cut sequence.
uint32_t DecodeUtf8(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  length = 0;
  std::size_t count;
  uint32_t point;
  if (lead < 0x80) {
    length = 1;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2;
    point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3;
    point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4;
    point = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + count > text.size()) return 0;
  for (std::size_t i = 1; i < count; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    point = (point << 6) | (byte(at + i) & 0x3Fu);
  }
  const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < least[count] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  length = count;
  return point;
}

// The embeddings, overrides and isolates, which reorder the text after them:
// a name could read as another.
bool IsBidirectionalControl(uint32_t point) {
  return (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}
}  // namespace

std::string PrintableText(std::string_view text, bool unicode) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (!unicode) {
      shown += lead >= 32 && lead < 127 ? static_cast<char>(lead) : '?';
      ++at;
      continue;
    }
    std::size_t length = 0;
    const uint32_t point = DecodeUtf8(text, at, length);
    if (length == 0) {
      shown += "\xEF\xBF\xBD";
      ++at;
    } else if (point < 32 || (point >= 127 && point < 160) || IsBidirectionalControl(point)) {
      shown += '?';
      at += length;
    } else {
      shown.append(text.substr(at, length));
      at += length;
    }
  }
  return shown;
}
