#include "report/log_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "report/log_line.h"
#include "report/report_system.h"

namespace {

void Skip(LogReading& reading) {
  ChildProgress& progress = *reading.progress;
  if (progress.skippedLines++ == 0) progress.firstSkippedLine = reading.lineNumber;
}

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
      if (reading.sinceDay && line.dayNumber < *reading.sinceDay) return;
      bool kindsAsLogged = true;
      for (std::size_t k = 0; k < KindCount; ++k) kindsAsLogged &= line.items[k].present == reading.kindsInForce[k];
      AddDrill(*reading.progress, line.dayNumber, kindsAsLogged ? reading.lengthInForce : std::nullopt, line.items);
      return;
    }
    case LogLineKind::NotUnderstood:
      Skip(reading);
      return;
  }
}

}  // namespace

void ReadLogBytes(LogReading& reading, const char* bytes, std::size_t size) {
  std::string_view rest(bytes, size);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view piece = rest.substr(0, end);
    if (end == std::string_view::npos) {
      // The line goes on in the next bytes; keep at most what a line may hold.
      if (reading.partial.size() + piece.size() > LongestLogLine + 1)
        reading.overlong = true;
      else if (!reading.overlong)
        reading.partial.append(piece);
      return;
    }
    if (reading.overlong || reading.partial.size() + piece.size() > LongestLogLine + 1) {
      ++reading.lineNumber;
      Skip(reading);
    } else if (reading.partial.empty()) {
      TakeLine(reading, piece);
    } else {
      reading.partial.append(piece);
      TakeLine(reading, reading.partial);
    }
    reading.partial.clear();
    reading.overlong = false;
    rest.remove_prefix(end + 1);
  }
}

void FinishLogReading(LogReading& reading) {
  if (reading.overlong || !reading.partial.empty()) {
    ++reading.lineNumber;
    Skip(reading);
  }
  reading.partial.clear();
  reading.overlong = false;
  OrderDays(*reading.progress);
}

bool ReadLogFile(const std::string& path, std::optional<int32_t> sinceDay, ChildProgress& progress,
                 std::string& error) {
  LogReading reading;
  reading.progress = &progress;
  reading.sinceDay = sinceDay;
  progress.logPath = path;
  const ReadOutcome outcome = ReadRegularFile(
      path, [&](const char* bytes, std::size_t count) { ReadLogBytes(reading, bytes, count); }, error);
  if (outcome != ReadOutcome::Read) return false;
  FinishLogReading(reading);
  return true;
}
