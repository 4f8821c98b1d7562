#pragma once
// The signals that stop the program from outside, in one list, and the one
// guard that holds signals back for a scope: the file writers, the start-up's
// handlers, the terminal's changes of mode and the benchmark all take them
// from here.
#include <signal.h>

// Ctrl+C, a kill, a closed terminal, Ctrl+\.
inline constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The stop signals; with the suspends, also Ctrl+Z and the going-on after
// any stop.
enum class WithSuspends : bool { No, Yes };
inline sigset_t StopSignalSet(WithSuspends suspends = WithSuspends::No) {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal_number : StopSignals) sigaddset(&signals, signal_number);
  if (suspends == WithSuspends::Yes) {
    sigaddset(&signals, SIGTSTP);
    sigaddset(&signals, SIGCONT);
  }
  return signals;
}

// Holds back the signals of the set for its lifetime; one that arrives
// meanwhile is delivered when the previous mask comes back.
struct SignalsHeldBack {
  sigset_t previous;
  explicit SignalsHeldBack(const sigset_t& signals) { sigprocmask(SIG_BLOCK, &signals, &previous); }
  ~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;
};
