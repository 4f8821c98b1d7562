// RESULTS.TXT: created with its header when missing, then only appended to.
// Each operation writes its whole text in one step, so a line is on the disk
// whole or not at all.
#include "results/results_log.h"

#include <cstdio>

#include "clock/int_to_text.h"
#include "platform/console.h"
#include "platform/files.h"

namespace {
constexpr const char* LineEnd = "\r\n";
constexpr const char* HeaderLine = "Results for TALVEK";
constexpr int SummaryColour = 14;  // yellow
constexpr int NormalColour = 7;    // light grey

std::string LogLabel(std::size_t kind) { return std::string(Kinds[kind].logLabel); }
}  // namespace

std::string DatePrefix(const ClockStamp& stamp) {
  char text[32];
  std::snprintf(text, sizeof text, "%5u%3u%3u", static_cast<unsigned>(stamp.year), static_cast<unsigned>(stamp.month),
                static_cast<unsigned>(stamp.day));
  return text;
}

std::string ParameterLine(const ClockStamp& date, const Settings& record) {
  std::string line = DatePrefix(date) + "  Quest (";
  for (const Operation kind : AllOperations)
    if (record.enabled[KindIndex(kind)]) line += " " + LogLabel(KindIndex(kind));
  line += " )   min: " + IntToText(record.minNumber);
  line += "  max: " + IntToText(record.maxNumber);
  line += "  dur: " + IntToText(record.durationMinutes);
  line += "  sound: ";
  line += record.soundOn ? "on" : "off";
  return line;
}

// Per enabled kind: questions posed, then answers given (right plus wrong,
// as a 16-bit number).
std::string SummaryLine(const ClockStamp& date, const Settings& record, const OperationTally& tally) {
  std::string line = DatePrefix(date) + "     ";
  for (const Operation kind : AllOperations) {
    const std::size_t k = KindIndex(kind);
    if (!record.enabled[k]) continue;
    const auto answers = static_cast<int16_t>(tally.right[k] + tally.wrong[k]);
    line += " " + LogLabel(k) + ":(" + IntToText(tally.posed[k]) + "/" + IntToText(answers) + ")";
  }
  return line;
}

void EnsureResultsLog() {
  if (FileExists(ResultsFileName)) return;
  ReadDateIntoCurrentStamp();
  const std::string text =
      std::string(HeaderLine) + LineEnd + LineEnd + ParameterLine(currentStamp, settings) + LineEnd;
  CreateFileWhole(ResultsFileName, text);
}

void AppendParameterLine() {
  ReadDateIntoCurrentStamp();
  EnsureResultsLog();
  AppendWhole(ResultsFileName, ParameterLine(currentStamp, settings) + LineEnd);
}

void AppendDrillSummary(const ClockStamp& date) {
  const std::string line = SummaryLine(date, settings, operationTally);
  AppendWhole(ResultsFileName, line + LineEnd);
  WriteLine();
  TextColor(SummaryColour);
  WriteLine(line);
  TextColor(NormalColour);
}
