// The window that the graphics services open: the drill window. While it is
// open it has the keys: what is typed into the terminal meanwhile is not
// echoed, and is thrown away as the window closes, so none of it reaches the
// shell.
#include "platform/sdl/window.h"
#include "platform/shared/graphics_window.h"
#include "platform/term/terminal.h"

bool OpenGraphicsWindow(std::string& whyNot) {
  if (WindowIsOpen()) return true;
  if (!OpenDrillWindow(whyNot)) return false;
  StartIgnoringTerminalKeys();  // the window has the keys now
  return true;
}

void CloseGraphicsWindow() {
  if (!WindowIsOpen()) return;
  CloseDrillWindow();
  StopIgnoringTerminalKeys();  // what was typed there meanwhile is gone
}
