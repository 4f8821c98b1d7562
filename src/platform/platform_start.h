#pragma once
// The platform's start-up, before the program writes or reads anything: the
// terminal's mode is saved and the stops from outside are set to restore it.
void StartPlatform();

// A pause that ends at once when a stop from outside is waiting (it came
// within a held step, platform/exit.h). Used by the pauses with no window.
void PauseUnlessStopWaits(int pause_ms);
