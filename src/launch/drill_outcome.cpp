/*
 * Turns a drill's summary line and its logged answers into figures, and those figures into
 * sentences for the child. Figures that the answers cannot give fall back on the summary and the
 * settings, or stay unknown, and the text chooses its wording by what is known.
 */
#include "launch/drill_outcome.h"

#include <algorithm>
#include <cstdio>

namespace {

// When the answer's question was shown, in hundredths of a second from the
// first day of the calendar's count.
int64_t ShownHundredths(const AnswerLine& answer) {
  // Starting from int64_t keeps the whole product in 64 bits; a day is 8,640,000 hundredths, so 32
  // bits would overflow after 248 days.
  return int64_t{answer.dayNumber} * 24 * 60 * 60 * 100 + answer.timeHundredths;
}

}  // namespace

DrillOutcome OutcomeOfDrill(const LogLine& summary, const std::vector<AnswerLine>& answers, int settingsMinutes,
                            const std::set<int32_t>& daysPractised) {
  DrillOutcome outcome;
  int answered = 0;
  for (const SummaryItem& item : summary.items) {
    if (!item.present) continue;
    outcome.questions += item.posed;
    answered += item.answered;
  }
  // With 10 questions posed and 13 answers given, 3 were wrong; a last question left unanswered
  // cannot push the count below 0.
  outcome.wrongAnswers = std::max(0, answered - outcome.questions);
  outcome.minutes = std::max(0, settingsMinutes);
  if (!answers.empty()) {
    int firstTry = 0;
    // The earliest showing and the latest end are sought over all answers, so their order does not
    // matter, and the day number keeps a drill across midnight in one piece.
    int64_t start = ShownHundredths(answers.front()), end = start;
    for (const AnswerLine& answer : answers) {
      if (answer.tryNumber == 1 && answer.right) ++firstTry;
      start = std::min(start, ShownHundredths(answer));
      end = std::max(end, ShownHundredths(answer) + answer.secondsHundredths);
    }
    outcome.firstTry = firstTry;
    // 6000 hundredths make a minute, so a span of 9000 gives 1.5; without a positive span the
    // settings' minutes stay.
    if (end > start) outcome.minutes = static_cast<double>(end - start) / 6000.0;
  } else if (outcome.wrongAnswers == 0) {
    outcome.firstTry = outcome.questions;  // no answer was wrong: each was right at once
  }
  // Counts back from the drill's day to the first gap: with days 10, 9 and 7 in the set, a drill
  // on day 10 gives 2.
  for (int32_t day = summary.dayNumber; daysPractised.count(day) != 0; --day) ++outcome.daysInARow;
  outcome.daysInARow = std::max(outcome.daysInARow, 1);  // the drill's own day
  return outcome;
}

std::vector<std::string> OutcomeText(const DrillOutcome& outcome, std::string_view shownName) {
  std::vector<std::string> lines;
  lines.push_back(shownName.empty() || shownName == "default" ? "Well done!"
                                                              : "Well done, " + std::string(shownName) + "!");
  const auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string answered = "You answered " + count(outcome.questions, "question", "questions");
  if (outcome.firstTry && *outcome.firstTry == outcome.questions && outcome.questions > 0)
    answered += outcome.questions == 1 ? ", right at the first try." : ", every one right at the first try.";
  else if (outcome.firstTry)
    answered += ": " + std::to_string(*outcome.firstTry) + " right at the first try.";
  else
    answered += ", with " + count(outcome.wrongAnswers, "wrong answer", "wrong answers") + " on the way.";
  lines.push_back(answered);
  // A length of 0 means unknown, and would also divide by zero below.
  if (outcome.minutes > 0) {
    char rate[80];
    std::snprintf(rate, sizeof rate, "That is %.1f questions a minute.", outcome.questions / outcome.minutes);
    lines.push_back(rate);
  }
  lines.push_back(outcome.daysInARow == 1
                      ? std::string("You practised today.")
                      : "You have practised " + std::to_string(outcome.daysInARow) + " days in a row.");
  return lines;
}
