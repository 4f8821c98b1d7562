#include "launch/drill_outcome.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "report/calendar_date.h"

namespace {

// Splits at single blanks.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', start);
    fields.push_back(line.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
    if (blank == std::string_view::npos) return fields;
    start = blank + 1;
  }
}

bool Digits(std::string_view text, std::size_t count) {
  return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

bool SignedNumber(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() && text.size() <= 6 && Digits(text, text.size());
}

// "SS.hh" or more digits before the point: hundredths.
std::optional<int64_t> Hundredths(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos || point == 0 || point > 7 || !Digits(text.substr(point + 1), 2) ||
      !Digits(text.substr(0, point), point))
    return std::nullopt;
  return int64_t{Number(text.substr(0, point))} * 100 + Number(text.substr(point + 1));
}

}  // namespace

std::optional<AnswerLine> ParseAnswerLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto fields = Fields(line);
  if (fields.size() != 9) return std::nullopt;
  const std::string_view date = fields[0], time = fields[1];
  if (date.size() != 10 || !Digits(date.substr(0, 4), 4) || date[4] != '-' || !Digits(date.substr(5, 2), 2) ||
      date[7] != '-' || !Digits(date.substr(8, 2), 2))
    return std::nullopt;
  if (time.size() != 11 || !Digits(time.substr(0, 2), 2) || time[2] != ':' || !Digits(time.substr(3, 2), 2) ||
      time[5] != ':' || !Digits(time.substr(6, 2), 2) || time[8] != '.' || !Digits(time.substr(9, 2), 2))
    return std::nullopt;
  const int year = Number(date.substr(0, 4)), month = Number(date.substr(5, 2)), day = Number(date.substr(8, 2));
  const int hour = Number(time.substr(0, 2)), minute = Number(time.substr(3, 2)), second = Number(time.substr(6, 2));
  if (!IsRealDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  if (std::find(LogKindLabels.begin(), LogKindLabels.end(), fields[2]) == LogKindLabels.end()) return std::nullopt;
  if (!SignedNumber(fields[3]) || !SignedNumber(fields[4]) || !SignedNumber(fields[5])) return std::nullopt;
  if (fields[6] != "right" && fields[6] != "wrong") return std::nullopt;
  const auto seconds = Hundredths(fields[7]);
  if (!seconds || fields[8].empty() || fields[8].size() > 5 || !Digits(fields[8], fields[8].size()) ||
      Number(fields[8]) < 1)
    return std::nullopt;
  AnswerLine answer;
  const int64_t daySeconds =
      int64_t{DayNumber(CivilDate{year, month, day})} * 86400 + hour * 3600 + minute * 60 + second;
  answer.shownHundredths = daySeconds * 100 + Number(time.substr(9, 2));
  answer.right = fields[6] == "right";
  answer.secondsHundredths = *seconds;
  answer.attempt = Number(fields[8]);
  return answer;
}

DrillOutcome OutcomeOfDrill(const LogLine& summary, const std::vector<AnswerLine>& answers, int settingsMinutes,
                            const std::set<int32_t>& daysPractised) {
  DrillOutcome outcome;
  int answered = 0;
  for (const SummaryItem& item : summary.items) {
    if (!item.present) continue;
    outcome.questions += item.posed;
    answered += item.answered;
  }
  outcome.wrongAnswers = std::max(0, answered - outcome.questions);
  outcome.minutes = std::max(0, settingsMinutes);
  if (!answers.empty()) {
    int firstTry = 0;
    int64_t start = answers.front().shownHundredths, end = start;
    for (const AnswerLine& answer : answers) {
      if (answer.attempt == 1 && answer.right) ++firstTry;
      start = std::min(start, answer.shownHundredths);
      end = std::max(end, answer.shownHundredths + answer.secondsHundredths);
    }
    outcome.firstTry = firstTry;
    if (end > start) outcome.minutes = static_cast<double>(end - start) / 6000.0;
  } else if (outcome.wrongAnswers == 0) {
    outcome.firstTry = outcome.questions;  // no answer was wrong: each was right at once
  }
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
