#pragma once
// How a drill window is served while the drill waits on it: its picture goes
// out, the system's events for it are taken in, and the keys they give are
// read in the order they came. The same for the window on Linux and on
// Windows; each hands in its own ways of presenting, of taking in what came
// and of sleeping until something comes:
//
//   bool Open();                 the window is still there
//   std::deque<uint8_t>& Keys(); PC codes not yet read
//   void Present();              what was drawn goes out
//   void HandleWaiting();        the events that came meanwhile, all of them
//   void WaitAndHandle(int ms);  sleeps until an event comes, up to ms, then
//                                handles all that came
//   void WaitForNext();          sleeps until an event comes, with no limit
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>

namespace window_serving {

using SteadyClock = std::chrono::steady_clock;

// Whole milliseconds from now until that moment, rounded up; 0 once it has come.
inline int MillisecondsUntil(SteadyClock::time_point moment) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(moment - SteadyClock::now()).count();
  return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// Serves the window for wait_ms, or until a key comes when stopAtKey. The
// wait is counted from the call: a picture that is slow to go out (a busy
// display) is part of it, so a tone held by it is as long as asked.
template <class Window>
void ServeFor(Window& window, int wait_ms, bool stopAtKey) {
  if (!window.Open()) return;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(wait_ms);
  window.HandleWaiting();
  window.Present();
  while (window.Open() && !(stopAtKey && !window.Keys().empty())) {
    const int left_ms = MillisecondsUntil(deadline);
    if (left_ms == 0) break;
    window.WaitAndHandle(left_ms);
    window.Present();
  }
}

// Whether a key waits. What was drawn goes out first, before the events that
// came meanwhile are taken in (some of them ask the display for more): the
// first picture shows sooner. An event that asks for the whole picture again
// is served by the next present.
template <class Window>
bool KeyPressed(Window& window) {
  if (!window.Open()) return false;
  window.Present();
  window.HandleWaiting();
  return !window.Keys().empty();
}

// The next key, waited for; 0 when the window is gone.
template <class Window>
uint8_t ReadKey(Window& window) {
  while (window.Open() && window.Keys().empty()) {
    window.Present();
    window.WaitForNext();
  }
  std::deque<uint8_t>& keys = window.Keys();
  if (keys.empty()) return 0;
  const uint8_t code = keys.front();
  keys.pop_front();
  return code;
}

// Whether a key came within timeout_ms.
template <class Window>
bool WaitForKey(Window& window, int timeout_ms) {
  ServeFor(window, timeout_ms, true);
  return !window.Keys().empty();
}

}  // namespace window_serving
