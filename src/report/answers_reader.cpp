/*
 * Turns the bytes of an answers file into the records of a ChildAnswers. Bytes pass through the
 * line splitter to TakeLine, which parses a line and hands an answer to TakeAnswer; that finds the
 * fact, updates its record and then the day's recalled bits. One AnswersReading carries the state,
 * so the bytes may come in pieces, with FinishAnswerReading after the last. Set fluentHundredths
 * in the answers before reading, because each answer is judged by it as it comes.
 */
#include "report/answers_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "report/answer_line.h"
#include "report/file_stream.h"

namespace {

void Skip(AnswersReading& reading) {
  ChildAnswers& answers = *reading.answers;
  // Tested before the increment, so the number of the first skipped line is kept.
  if (answers.skippedLines++ == 0) answers.firstSkippedLine = reading.lineNumber;
}

enum class Placing { OnGrid, OffGrid, Contradicted };

// The fact an answer is about. Beyond the grid the drill's 16-bit arithmetic
// may have wrapped, so only the facts of the grid are held to their result.
Placing PlaceOf(const AnswerLine& line, FactPlace& place) {
  int64_t expected = 0;
  int64_t row = line.a, column = line.b;
  switch (line.kindIndex) {
    case 0:
      expected = line.a + line.b;
      break;
    case 1:
      expected = line.a - line.b;
      break;
    case 2:
      expected = line.a * line.b;
      break;
    default:
      // The test of b comes first and keeps the remainder from dividing by zero. A division is
      // filed under divisor and quotient: 56 / 7 has row 7 and column 8.
      if (line.b < 1 || line.a % line.b != 0) return Placing::OffGrid;
      expected = line.a / line.b;
      row = line.b;
      column = expected;
  }
  if (row < 1 || column < 1 || row > LargestFactOperand || column > LargestFactOperand ||
      (line.kindIndex == 1 && column > row))
    return Placing::OffGrid;
  // 7 x 8 typed as 54 but marked right contradicts itself, and so does 56 marked wrong.
  if ((line.typed == expected) != line.right) return Placing::Contradicted;
  place = FactPlace{static_cast<int>(row), static_cast<int>(column)};
  return Placing::OnGrid;
}

RecalledOnDay& DayFor(ChildAnswers& answers, int32_t dayNumber) {
  std::vector<RecalledOnDay>& days = answers.days;
  if (days.empty() || dayNumber > days.back().dayNumber) {
    // A new day starts from the last day's recalled bits, since a fact not answered today keeps
    // its state.
    RecalledOnDay day = days.empty() ? RecalledOnDay{} : days.back();
    day.dayNumber = dayNumber;
    day.answered = {};
    days.push_back(day);
  }
  // An older date (a clock set back, lines moved by hand) counts into the newest day.
  return days.back();
}

void TakeAnswer(AnswersReading& reading, const AnswerLine& line) {
  ChildAnswers& answers = *reading.answers;
  FactPlace place;
  const Placing placing = PlaceOf(line, place);
  // Judged before the date, so a contradicted line counts as skipped even when it is older than
  // sinceDay.
  if (placing == Placing::Contradicted) {
    Skip(reading);
    return;
  }
  if (reading.sinceDay && line.dayNumber < *reading.sinceDay) return;
  ++answers.answers;
  if (placing == Placing::OffGrid) {
    ++answers.answersOffGrid;
    return;
  }
  KindFacts& kind = answers.kinds[line.kindIndex];
  FactRecord& fact = kind.facts[FactIndex(place)];
  ++kind.answers;
  ++fact.answers;
  fact.lastDay = std::max(fact.lastDay, line.dayNumber);
  const int smaller = std::min(place.row, place.column), larger = std::max(place.row, place.column);
  // 0 means none asked yet and would win the minimum, so the first fact sets the value itself.
  kind.lowestAsked = kind.lowestAsked == 0 ? smaller : std::min(kind.lowestAsked, smaller);
  kind.highestAsked = std::max(kind.highestAsked, larger);
  if (line.tryNumber == 1) {
    ++fact.askings;
    if (line.right) ++fact.firstRights;
    // A ring: once it is full, recentNext points at the oldest asking, which is overwritten.
    fact.recent[fact.recentNext] =
        RecentAsking{static_cast<uint32_t>(std::min<int64_t>(line.secondsHundredths, UINT32_MAX)), line.right};
    fact.recentNext = static_cast<uint8_t>((fact.recentNext + 1) % RecentAskings);
    if (fact.recentCount < RecentAskings) ++fact.recentCount;
  }
  RecalledOnDay& day = DayFor(answers, line.dayNumber);
  day.answered[line.kindIndex] = true;
  // Written anew at each answer on the grid, so after the day's last one the bit holds the state
  // at its end; a later answer can clear it.
  day.recalled[line.kindIndex][FactIndex(place)] = StateOf(fact, answers.fluentHundredths) == FactState::Recalled;
}

void TakeLine(AnswersReading& reading, std::string_view text) {
  ++reading.lineNumber;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  const AnswerLine line = ParseAnswerLine(text);
  switch (line.kind) {
    case AnswerLineKind::Header:
      return;
    case AnswerLineKind::Answer:
      TakeAnswer(reading, line);
      return;
    case AnswerLineKind::NotUnderstood:
      Skip(reading);
      return;
  }
}

// A line too long to be an answer, or cut short at the end.
void SkipLine(AnswersReading& reading) {
  ++reading.lineNumber;
  Skip(reading);
}

}  // namespace

void ReadAnswerBytes(AnswersReading& reading, const char* bytes, std::size_t size) {
  SplitIntoLines(
      reading.pieces, std::string_view(bytes, size), [&](std::string_view line) { TakeLine(reading, line); },
      [&] { SkipLine(reading); });
}

void FinishAnswerReading(AnswersReading& reading) {
  // No line handler is passed: a last line without its end can be skipped but not taken as an
  // answer.
  FinishLines(reading.pieces, [&] { SkipLine(reading); });
}

bool ReadAnswersFile(const std::string& path, std::optional<int32_t> sinceDay, ChildAnswers& answers,
                     std::string& error) {
  AnswersReading reading;
  reading.answers = &answers;
  reading.sinceDay = sinceDay;
  const FileStreamed streamed = StreamRegularFile(
      path, [&](std::string_view bytes) { ReadAnswerBytes(reading, bytes.data(), bytes.size()); }, error);
  if (streamed == FileStreamed::Missing) {
    error.clear();
    return true;
  }
  // The answers may by now hold counts from bytes read before the failure; read stays false.
  if (streamed == FileStreamed::Failed) return false;
  FinishAnswerReading(reading);
  answers.read = true;
  answers.path = path;
  return true;
}
