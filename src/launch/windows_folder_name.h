#pragma once
// The folder names that Windows refuses beyond what every system does: it
// keeps the launcher from making a child whose folder Windows would not make
// or would take for something else (a device, a path).
#include <string_view>

// No \ : * ? " < > |, no trailing dot or space (Windows drops them, so that
// "anna." would be "anna"), and no device name (CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9), alone or before an extension ("nul.txt"), in any case.
bool WindowsTakesFolderName(std::string_view name);
