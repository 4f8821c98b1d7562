// DEVELOPMENT SCAFFOLD, removed before the first release: definitions of the
// real backends still being built, so that talvek links meanwhile. Whoever
// builds a backend deletes its block here in the same change.
#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] static void NotBuiltYet(const char* what) {
  std::fprintf(stderr, "not built yet: %s\n", what);
  std::abort();
}

// --- terminal backend: term/, posix/ ---
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/data_files.h"
#include "platform/exit.h"
#include "platform/random.h"
#include "platform/term/terminal.h"
void ClearScreen() { NotBuiltYet("ClearScreen"); }
void TextColor(int) { NotBuiltYet("TextColor"); }
void Write(std::string_view) { NotBuiltYet("Write"); }
void WriteLine(std::string_view) { NotBuiltYet("WriteLine"); }
std::string ReadLine() { NotBuiltYet("ReadLine"); }
bool TerminalKeyPressed() { NotBuiltYet("TerminalKeyPressed"); }
uint8_t TerminalReadKey() { NotBuiltYet("TerminalReadKey"); }
bool TerminalWaitForKey(int) { NotBuiltYet("TerminalWaitForKey"); }
void RestoreTerminal() { NotBuiltYet("RestoreTerminal"); }
DateReading GetDate() { NotBuiltYet("GetDate"); }
TimeReading GetTime() { NotBuiltYet("GetTime"); }
void Randomize() { NotBuiltYet("Randomize"); }
int Random(int) { NotBuiltYet("Random"); }
void ExitProgram(int) { NotBuiltYet("ExitProgram"); }
std::string DataFilePath(std::string_view) { NotBuiltYet("DataFilePath"); }
// --- end terminal backend ---

// --- window backend: sdl/ ---
#include "platform/indexed_screen.h"
#include "platform/keyboard.h"
#include "platform/sdl/window.h"
#include "platform/sound.h"
bool KeyPressed() { NotBuiltYet("KeyPressed"); }
uint8_t ReadKey() { NotBuiltYet("ReadKey"); }
bool WaitForKey(int) { NotBuiltYet("WaitForKey"); }
bool WindowIsOpen() { NotBuiltYet("WindowIsOpen"); }
bool WindowKeyPressed() { NotBuiltYet("WindowKeyPressed"); }
uint8_t WindowReadKey() { NotBuiltYet("WindowReadKey"); }
bool WindowWaitForKey(int) { NotBuiltYet("WindowWaitForKey"); }
void ShutdownWindowAndSound() { NotBuiltYet("ShutdownWindowAndSound"); }
void Sound(int) { NotBuiltYet("Sound"); }
void NoSound() { NotBuiltYet("NoSound"); }
void Delay(int) { NotBuiltYet("Delay"); }
bool OpenGraphicsWindow(std::string&) { NotBuiltYet("OpenGraphicsWindow"); }
void CloseGraphicsWindow() { NotBuiltYet("CloseGraphicsWindow"); }
// --- end window backend ---
