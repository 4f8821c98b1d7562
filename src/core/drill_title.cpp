// The drill window's title, set only when what it says changes.
#include "core/drill_title.h"

#include "clock/elapsed_clock.h"
#include "clock/int_to_text.h"
#include "core/settings.h"
#include "platform/window_title.h"

// Remembers which wording the window title last got and compares it with the time check, so the
// title is set again only when the two differ.
bool titleSaysTimeUp = false;

// A 5-minute drill is up from 5:00 on, a length of 0 at once.
bool DrillTimeIsUp() { return elapsed.minutes >= settings.durationMinutes; }

std::string DrillTitleText(int16_t durationMinutes, bool timeUp) {
  if (timeUp) return "TALVEK: the time is up. The next right answer ends the drill.";
  return "TALVEK: type each answer and press Enter. The drill lasts " + IntToText(durationMinutes) +
         (durationMinutes == 1 ? " minute." : " minutes.");
}

void ShowDrillTitle() {
  titleSaysTimeUp = DrillTimeIsUp();
  SetWindowTitle(DrillTitleText(settings.durationMinutes, titleSaysTimeUp));
}

// Unequal either way counts: minutes that start again from 0 after the hour bring the first
// wording back.
void KeepDrillTitleCurrent() {
  if (DrillTimeIsUp() != titleSaysTimeUp) ShowDrillTitle();
}
