// The timed drill: show a question, take the answer, judge it, give feedback
// by word and tone, clear the box. A wrong answer asks the same question
// again; only a right answer looks at the clock.
#include "core/drill_loop.h"

#include <cstdint>
#include <string>

#include "clock/answer_entry.h"
#include "clock/elapsed_clock.h"
#include "core/drill_state.h"
#include "core/drill_title.h"
#include "core/operation.h"
#include "core/question_generator.h"
#include "core/settings.h"
#include "graphics/bitmap_font.h"
#include "graphics/drill_screen.h"
#include "graphics/text_renderer.h"
#include "platform/graph.h"
#include "platform/sound.h"
#include "results/answers_log.h"

namespace {

constexpr int RightTone_hz = 880;
constexpr int RightPause_ms = 250;
constexpr int WrongTone_hz = 110;
constexpr int WrongPause_ms = 500;

// A tone for that long, or the same pause in silence.
void Feedback(int tone_hz, int pause_ms) {
  if (settings.soundOn) {
    Sound(tone_hz);
    Delay(pause_ms);
    NoSound();
  } else {
    Delay(pause_ms);
  }
}

void DrawInQuestionColour(Point place, const std::string& text) {
  FontColour = static_cast<uint8_t>(drillState.questionColour);
  DrawText(place.x, place.y, text);
}

// The box back to plain white, with the solid fill the drill screen set up.
void ClearBox() {
  const Rect box = DrillLayout::QuestionBox;
  Bar(box.left, box.top, box.right, box.bottom);
}

// The answer just given, for ANSWERS.TXT: the clock is read only where the
// answers are kept.
void KeepTheAnswer(const ClockStamp& shown, uint32_t tryNumber, bool right) {
  const ClockStamp entered = StampNow();
  const ShownNumbers numbers = NumbersShown(drillState);
  AnswerRecord answer;
  answer.shown = shown;
  answer.taken_hundredths = HundredthsBetween(shown, entered);
  answer.first = numbers.first;
  answer.second = numbers.second;
  answer.typed = drillState.typedAnswer;
  answer.tryNumber = tryNumber;
  answer.kind = drillState.operation;
  answer.right = right;
  KeepAnswer(answer);
}

// One try at the question on screen (the first, or an asking again after a
// wrong answer); true when it was right.
bool AskOnce(uint32_t tryNumber) {
  DrawInQuestionColour(DrillLayout::QuestionStart, drillState.questionText);
  const ClockStamp shown = answerStore.kept ? StampNow() : ClockStamp{};
  drillState.typedAnswer = ReadAnswer();
  const std::size_t kind = KindIndex(drillState.operation);
  const bool right = drillState.typedAnswer == drillState.expectedAnswer;
  if (answerStore.kept) KeepTheAnswer(shown, tryNumber, right);
  if (right) {
    ++operationTally.right[kind];
    DrawInQuestionColour(DrillLayout::CorrectMark, "correct");
    Feedback(RightTone_hz, RightPause_ms);
  } else {
    ++operationTally.wrong[kind];
    DrawInQuestionColour(DrillLayout::IncorrectMark, "incorrect");
    Feedback(WrongTone_hz, WrongPause_ms);
  }
  // Exactly what was echoed goes from where it was echoed; a right answer's
  // echo too, since leading zeros can carry it past the box.
  WipeEcho();
  // Keys typed during the feedback never reach the next answer.
  FlushKeyboard();
  ClearBox();
  return right;
}

}  // namespace

ClockStamp RunDrill() {
  for (;;) {
    MakeQuestion();
    bool answeredRight = false;
    for (uint32_t tryNumber = 1; !answeredRight; ++tryNumber) answeredRight = AskOnce(tryNumber);
    ElapsedSince();
    if (DrillTimeIsUp()) return currentStamp;
  }
}
