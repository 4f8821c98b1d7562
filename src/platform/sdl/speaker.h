#pragma once
// The speaker's end, for the exit: the tones themselves come through sound.h.

// Lets the last tone change be heard, then closes the sound device; nothing
// when it is not open.
void CloseSpeaker();
