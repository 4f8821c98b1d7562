#pragma once
// The speaker on Windows, its upkeep and its end: the tones themselves come
// through sound.h.
//
// An open wave-out device has its thread make a block every 10 ms even in
// silence, so the speaker closes it after a second of silence and opens it
// again at the next tone. The program's code is single-threaded: the close
// is done from the drill window's waits, which wake when the speaker wants
// serving.

// How long the main thread may wait before the speaker wants serving, in ms
// (0: now); -1 when it wants nothing (its device closed, or a tone sounding).
int SpeakerWantsServingIn_ms();
// Closes the sound device once it has been silent long enough and that
// silence has been played out; nothing otherwise.
void ServeSpeaker();

// Lets the last tone change be heard, then closes the sound device; nothing
// when it is not open.
void CloseSpeaker();
