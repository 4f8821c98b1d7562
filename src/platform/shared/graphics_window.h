#pragma once
// The window that shows the indexed screen, which the graphics services open
// at InitGraph and close at CloseGraph: the real platform's drill window, or
// the test platform's record of one.
#include <string>

// False when no window can be had, with the reason in plain words.
bool OpenGraphicsWindow(std::string& whyNot);
void CloseGraphicsWindow();
