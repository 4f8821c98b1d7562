#pragma once
// The text-mode settings dialogue of /C.
#include <cstdint>

// Returns only when the user chooses to begin a drill; otherwise ends the
// program with exit code 0.
void RunSettingsScreen();
char ReadYesNo();  // 'Y' or 'N'
int16_t ReadNumberInRange(int16_t lo, int16_t hi);
