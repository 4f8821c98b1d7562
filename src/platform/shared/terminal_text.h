#pragma once
// Turns the console's text (UTF-8) into what the terminal may be sent: the
// characters its character set shows, and a plain '?' for everything else,
// so that no byte of a file or a name ever reaches the terminal as a control
// byte or as part of a control sequence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/printable_ascii.h"

// The terminal's character set, as the locale names it.
enum class TerminalCharset {
  Utf8,   // every printable character, in UTF-8
  Ascii,  // the printable ASCII characters only
};

namespace terminal_text_detail {

constexpr char StandIn = '?';

// The length of the well-formed UTF-8 sequence at the start of bytes (not
// empty), 0 when it is not one; code receives the character.
constexpr std::size_t Utf8Sequence(std::string_view bytes, char32_t& code) {
  const auto lead = static_cast<uint8_t>(bytes[0]);
  std::size_t length = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(bytes[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The C1 controls (U+0080 to U+009F) drive a terminal as ESC sequences do.
constexpr bool ShowableCharacter(char32_t code) { return code >= 0xA0; }

}  // namespace terminal_text_detail

// The text as the terminal shows it: printable ASCII as it is; in UTF-8 a
// well-formed printable character as it is; each other character, each
// control byte and each byte of a malformed sequence becomes one '?'.
inline std::string ShownOnTerminal(std::string_view text, TerminalCharset charset) {
  using namespace terminal_text_detail;
  std::string shown;
  shown.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    // The common case, a run of printable ASCII, is copied whole.
    const std::size_t run = PrintableAsciiRun(text.substr(at));
    shown.append(text, at, run);
    at += run;
    if (at == text.size()) break;
    char32_t code = 0;
    const std::size_t length = Utf8Sequence(text.substr(at), code);
    if (length == 0) {
      shown += StandIn;
      ++at;
      continue;
    }
    if (charset == TerminalCharset::Utf8 && ShowableCharacter(code))
      shown.append(text, at, length);
    else
      shown += StandIn;
    at += length;
  }
  return shown;
}
