// The keyboard: the drill window's keys while the window is open, else the
// terminal's.
#include "platform/keyboard.h"

#include "platform/sdl/window.h"
#include "platform/term/terminal.h"

bool KeyPressed() { return WindowIsOpen() ? WindowKeyPressed() : TerminalKeyPressed(); }

uint8_t ReadKey() { return WindowIsOpen() ? WindowReadKey() : TerminalReadKey(); }

bool WaitForKey(int timeout_ms) {
  return WindowIsOpen() ? WindowWaitForKey(timeout_ms) : TerminalWaitForKey(timeout_ms);
}
