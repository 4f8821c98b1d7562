// Pauses: the drill window is kept alive while it is open; without it, a
// stop from outside that waits for a held step to be done ends the pause.
#include "platform/sound.h"
#include "platform/win32/stops.h"
#include "platform/win32/window.h"

void Delay(int pause_ms) {
  if (pause_ms <= 0) return;
  if (!WindowIsOpen()) {
    // The closing tune's notes: a stop that waits for the close to be done
    // cuts them short.
    PauseUnlessStopWaits(pause_ms);
    return;
  }
  // Keys pressed meanwhile stay queued; the drill decides what becomes of them.
  ServeWindowFor(pause_ms, false);
}
