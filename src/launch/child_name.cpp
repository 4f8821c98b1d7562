/*
 * Judges which byte strings may name a child's folder and renders a name so that it can be
 * printed. Both walk the text one UTF-8 sequence at a time through the same decoder: its 0 refuses
 * the whole name in the one and escapes a single byte in the other. The comparison that sets case
 * aside works on bytes and folds ASCII letters alone.
 */
#include "launch/child_name.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence (no overlong form, no surrogate, at
// most U+10FFFF) that starts at text[at], 0 when none does.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  // Tested before a continuation byte is read, so a sequence cut off by the end of the text is
  // refused without reading past it.
  if (at + length > text.size()) return 0;
  // The mask keeps the lead's payload bits: 0xC3 has length 2 and mask 0x1F, which leaves 3, and a
  // following 0xA9 makes it 3 * 64 + 0x29 = 0xE9.
  unsigned code = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  // The C1 controls are control characters in UTF-8 too.
  if (code >= 0x80 && code < 0xA0) return 0;
  return length;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

bool IsChildName(std::string_view name) {
  if (name.empty() || name.size() > MaxChildNameBytes || name.front() == '.') return false;
  for (std::size_t at = 0; at < name.size();) {
    const auto c = static_cast<unsigned char>(name[at]);
    if (c == '/' || IsControl(c)) return false;
    const std::size_t length = Utf8SequenceLength(name, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string ShownName(std::string_view name) {
  std::string shown;
  for (std::size_t at = 0; at < name.size();) {
    const auto c = static_cast<unsigned char>(name[at]);
    const std::size_t length = IsControl(c) ? 0 : Utf8SequenceLength(name, at);
    if (length == 0) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
      shown += escaped;
      // One byte is passed, not a whole sequence, so valid text right after a bad byte still
      // shows.
      ++at;
    } else {
      shown.append(name.substr(at, length));
      at += length;
    }
  }
  return shown;
}

bool SameButCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}
