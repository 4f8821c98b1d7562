#include "core/program_state.h"

#include "clock/answer_entry.h"
#include "clock/elapsed_clock.h"
#include "core/drill_state.h"
#include "core/drill_title.h"
#include "core/operation.h"
#include "core/settings.h"
#include "graphics/bitmap_font.h"
#include "graphics/drill_screen.h"
#include "platform/files.h"
#include "results/answers_log.h"

// A record added to the program is added here too.
void ResetProgramState() {
  settings = Settings{};
  operationTally = OperationTally{};
  answerStore = AnswerStore{};
  drillState = DrillState{};
  titleSaysTimeUp = false;
  startStamp = ClockStamp{};
  currentStamp = ClockStamp{};
  elapsed = Elapsed{};
  clockDisplay = ClockDisplay{};
  bitmapFont = BitmapFont{};
  FontColour = 0;
  FontSpacing = 0;
  PaletteMap = PaletteType{};
  IOResult();  // reading the last result clears it
}
