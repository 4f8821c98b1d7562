#pragma once
// The program's state in one list: every program-wide record (each defined
// by the unit that owns it) and the file services' last result.

// Puts each of them back as it is when the program starts, for a run that is
// not the first in its process: the tests run the program many times.
void ResetProgramState();
