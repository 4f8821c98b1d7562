#pragma once
// The speaker: a steady square-wave tone until switched off, and pauses.
void Sound(int tone_hz);
void NoSound();
void Delay(int pause_ms);  // keeps the window alive meanwhile
// Gets the speaker ready for a tone that may be asked for soon (an answer is
// being typed), so that it sounds at once; when none comes, the speaker rests
// again after the same silence as after a tone.
void ReadySpeaker();
