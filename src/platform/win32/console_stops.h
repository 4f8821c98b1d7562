#pragma once
// Which stop a console's control event is: the number of the Linux signal it
// stands for, so that the exit codes are the same on both systems. Ctrl+C is
// the interrupt (2, exit 130), Ctrl+Break the keyboard's other stop, the quit
// (3, exit 131), the console window closed the hang-up of a closed terminal
// (1, exit 129), and the session's end (logoff, shutdown) the system's kill
// (15, exit 143). 0 for an event that is no stop.
#include <cstdint>

namespace console_stops_detail {
// The console's control events, by their values.
inline constexpr uint32_t CtrlC = 0, CtrlBreak = 1, Close = 2, Logoff = 5, Shutdown = 6;
}  // namespace console_stops_detail

constexpr int StopOfControlEvent(uint32_t event) {
  using namespace console_stops_detail;
  switch (event) {
    case CtrlC:
      return 2;
    case CtrlBreak:
      return 3;
    case Close:
      return 1;
    case Logoff:
    case Shutdown:
      return 15;
    default:
      return 0;
  }
}

// The events after which the system ends the program as soon as the handler
// returns, and within a few seconds in any case.
constexpr bool SystemEndsProgramAfter(uint32_t event) {
  using namespace console_stops_detail;
  return event == Close || event == Logoff || event == Shutdown;
}
