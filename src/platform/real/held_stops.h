#pragma once
// A pause that ends at once when a stop from outside is waiting (it came
// within a held step, platform/exit.h). Used by the pauses with no window.
void PauseUnlessStopWaits(int pause_ms);
