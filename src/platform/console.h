#pragma once
// The text console: a scrolling teletype with the PC's 16 text colours.
#include <string>
#include <string_view>

void ClearScreen();          // blank screen, cursor top-left
void TextColor(int colour);  // 0..15; 14 yellow, 7 light grey
void Write(std::string_view text);
void WriteLine(std::string_view text = {});  // text, then a line end
// One line of the console's own echoed, editable line input, without its line
// end. The end of keyboard input stops the program (see exit.h).
std::string ReadLine();
// Writes out what the console holds: when the program waits for input, ends,
// opens its window or ends a held step.
void FlushConsole();
