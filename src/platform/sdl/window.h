#pragma once
// The SDL window backend's keyboard and shutdown, for the real keyboard
// dispatch and the exit.
#include <cstdint>

bool WindowIsOpen();
bool WindowKeyPressed();
uint8_t WindowReadKey();
bool WindowWaitForKey(int timeout_ms);
void ShutdownWindowAndSound();  // safe to call twice
