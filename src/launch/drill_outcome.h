#pragma once
// How a drill went, told to the child in plain words after it: from the
// summary line the drill wrote to the results log, the answers it wrote to
// ANSWERS.TXT (when the folder keeps them) and the days practised.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "report/answer_line.h"
#include "report/log_line.h"

struct DrillOutcome {
  int questions = 0;            // posed, from the summary line
  int wrongAnswers = 0;         // answers given beyond one per question
  std::optional<int> firstTry;  // questions right at the first try, when the answers tell
  double minutes = 0;           // the drill's length; 0 when unknown
  int daysInARow = 0;           // practised up to the drill's day, that day included
};

// The outcome of the drill whose summary line is summary (a Summary), with
// the answers that drill appended to ANSWERS.TXT (empty when none were kept), the
// drill's length in minutes from the settings, used when the answers do not
// tell it, and the days of every summary line of the log.
DrillOutcome OutcomeOfDrill(const LogLine& summary, const std::vector<AnswerLine>& answers, int settingsMinutes,
                            const std::set<int32_t>& daysPractised);

// The lines shown to the child; name is left out for the child "default".
std::vector<std::string> OutcomeText(const DrillOutcome& outcome, std::string_view shownName);
