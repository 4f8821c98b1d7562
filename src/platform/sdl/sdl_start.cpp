/*
 * Swaps the process's error descriptor around a call, so output from other threads is lost
 * meanwhile too.
 */
#include "platform/sdl/sdl_start.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/sdl/sdl_library.h"

void SetSdlHints() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

bool WithErrorStreamSilenced(bool (*step)()) {
  const int errorStream = dup(STDERR_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY);
  // Redirected only once a copy is saved to restore from; if anything fails, step still runs,
  // unsilenced.
  const bool silenced = errorStream >= 0 && nowhere >= 0 && dup2(nowhere, STDERR_FILENO) >= 0;
  const bool done = step();
  if (silenced) dup2(errorStream, STDERR_FILENO);
  if (errorStream >= 0) close(errorStream);
  if (nowhere >= 0) close(nowhere);
  return done;
}
