// The keyboard: the drill window's keys while the window is open, else the
// console's.
#include "platform/keyboard.h"

#include "platform/win32/console_keyboard.h"
#include "platform/win32/window.h"

bool KeyPressed() { return WindowIsOpen() ? WindowKeyPressed() : ConsoleKeyPressed(); }

uint8_t ReadKey() { return WindowIsOpen() ? WindowReadKey() : ConsoleReadKey(); }

bool WaitForKey(int timeout_ms) {
  return WindowIsOpen() ? WindowWaitForKey(timeout_ms) : ConsoleWaitForKey(timeout_ms);
}
