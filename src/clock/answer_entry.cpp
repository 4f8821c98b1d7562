// The child's answer on the drill screen. Between keys the pass keeps the
// corner clock current; when no key waits it sleeps until a key comes or the
// clock's second changes, so a waiting drill costs no processor time.
#include "clock/answer_entry.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "clock/elapsed_clock.h"
#include "core/drill_state.h"
#include "core/drill_title.h"
#include "core/settings.h"
#include "graphics/bitmap_font.h"
#include "graphics/drill_screen.h"
#include "graphics/text_renderer.h"
#include "platform/clock.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "platform/text_capacity.h"

ClockDisplay clockDisplay;

namespace {

constexpr uint8_t ExtendedKeyPrefix = 0;
constexpr uint8_t LeftArrowScanCode = 75;
constexpr uint8_t BackspaceKey = 8;
constexpr uint8_t EnterKey = 13;

// Far above any answer a question can expect (at most 255 x 255).
constexpr int32_t SaturatedAnswer = 999999999;
constexpr std::size_t SaturatedDigits = 9;

// Redraws the clock when its text has changed: the old text in the
// background colour, which wipes it, then the new one. The window's title
// follows the time check.
void KeepClockCurrent() {
  ElapsedSince();
  clockDisplay.lastComputed = FormatMinSec(elapsed.minutes, elapsed.seconds);
  if (clockDisplay.lastComputed == clockDisplay.lastDrawn) return;
  const Point origin = DrillLayout::ClockOrigin;
  SetColor(DrillLayout::ClockEraseColour);
  OutTextXY(origin.x, origin.y, clockDisplay.lastDrawn);
  SetColor(DrillLayout::ClockColour);
  OutTextXY(origin.x, origin.y, clockDisplay.lastComputed);
  clockDisplay.lastDrawn = clockDisplay.lastComputed;
  // The minutes change only with the clock's text.
  KeepDrillTitleCurrent();
}

// Until the clock's second changes, when the clock text may change.
int MillisecondsToNextSecond() {
  const TimeReading now = GetTime();
  return 10 * (100 - now.hundredths % 100);
}

// Where the answer's echo starts: after the question and one blank.
int16_t EchoX() { return static_cast<int16_t>(DrillLayout::AnswerEchoX + MeasureText(drillState.questionText + " ")); }

// What lay beneath a pixel of the echo before it was drawn: the box's white
// inside the box and on its shadow, the background elsewhere. (The question
// ends a blank's advance before the echo starts. The clock, far below, is
// drawn again whole at its next change.)
int ColourBeneathEcho(int x, int y) {
  const Rect box = DrillLayout::QuestionBox;
  if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) return DrillLayout::BoxColour;
  for (const LineSegment& line : DrillLayout::BoxShadow)
    if (x >= line.x1 && x <= line.x2 && y >= line.y1 && y <= line.y2) return DrillLayout::BoxColour;
  return DrillLayout::BackgroundColour;
}

// The shadow's lines are upright or level, so each is its bounding box.
static_assert(std::ranges::all_of(DrillLayout::BoxShadow, [](const LineSegment& line) {
  return (line.x1 == line.x2 || line.y1 == line.y2) && line.x1 <= line.x2 && line.y1 <= line.y2;
}));

// The previous echo wiped, then the new one drawn in the question's colour.
void RefreshEcho(const std::string& answerText) {
  WipeEcho();
  FontColour = static_cast<uint8_t>(drillState.questionColour);
  DrawText(EchoX(), DrillLayout::AnswerY, answerText);
  drillState.typedText = answerText;
}

// The exact value of the digits; leading zeros count for nothing, and an
// answer too long to be any question's answer saturates instead of wrapping.
int32_t ValueOfDigits(const std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  if (digits.size() - first > SaturatedDigits) return SaturatedAnswer;
  int32_t value = 0;
  for (std::size_t i = first; i < digits.size(); ++i) value = value * 10 + (digits[i] - '0');
  return value;
}

}  // namespace

void ResetClockDisplay() {
  clockDisplay.lastDrawn = "00:00";
  clockDisplay.lastComputed.clear();
}

int32_t ReadAnswer() {
  std::string answerText;
  drillState.typedText.clear();
  // With digits there, Enter may come at any moment: the speaker is got
  // ready for the verdict's tone once the echo has gone out (looking for a
  // key sends it), so the echo never waits for the sound device to open.
  bool readySpeaker = false;
  for (;;) {
    KeepClockCurrent();
    if (!KeyPressed()) {
      if (readySpeaker) ReadySpeaker();
      readySpeaker = false;
      WaitForKey(MillisecondsToNextSecond());
      continue;
    }
    const uint8_t key = ReadKey();
    bool editing = false;
    if (key == ExtendedKeyPrefix) {
      // Both codes are taken; only the left arrow means anything here.
      if (ReadKey() == LeftArrowScanCode) {
        if (!answerText.empty()) answerText.pop_back();
        editing = true;
      }
    } else if (key >= '0' && key <= '9') {
      if (answerText.size() < ShortTextCapacity) answerText.push_back(static_cast<char>(key));
      editing = true;
    } else if (key == BackspaceKey) {
      if (!answerText.empty()) answerText.pop_back();
      editing = true;
    }
    if (editing) RefreshEcho(answerText);
    if (editing && !answerText.empty() && settings.soundOn) readySpeaker = true;
    if (key == EnterKey && !answerText.empty()) break;
  }
  return ValueOfDigits(answerText);
}

void WipeEcho() {
  FontColour = DrillLayout::BoxColour;
  // Inside the box this is the digits drawn again in the box's colour. Where
  // a long answer or a wide font carried them past the box, each of their
  // pixels gets back what lay beneath it, and no other pixel is touched: a
  // question that itself reaches past the box keeps its pixels there.
  // Pixels only: the fill style stays the drill screen's solid white, which
  // the drill loop's clearing of the box relies on.
  ForEachInkPixel(EchoX(), DrillLayout::AnswerY, drillState.typedText,
                  [](int16_t x, int16_t y) { PutPixel(x, y, ColourBeneathEcho(x, y)); });
}

void FlushKeyboard() {
  // The second code of an extended key waits like any key, so both go.
  while (KeyPressed()) ReadKey();
}
