#pragma once
// The speaker: a steady square-wave tone until switched off, and pauses.
void Sound(int tone_hz);
void NoSound();
void Delay(int pause_ms);  // keeps the window alive meanwhile
