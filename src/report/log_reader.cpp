/*
 * Turns the bytes of a log into the drills and days of a ChildProgress. ReadLogFile passes each
 * streamed block to ReadLogBytes, which hands whole lines to TakeLine and overlong ones to
 * SkipLine; both advance lineNumber, so a skipped line is known by its place in the file. A
 * parameter line sets the length and kinds that later summary lines are matched with, so blocks
 * must arrive in file order. FinishLogReading comes last, after the final block.
 */
#include "report/log_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "report/file_stream.h"
#include "report/log_line.h"

namespace {

void Skip(LogReading& reading) {
  // The old count is tested, so only the first skipped line sets firstSkippedLine.
  ChildProgress& progress = *reading.progress;
  if (progress.skippedLines++ == 0) progress.firstSkippedLine = reading.lineNumber;
}

// A later parameter line replaces the range of the kinds it enables; the other kinds keep their
// last one. A minimum below 1 is stored as 1.
void NoteSettingsRange(ChildProgress& progress, const LogLine& line) {
  for (std::size_t k = 0; k < KindCount; ++k)
    if (line.enabled[k]) progress.settingsRange[k] = OperandRange{std::max(line.minNumber, 1), line.maxNumber};
}

void TakeLine(LogReading& reading, std::string_view text) {
  ++reading.lineNumber;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  const LogLine line = ParseLogLine(text);
  switch (line.kind) {
    case LogLineKind::Header:
    case LogLineKind::Blank:
      return;
    case LogLineKind::Parameter:
      reading.lengthInForce = line.durationMinutes;
      reading.kindsInForce = line.enabled;
      NoteSettingsRange(*reading.progress, line);
      return;
    case LogLineKind::Summary: {
      // Only drills are filtered by day. Parameter lines before sinceDay still count, because
      // their settings may be in force for the first drill that is kept.
      if (reading.sinceDay && line.dayNumber < *reading.sinceDay) return;
      bool kindsAsLogged = true;
      // One differing kind is enough to lose the length: with add and sub in force, a drill with
      // only add is added without minutes. Before the first parameter line no kind is in force, so
      // nothing matches then either.
      for (std::size_t k = 0; k < KindCount; ++k) kindsAsLogged &= line.items[k].present == reading.kindsInForce[k];
      AddDrill(*reading.progress, line.dayNumber, kindsAsLogged ? reading.lengthInForce : std::nullopt, line.items);
      return;
    }
    case LogLineKind::NotUnderstood:
      Skip(reading);
      return;
  }
}

// A line too long to be talvek's, or cut short at the end.
void SkipLine(LogReading& reading) {
  ++reading.lineNumber;
  Skip(reading);
}

}  // namespace

void ReadLogBytes(LogReading& reading, const char* bytes, std::size_t size) {
  SplitIntoLines(
      reading.pieces, std::string_view(bytes, size), [&](std::string_view line) { TakeLine(reading, line); },
      [&] { SkipLine(reading); });
}

void FinishLogReading(LogReading& reading) {
  FinishLines(reading.pieces, [&] { SkipLine(reading); });
  OrderDays(*reading.progress);
}

bool ReadLogFile(const std::string& path, std::optional<int32_t> sinceDay, ChildProgress& progress,
                 std::string& error) {
  progress.logPath = path;
  LogReading reading;
  reading.progress = &progress;
  reading.sinceDay = sinceDay;
  const FileStreamed streamed = StreamRegularFile(
      path, [&](std::string_view bytes) { ReadLogBytes(reading, bytes.data(), bytes.size()); }, error);
  // After a failed read, progress may already hold drills from earlier blocks, with its days not
  // yet put in order, so the caller should drop it.
  if (streamed != FileStreamed::Whole) return false;
  FinishLogReading(reading);
  return true;
}
