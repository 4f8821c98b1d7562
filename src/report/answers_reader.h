#pragma once
// Reads ANSWERS.TXT as a stream, never writing it: every answer goes to its
// fact's record (report/fact_record.h), and at each new day the facts then
// recalled are noted, one bit a fact, for the progress line. So memory is
// fixed by the facts (and one small note a day), never by the answers. A
// line not understood (damaged, cut, hand-edited, a header of another
// version, an answer whose result does not match its numbers) is skipped and
// counted, as the results log's are. Answers whose drill has no summary line
// in RESULTS.TXT count all the same: the two files are read apart.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/fact_record.h"
#include "report/line_pieces.h"

struct KindFacts {
  std::array<FactRecord, FactsPerKind> facts{};
  uint64_t answers = 0;
  int lowestAsked = 0;  // the smallest and largest operand of a fact asked, 0 when none
  int highestAsked = 0;
};

// The facts recalled at the end of a day that had answers.
struct RecalledOnDay {
  int32_t dayNumber = 0;
  std::array<bool, KindCount> answered{};  // the kinds answered that day
  std::array<std::bitset<FactsPerKind>, KindCount> recalled{};
};

struct ChildAnswers {
  bool read = false;  // there was an ANSWERS.TXT, and it was read
  std::string path;
  int fluentHundredths = DefaultFluentHundredths;
  std::array<KindFacts, KindCount> kinds{};
  std::vector<RecalledOnDay> days;  // oldest first
  uint64_t answers = 0;             // the answers understood
  uint64_t answersOffGrid = 0;      // of them, operands beyond 1 to 20 (a damaged settings file's)
  uint64_t skippedLines = 0;
  uint64_t firstSkippedLine = 0;
};

inline constexpr std::size_t LongestAnswerLine = 256;

struct AnswersReading {
  ChildAnswers* answers = nullptr;
  std::optional<int32_t> sinceDay;  // answers before it are left out
  uint64_t lineNumber = 0;
  LinePieces pieces{.longest = LongestAnswerLine, .partial = {}, .overlong = false};
};

void ReadAnswerBytes(AnswersReading& reading, const char* bytes, std::size_t size);
void FinishAnswerReading(AnswersReading& reading);

// Reads the file into answers. A missing file is no fault: answers.read
// stays false and true is returned. False, with the reason in error, when it
// is there and cannot be read or is not a regular file.
bool ReadAnswersFile(const std::string& path, std::optional<int32_t> sinceDay, ChildAnswers& answers,
                     std::string& error);
