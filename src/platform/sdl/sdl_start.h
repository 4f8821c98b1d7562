#pragma once
// What the window and the speaker of the SDL backend need of each other.

// Sets SDL's hints before any part of SDL starts: no signal handlers of SDL's
// own (the terminal backend has them).
void SetSdlHints();

// Runs step with the error stream sent nowhere: the libraries behind SDL
// write their own complaints there when a display or a sound device is
// missing, which the program reports in its own words or not at all.
bool WithErrorStreamSilenced(bool (*step)());

// Keeps the open window alive for up to wait_ms: sleeps until an event comes,
// handles every waiting event, presents the screen when it changed. With
// stopAtKey it returns as soon as a key is queued.
void ServeWindowFor(int wait_ms, bool stopAtKey);

// Lets the last tone change be heard, then closes the sound device.
void CloseSpeaker();
