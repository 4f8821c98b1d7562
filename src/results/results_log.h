#pragma once
// RESULTS.TXT: a header, then parameter lines and drill summary lines in the
// order of events. Lines end with CR LF and are written whole or not at all.
#include <string>

#include "clock/elapsed_clock.h"
#include "core/operation.h"
#include "core/settings.h"

inline constexpr const char* ResultsFileName = "RESULTS.TXT";

void EnsureResultsLog();
void AppendParameterLine();
// Appends the drill's summary line, of that date, to the log, then shows it
// on the console in yellow on a new line, and sets the text colour back to 7.
void AppendDrillSummary(const ClockStamp& date);

// The lines themselves, without their line end.
std::string DatePrefix(const ClockStamp& stamp);
std::string ParameterLine(const ClockStamp& date, const Settings& record);
std::string SummaryLine(const ClockStamp& date, const Settings& record, const OperationTally& tally);
