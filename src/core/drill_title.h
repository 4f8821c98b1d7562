#pragma once
// The drill window's title, which the desktop shows outside the drill's
// screen: what to do and how long the drill lasts, and once the drill's
// minutes are used up, that the next right answer ends the drill.
#include <cstdint>
#include <string>

// What the title last set says: that the time is up, or not.
extern bool titleSaysTimeUp;

// The drill loop's time check: the minutes of Elapsed have reached the
// drill's length. After the next right answer the drill then ends.
bool DrillTimeIsUp();

// The title for a drill of that length, before or after its time is up.
std::string DrillTitleText(int16_t durationMinutes, bool timeUp);

// Sets the title for the drill as Elapsed now stands. The drill loop calls it
// as the drill starts.
void ShowDrillTitle();

// Sets the title again only when the time check's outcome has changed since
// it was last set; the answer entry calls it whenever Elapsed has changed.
void KeepDrillTitleCurrent();
