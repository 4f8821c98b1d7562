/*
 * Looks up winmm.dll's functions by name at run time and hands out one shared table of them, all
 * or nothing. The first call does the work and its outcome is remembered, so a failure is not
 * retried.
 */
#include "platform/win32/wave_out.h"

namespace {

template <typename Call>
bool Find(HMODULE library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return call != nullptr;
}

WaveOutCalls loaded;
bool tried = false;
bool found = false;

}  // namespace

const WaveOutCalls* LoadWaveOut() {
  if (!tried) {
    tried = true;
    // From the system's folder only, never from the current directory.
    const HMODULE library = LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // The chain stops at the first name missing and may leave loaded partly filled, so found
    // decides, not the pointers.
    found = library && Find(library, "waveOutOpen", loaded.open) &&
            Find(library, "waveOutPrepareHeader", loaded.prepareHeader) &&
            Find(library, "waveOutUnprepareHeader", loaded.unprepareHeader) &&
            Find(library, "waveOutWrite", loaded.write) && Find(library, "waveOutReset", loaded.reset) &&
            Find(library, "waveOutClose", loaded.close) && Find(library, "timeBeginPeriod", loaded.beginPeriod) &&
            Find(library, "timeEndPeriod", loaded.endPeriod);
  }
  return found ? &loaded : nullptr;
}
