#pragma once
// The terminal backend's keyboard and its restore, for the real keyboard
// dispatch and the exit.
#include <cstdint>

bool TerminalKeyPressed();
uint8_t TerminalReadKey();           // raw single key, no echo
bool TerminalWaitForKey(int timeout_ms);
void RestoreTerminal();              // cooked mode, colours reset; safe to call twice
