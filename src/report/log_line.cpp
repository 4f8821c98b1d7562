#include "report/log_line.h"

#include "report/calendar_date.h"

namespace {

// A cursor over the line; every step either consumes what it expects and
// says true, or leaves the cursor where it was and says false.
struct Cursor {
  std::string_view rest;

  bool AtEnd() const { return rest.empty(); }

  // Blanks (spaces or tabs); true if at least one.
  bool Blanks() {
    std::size_t n = 0;
    while (n < rest.size() && (rest[n] == ' ' || rest[n] == '\t')) ++n;
    rest.remove_prefix(n);
    return n > 0;
  }

  // Byte by byte: the literals are short, and most fail at their first byte.
  bool Literal(std::string_view text) {
    if (rest.size() < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (rest[i] != text[i]) return false;
    rest.remove_prefix(text.size());
    return true;
  }

  // One to five decimal digits; the log's numbers are 16-bit.
  bool Unsigned(int& value) {
    std::size_t n = 0;
    int result = 0;
    while (n < rest.size() && n < 6 && rest[n] >= '0' && rest[n] <= '9') result = result * 10 + (rest[n++] - '0');
    if (n == 0 || n > 5) return false;
    rest.remove_prefix(n);
    value = result;
    return true;
  }

  // A 16-bit signed decimal number, as IntToText writes it.
  bool Signed(int& value) {
    const std::string_view start = rest;
    const bool negative = Literal("-");
    int magnitude = 0;
    if (!Unsigned(magnitude) || magnitude > (negative ? 32768 : 32767)) {
      rest = start;
      return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
  }

  // A kind's label at the cursor: its index, or -1.
  int Label() {
    for (std::size_t k = 0; k < KindCount; ++k)
      if (Literal(LogKindLabels[k])) return static_cast<int>(k);
    return -1;
  }
};

bool OnlyBlanks(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// " 2026 12 22": year, month and day, right-justified in fields of 5, 3, 3.
bool ParseDate(Cursor& at, int32_t& dayNumber) {
  int year = 0, month = 0, day = 0;
  at.Blanks();
  if (!at.Unsigned(year) || !at.Blanks() || !at.Unsigned(month) || !at.Blanks() || !at.Unsigned(day)) return false;
  if (!IsRealDate(year, month, day)) return false;
  dayNumber = DayNumber(CivilDate{year, month, day});
  return true;
}

// "  Quest ( add sub )   min: 1  max: 10  dur: 5  sound: on"
bool ParseParameters(Cursor at, LogLine& line) {
  if (!at.Blanks() || !at.Literal("Quest")) return false;
  at.Blanks();
  if (!at.Literal("(")) return false;
  int previous = -1;
  for (;;) {
    at.Blanks();
    if (at.Literal(")")) break;
    const int kind = at.Label();
    if (kind <= previous) return false;  // unknown, repeated or out of order
    line.enabled[static_cast<std::size_t>(kind)] = true;
    previous = kind;
    if (!at.AtEnd() && at.rest[0] != ' ' && at.rest[0] != '\t' && at.rest[0] != ')') return false;
  }
  const auto field = [&at](std::string_view name, int& value) {
    if (!at.Blanks() || !at.Literal(name)) return false;
    at.Blanks();
    return at.Signed(value);
  };
  if (!field("min:", line.minNumber) || !field("max:", line.maxNumber) || !field("dur:", line.durationMinutes))
    return false;
  if (!at.Blanks() || !at.Literal("sound:")) return false;
  at.Blanks();
  if (at.Literal("on"))
    line.soundOn = true;
  else if (!at.Literal("off"))
    return false;
  at.Blanks();
  if (!at.AtEnd()) return false;
  line.kind = LogLineKind::Parameter;
  return true;
}

// "      add:(12/14) sub:(9/9)"
bool ParseSummary(Cursor at, LogLine& line) {
  int previous = -1;
  while (at.Blanks() && !at.AtEnd()) {
    const int kind = at.Label();
    if (kind <= previous) return false;
    SummaryItem item;
    item.present = true;
    if (!at.Literal(":(") || !at.Signed(item.posed) || !at.Literal("/") || !at.Signed(item.answered) ||
        !at.Literal(")"))
      return false;
    // talvek writes the answers as a 16-bit sum: a negative one is a sum
    // past 32767. Every posed question is answered until it is right.
    if (item.answered < 0) item.answered += 65536;
    if (item.posed < 0 || item.answered < item.posed) return false;
    line.items[static_cast<std::size_t>(kind)] = item;
    previous = kind;
  }
  if (previous < 0 || !at.AtEnd()) return false;
  line.kind = LogLineKind::Summary;
  return true;
}

}  // namespace

LogLine ParseLogLine(std::string_view text) {
  LogLine line;
  if (OnlyBlanks(text)) {
    line.kind = LogLineKind::Blank;
    return line;
  }
  Cursor at{text};
  if (at.Literal("Results for TALVEK")) {
    at.Blanks();
    if (at.AtEnd()) line.kind = LogLineKind::Header;
    return line;
  }
  at = Cursor{text};
  if (!ParseDate(at, line.dayNumber)) return line;
  LogLine parsed = line;
  if (ParseParameters(at, parsed)) return parsed;
  parsed = line;
  if (ParseSummary(at, parsed)) return parsed;
  return line;
}
