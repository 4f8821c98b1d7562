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
