#pragma once
// ANSWERS.TXT: every answer of a drill, one line each, for the family's tools
// to read (talvek-report's fact grid). Kept only where the file is there when
// the drill starts: the program never creates it, so a directory without it
// behaves and writes as if answers were never kept.
//
//   TALVEK answers 1: date time kind a b typed result seconds try
//   2027-01-03 14:05:07.25 mul 7 8 56 right 3.42 1
//
// The first line is written by whoever makes the file. Each answer's line:
// when its question was shown, to the hundredth; the kind's log label; the two
// numbers of the question in the order shown; the value typed; right or
// wrong; the seconds from the question shown to Enter, with two decimals; 1
// for a question's first asking, 2 for its asking again after a wrong
// answer, and so on. Lines end with CR LF.
//
// Each answer's line is made as the answer is given and waits in memory until
// the drill's close, which appends them all in one write, inside the close's
// one step: a drill stopped before its close leaves no line, as it leaves no
// summary line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "clock/elapsed_clock.h"
#include "core/operation.h"

inline constexpr const char* AnswersFileName = "ANSWERS.TXT";
inline constexpr const char* AnswersHeaderLine = "TALVEK answers 1: date time kind a b typed result seconds try";

struct AnswerRecord {
  ClockStamp shown;               // when the question was drawn for this try
  uint32_t taken_hundredths = 0;  // from shown to Enter
  int32_t first = 0, second = 0;  // the question's numbers, as shown
  int32_t typed = 0;
  uint32_t tryNumber = 1;
  Operation kind = Operation::Addition;
  bool right = false;
};

// Each answer takes at least the feedback's quarter of a second, and a drill
// is set to under an hour: this many hold every answer of any drill the
// settings allow, at any pace (an hour's answers four a second). A line is
// some 50 bytes (at most 98), so a full store holds about 0.7 MB of lines; a
// drill that runs past it (wrong answers after the time is up keep it going)
// keeps its first answers and counts the rest as left out.
inline constexpr std::size_t AnswerStoreCapacity = 60 * 60 * 4;

struct AnswerStore {
  bool kept = false;  // the directory holds ANSWERS.TXT at the drill's start
  std::string lines;  // each kept answer's line with its line end
  std::size_t answers = 0;
  uint64_t leftOut = 0;
};

extern AnswerStore answerStore;

// At a drill's start: empties the store and notes whether answers are kept.
void StartAnswerStore();
// The date and time of day now, to the hundredth.
ClockStamp StampNow();
// Hundredths of a second from one stamp to a later one; 0 when the later one
// is not later (the clock was set back).
uint32_t HundredthsBetween(const ClockStamp& from, const ClockStamp& to);
// Keeps one answer's line when answers are kept and the store has room.
void KeepAnswer(const AnswerRecord& answer);

// One answer's line, without its line end.
std::string AnswerLine(const AnswerRecord& answer);
// At the drill's close: the store's lines appended to ANSWERS.TXT in one
// write, all or nothing; nothing when answers are not kept. True when written.
bool AppendAnswers();
