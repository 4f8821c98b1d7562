#pragma once
// Reads RESULTS.TXT as a stream, never writing it: its bytes are split into
// lines (CR LF, or a bare LF from an editor), each line is parsed, and every
// drill is added to its day's record with the drill length of the parameter
// line before it, when that line's kinds are the drill's (a drill of other
// kinds ran with settings no parameter line records, so its minutes are not
// known). A line not understood (a hand-edited one, binary bytes, a
// line longer than any talvek writes, a last line without its line end: a
// cut one) is skipped and counted. Memory stays bounded by the days.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "report/line_pieces.h"
#include "report/progress.h"

// A line longer than this is not one of talvek's.
inline constexpr std::size_t LongestLogLine = 1024;

struct LogReading {
  ChildProgress* progress = nullptr;
  std::optional<int32_t> sinceDay;  // drills before it are left out
  // Reading state.
  std::optional<int> lengthInForce;    // the last parameter line's minutes
  std::array<bool, 4> kindsInForce{};  // and its kinds
  uint64_t lineNumber = 0;
  LinePieces pieces{.longest = LongestLogLine, .partial = {}, .overlong = false};
};

void ReadLogBytes(LogReading& reading, const char* bytes, std::size_t size);
// The end of the log: a last line without its line end is a cut one; the
// days are put in date order.
void FinishLogReading(LogReading& reading);

// Reads the file at path into progress. False, with the reason in error,
// when it cannot be opened or read, or is not a regular file (a pipe or a
// device is never waited on).
bool ReadLogFile(const std::string& path, std::optional<int32_t> sinceDay, ChildProgress& progress, std::string& error);
