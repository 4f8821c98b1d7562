// The stops from outside on Windows, as the console's handler takes them in
// a thread of its own: at once, or after a file's write under way, or within
// a held step noted and taken at its end; a closed console kept waiting for
// the step's writes. Each case runs in a child process, whose exit code and
// the mark it wrote show what happened and in which order. The program ends
// through the platform's own exit.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/exit.h"
#include "platform/win32/console_stops.h"
#include "platform/win32/stops.h"
#include "platform/win32/write_gate.h"

namespace {

using console_stops_detail::Close;
using console_stops_detail::CtrlBreak;
using console_stops_detail::CtrlC;

// How long a case gives a stop that ought to wait to end the program wrongly
// first: a mark written after it shows that the stop waited.
constexpr DWORD TimeForAWrongEnd_ms = 300;

// The same path in the test and in its child: the test's process number is
// handed down in the environment.
std::string MarkPath(const char* name) {
  char owner[32] = "";
  if (GetEnvironmentVariableA("TALVEK_STOPS_TEST_OWNER", owner, sizeof owner) == 0) {
    std::snprintf(owner, sizeof owner, "%lu", GetCurrentProcessId());
    SetEnvironmentVariableA("TALVEK_STOPS_TEST_OWNER", owner);
  }
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  return std::string(folder) + "talvek-stops-" + name + "-" + owner;
}

// In the child: the mark, written as a held step's or a write's own work.
void WriteMark(const std::string& path) {
  if (FILE* mark = std::fopen(path.c_str(), "wb")) {
    std::fputs("written", mark);
    std::fclose(mark);
  }
}

bool MarkWritten(const std::string& path) {
  FILE* mark = std::fopen(path.c_str(), "rb");
  if (!mark) return false;
  std::fclose(mark);
  std::remove(path.c_str());
  return true;
}

DWORD WINAPI TakeEvent(void* event) {
  TakeStopFromOutside(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event)));
  return 0;
}

// The event handed to the handler in a thread of its own, as the system does.
HANDLE StopInAnotherThread(uint32_t event) {
  return CreateThread(nullptr, 0, TakeEvent, reinterpret_cast<void*>(static_cast<uintptr_t>(event)), 0, nullptr);
}

class WindowsStops : public testing::Test {
 protected:
  void SetUp() override { StartStops(); }
};

TEST_F(WindowsStops, AnEventThatIsNoStopIsLeftToTheSystem) { EXPECT_FALSE(TakeStopFromOutside(3)); }

TEST_F(WindowsStops, AStopOutsideAHeldStepEndsTheProgramAtOnce) {
  EXPECT_EXIT(
      {
        TakeStopFromOutside(CtrlBreak);
        std::exit(0);
      },
      testing::ExitedWithCode(131), "");
}

TEST_F(WindowsStops, AStopWithinAHeldStepIsTakenAtItsEnd) {
  const std::string mark = MarkPath("held");
  EXPECT_EXIT(
      {
        HoldStops();
        if (!TakeStopFromOutside(CtrlC) || !StopIsWaiting()) std::exit(1);
        PauseUnlessStopWaits(INT_MAX);  // ends at once: a stop waits
        WriteMark(mark);
        ReleaseStops();
        std::exit(0);
      },
      testing::ExitedWithCode(130), "");
  EXPECT_TRUE(MarkWritten(mark)) << "the held step went on to its end";
}

TEST_F(WindowsStops, ReleasingAStepWithNoStopGoesOn) {
  HoldStops();
  ReleaseStops();
  EXPECT_FALSE(StopIsWaiting());
}

TEST_F(WindowsStops, AStopWaitsForAWriteUnderWay) {
  const std::string mark = MarkPath("write");
  EXPECT_EXIT(
      {
        {
          const WriteUnderWay write;
          const HANDLE stop = StopInAnotherThread(CtrlC);
          WaitForSingleObject(stop, TimeForAWrongEnd_ms);
          WriteMark(mark);
        }
        Sleep(INFINITE);  // the stop ends the program once the write is done
      },
      testing::ExitedWithCode(130), "");
  EXPECT_TRUE(MarkWritten(mark)) << "the write was done before the stop ended the program";
}

TEST_F(WindowsStops, AClosedConsoleWaitsForTheHeldStepsEnd) {
  const std::string mark = MarkPath("close");
  EXPECT_EXIT(
      {
        HoldStops();
        const HANDLE stop = StopInAnotherThread(Close);
        while (!StopIsWaiting()) Sleep(1);
        // The system would end the program as soon as the handler returned.
        WaitForSingleObject(stop, TimeForAWrongEnd_ms);
        WriteMark(mark);
        ReleaseStops();
        std::exit(0);
      },
      testing::ExitedWithCode(129), "");
  EXPECT_TRUE(MarkWritten(mark)) << "the held step's write was done before the program ended";
}

}  // namespace
