/*
 * Forwards start-up steps to SDL and the Linux layer.
 */
#include "platform/sdl/sdl_start.h"

#include "platform/linux/linux_system.h"
#include "platform/sdl/sdl_library.h"

// LoadSdlLibrary must succeed first: until then SDL_SetHint is a null pointer.
void SetSdlHints() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

bool WithErrorStreamSilenced(bool (*step)()) { return RunWithErrorStreamSilenced(step); }
