// The window that the graphics services open: the drill window. While it is
// open it has the keys; what is typed into the console meanwhile is thrown
// away as the window closes, so none of it reaches the command prompt.
#include "platform/shared/graphics_window.h"
#include "platform/win32/console_keyboard.h"
#include "platform/win32/window.h"

bool OpenGraphicsWindow(std::string& whyNot) {
  if (WindowIsOpen()) return true;
  StartIgnoringConsoleKeys();  // what the console wrote shows before the window
  return OpenDrillWindow(whyNot);
}

void CloseGraphicsWindow() {
  if (!WindowIsOpen()) return;
  CloseDrillWindow();
  StopIgnoringConsoleKeys();  // what was typed there meanwhile is gone
}
