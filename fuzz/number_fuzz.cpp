// Any typed lines through ReadNumberInRange with any bounds: it returns only
// numbers within the bounds, each the first entry that the rules accept, or
// stops the program at the end of keyboard input.
//
// Input: two 16-bit bounds (low byte first; swapped when the first is the
// greater), then the typed text, split into lines at each line feed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "fake/fake_platform.h"
#include "fuzz_support.h"
#include "platform/exit.h"
#include "screens/settings_screen.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The entry of a line is its first run of non-blank characters; it is a
// number when it is decimal digits with at most a leading sign. A line's
// value, when its entry is a number within the bounds.
std::optional<int> AcceptedValue(std::string_view line, int lo, int hi) {
  const std::size_t start = std::min(line.find_first_not_of(" \t"), line.size());
  std::size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  std::string_view entry = line.substr(start, end - start);
  bool negative = false;
  if (!entry.empty() && (entry[0] == '+' || entry[0] == '-')) {
    negative = entry[0] == '-';
    entry.remove_prefix(1);
  }
  if (entry.empty() || entry.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  while (entry.size() > 1 && entry[0] == '0') entry.remove_prefix(1);
  if (entry.size() > 6) return std::nullopt;  // far beyond any 16-bit bound
  const int value = (negative ? -1 : 1) * std::stoi(std::string(entry));
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  auto lo = static_cast<int16_t>(data[0] | data[1] << 8);
  auto hi = static_cast<int16_t>(data[2] | data[3] << 8);
  if (lo > hi) std::swap(lo, hi);
  const std::string typed(reinterpret_cast<const char*>(data) + 4, size - 4);

  ResetFakeAndProgramState();
  std::deque<std::string> lines;
  for (std::size_t start = 0; start <= typed.size();) {
    const std::size_t end = std::min(typed.find('\n', start), typed.size());
    lines.emplace_back(typed.substr(start, end - start));
    start = end + 1;
  }
  Fake().lines = lines;

  // Read numbers until the input ends; each must be the next accepted line.
  for (;;) {
    int16_t value = 0;
    if (const std::optional<int> stop = ExitCodeOf([&] { value = ReadNumberInRange(lo, hi); })) {
      FUZZ_CHECK(*stop == ExitEndOfInput);
      FUZZ_CHECK(Fake().lines.empty());
      for (const std::string& line : lines) FUZZ_CHECK(!AcceptedValue(line, lo, hi));
      return 0;
    }
    FUZZ_CHECK(lo <= value && value <= hi);
    std::optional<int> expected;
    while (!lines.empty() && !expected) {
      expected = AcceptedValue(lines.front(), lo, hi);
      lines.pop_front();
    }
    FUZZ_CHECK(expected && *expected == value);
    FUZZ_CHECK(Fake().lines.size() == lines.size());
  }
}
