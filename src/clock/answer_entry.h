#pragma once
// The child's answer on the drill screen, with the clock kept current.
#include <cstdint>
#include <string>

// The clock texts of the drill screen, kept from one answer to the next.
struct ClockDisplay {
  std::string lastDrawn = "00:00";
  std::string lastComputed;
};
extern ClockDisplay clockDisplay;

// Before a drill: the last drawn text becomes "00:00", the last computed
// text empty; nothing is drawn.
void ResetClockDisplay();

// Takes digits until Enter, echoing them after the question and keeping the
// clock current; the typed text is left in drillState.typedText. Returns the
// exact value of the digits, saturating at 999999999.
int32_t ReadAnswer();
// Throws away every waiting key (both codes of an extended key).
void FlushKeyboard();
// Wipes the last echo (drillState.typedText) from where it was drawn: the
// digits again in the box's colour, and where they ran past the box, each of
// their pixels given back the background or the box's shadow beneath it; no
// other pixel changes. The fill style is left as it was (the drill loop
// clears the box with it).
void WipeEcho();
