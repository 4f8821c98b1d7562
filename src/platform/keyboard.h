#pragma once
// The keyboard: keys come from the drill window while it is open, else from
// the terminal. Codes are the PC's: Enter 13, Backspace 8, and an extended key
// (arrows, function keys, Delete) gives 0 and then its scan code (left 75).
#include <cstdint>

bool KeyPressed();  // a key waits; takes nothing
uint8_t ReadKey();  // waits for a key; the end of input stops the program
// Sleeps until a key waits or timeout_ms have passed; true when a key waits.
// Keeps the window alive meanwhile.
bool WaitForKey(int timeout_ms);
