#pragma once
// The terminal backend's keyboard and its restore, for the real keyboard
// dispatch, the drill window and the exit.
#include <cstdint>

bool TerminalKeyPressed();
uint8_t TerminalReadKey();  // raw single key, no echo
bool TerminalWaitForKey(int timeout_ms);
// While the drill window is open, keys typed into the terminal are not
// echoed; when it closes they are thrown away, so none reaches the shell.
void StartIgnoringTerminalKeys();
void StopIgnoringTerminalKeys();
// Cooked mode, colours reset, keys typed ahead thrown away; safe to call
// twice and in a signal handler.
void RestoreTerminal();
