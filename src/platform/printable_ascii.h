#pragma once
// Printable ASCII (32 to 126) is nearly all of the text the program shows and
// the one kind that every character set and every filter passes unchanged:
// its runs are measured eight bytes at a time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace printable_ascii_detail {

constexpr uint64_t EachByte = 0x0101010101010101;
constexpr uint64_t HighBits = 0x8080808080808080;

// True when a byte of the eight is not printable ASCII: it has its high bit
// set, or drops below 32 when 32 is taken away, or reaches 128 when 1 is
// added (127). A carry or borrow between bytes starts only at a byte that is
// not printable itself, so the answer for the eight is always right.
constexpr bool AnyNotPrintable(uint64_t bytes) {
  return ((bytes | (bytes - 32 * EachByte) | (bytes + EachByte)) & HighBits) != 0;
}

constexpr bool PrintableAscii(unsigned char byte) { return byte >= 32 && byte < 127; }

}  // namespace printable_ascii_detail

// How many bytes at the start of the text are printable ASCII.
inline std::size_t PrintableAsciiRun(std::string_view text) {
  using namespace printable_ascii_detail;
  const auto eight = [&](std::size_t at) {
    uint64_t bytes;
    std::memcpy(&bytes, text.data() + at, 8);
    return bytes;
  };
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8)
    if (AnyNotPrintable(eight(at))) break;
  // The last few bytes of a text of eight or more are the tail of its last
  // eight, taken in one step.
  if (at < text.size() && text.size() >= 8 && at + 8 > text.size() && !AnyNotPrintable(eight(text.size() - 8)))
    return text.size();
  while (at < text.size() && PrintableAscii(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

inline bool AllPrintableAscii(std::string_view text) { return PrintableAsciiRun(text) == text.size(); }
