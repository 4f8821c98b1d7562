#pragma once
// The console backend's keyboard and its restore, for the keyboard of window
// or console, the drill window and the exit.
#include <cstdint>

bool ConsoleKeyPressed();
uint8_t ConsoleReadKey();  // a single key, no echo
bool ConsoleWaitForKey(int timeout_ms);
// While the drill window is open it has the keys; what is typed into the
// console meanwhile is thrown away as the window closes, so none of it
// reaches the command prompt.
void StartIgnoringConsoleKeys();
void StopIgnoringConsoleKeys();
