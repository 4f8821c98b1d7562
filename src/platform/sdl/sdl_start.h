#pragma once
// What the window and the speaker both do as they start their part of SDL.

// Sets SDL's hints before any part of SDL starts: no signal handlers of SDL's
// own (the real platform's start-up has them).
void SetSdlHints();

// Runs step with the error stream sent nowhere: the libraries behind SDL
// write their own complaints there when a display or a sound device is
// missing, which the program reports in its own words or not at all.
bool WithErrorStreamSilenced(bool (*step)());
