// The stops from outside. The console's handler runs in a thread of its own,
// beside the program's: a gate between the two makes each stop either end
// the program before a held step begins, or wait for it to end; a write to
// the files under way it waits for in any case. Within a held step a stop is
// only noted, and a pause ends at once while one waits; ReleaseStops then
// ends the program with its code. When the console window is closed, the
// system ends the program soon after the handler returns: the handler keeps
// it waiting for the held step's end, a few seconds at most, since the system
// ends the program then anyway.
#include "platform/win32/stops.h"

#include <windows.h>

#include <atomic>

#include "platform/console.h"
#include "platform/exit.h"
#include "platform/win32/console_state.h"
#include "platform/win32/console_stops.h"
#include "platform/win32/write_gate.h"

namespace {

// Under the system's own limit for a closing console (5 s).
constexpr DWORD CloseWait_ms = 4000;

// Taken by a stop that ends the program and by the start and end of a held
// step.
SRWLOCK gate = SRWLOCK_INIT;
bool stopsHeld = false;        // within a held step; under the gate
std::atomic<int> heldStop{0};  // the first stop that came while held, 0 when none
HANDLE stopNotice = nullptr;   // set when a stop comes within a held step
HANDLE stepEnded = nullptr;    // set when a held step ends

// Ends the program once a write under way is done; the gate is held, so no
// step begins, and the writes are barred, so none begins either.
[[noreturn]] void EndAtStop(int stop) {
  BarWritesForGood();
  RestoreConsole();
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(ExitInterruptBase + stop));
  ExitProcess(static_cast<UINT>(ExitInterruptBase + stop));
}

BOOL WINAPI StopFromOutside(DWORD event) { return TakeStopFromOutside(event) ? TRUE : FALSE; }

}  // namespace

bool TakeStopFromOutside(uint32_t event) {
  const int stop = StopOfControlEvent(event);
  if (stop == 0) return false;
  AcquireSRWLockExclusive(&gate);
  if (!stopsHeld) EndAtStop(stop);
  int none = 0;
  heldStop.compare_exchange_strong(none, stop);
  ResetEvent(stepEnded);
  ReleaseSRWLockExclusive(&gate);
  if (stopNotice) SetEvent(stopNotice);
  if (!SystemEndsProgramAfter(event)) return true;
  // The step's end ends the program; should it take too long, the stop does.
  if (stepEnded) WaitForSingleObject(stepEnded, CloseWait_ms);
  AcquireSRWLockExclusive(&gate);
  EndAtStop(stop);
}

void StartStops() {
  stopNotice = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  stepEnded = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  SetConsoleCtrlHandler(StopFromOutside, TRUE);
}

void HoldStops() {
  AcquireSRWLockExclusive(&gate);
  stopsHeld = true;
  ReleaseSRWLockExclusive(&gate);
}

bool StopIsWaiting() { return heldStop.load() != 0; }

void ReleaseStops() {
  // The step's console line is out before a stop may end the program.
  FlushConsole();
  AcquireSRWLockExclusive(&gate);
  stopsHeld = false;
  const int stop = heldStop.exchange(0);
  ReleaseSRWLockExclusive(&gate);
  if (stop != 0) ExitProgram(ExitInterruptBase + stop);
  if (stepEnded) SetEvent(stepEnded);
}

void PauseUnlessStopWaits(int pause_ms) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(pause_ms > 0 ? pause_ms : 0);
  for (;;) {
    if (StopIsWaiting()) return;
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    const auto left = static_cast<DWORD>(end - now);
    if (stopNotice)
      WaitForSingleObject(stopNotice, left);
    else
      Sleep(left);
  }
}
