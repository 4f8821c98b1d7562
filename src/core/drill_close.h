#pragma once
// Ends a finished drill and with it the program: text mode, usage count saved,
// closing tune, summary line.
[[noreturn]] void CloseDrill();
