#pragma once
// The sound calls of Windows' multimedia library (winmm.dll), loaded when
// the speaker first opens its device: a drill without sound, and every text
// command, never loads the library, and its loading is not part of the
// program's start (about 10 ms under Wine).
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

struct WaveOutCalls {
  decltype(&waveOutOpen) open = nullptr;
  decltype(&waveOutPrepareHeader) prepareHeader = nullptr;
  decltype(&waveOutUnprepareHeader) unprepareHeader = nullptr;
  decltype(&waveOutWrite) write = nullptr;
  decltype(&waveOutReset) reset = nullptr;
  decltype(&waveOutClose) close = nullptr;
  decltype(&timeBeginPeriod) beginPeriod = nullptr;
  decltype(&timeEndPeriod) endPeriod = nullptr;
};

// The calls, the library loaded at the first call and kept; nullptr when the
// system has no such library or lacks one of them (then there is no sound).
const WaveOutCalls* LoadWaveOut();
