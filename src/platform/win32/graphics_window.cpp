// The window that the graphics services open: the drill window.
#include "platform/shared/graphics_window.h"

#include "platform/win32/window.h"

bool OpenGraphicsWindow(std::string& whyNot) { return WindowIsOpen() || OpenDrillWindow(whyNot); }

void CloseGraphicsWindow() { CloseDrillWindow(); }
