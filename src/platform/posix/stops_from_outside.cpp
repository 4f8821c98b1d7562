// The stops from outside. Ctrl+C, a kill and a closed terminal restore the
// terminal and end the program with 128 plus the signal's number. Within a
// held step (the drill's close, the dialogue's save) a stop is only noted,
// whichever thread the system hands it to, and acted on when the step is
// done; the file writers also hold these signals back while they run, so no
// file is left half-written. Ctrl+Z gives the terminal its own mode while the
// program is stopped, and going on puts the program's mode back only in the
// foreground.
#include "platform/posix/stops_from_outside.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "platform/console.h"
#include "platform/exit.h"
#include "platform/posix/stop_signals.h"

namespace {

// Lock-free atomics, so that a handler in any thread may use them.
std::atomic<int> stopsHeld{0};
std::atomic<int> heldStop{0};  // the first stop that came while held, 0 when none
// A pause within a held step waits on this pipe, which the handler writes to,
// so the pause ends at once when a stop comes.
int stopNotice[2] = {-1, -1};
TerminalAtStops terminalAtStops = {};

extern "C" void StopFromOutside(int signal_number) {
  if (stopsHeld.load()) {
    int none = 0;
    heldStop.compare_exchange_strong(none, signal_number);
    const int saved_errno = errno;
    if (stopNotice[1] >= 0) {
      [[maybe_unused]] const ssize_t ignored = write(stopNotice[1], "s", 1);
    }
    errno = saved_errno;
    return;
  }
  terminalAtStops.restore();
  _exit(ExitInterruptBase + signal_number);
}

int64_t MonotonicNow_ms() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void InstallHandler(int signal_number, void (*handler)(int), int flags);

extern "C" void SuspendOnCtrlZ(int) {
  const int saved_errno = errno;
  terminalAtStops.leaveForSuspend();
  // Stop for real: the default action, let through at once.
  signal(SIGTSTP, SIG_DFL);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  raise(SIGTSTP);
  // Going on again: the SIGCONT handler, right after this one, decides
  // whether the program's mode goes back on.
  InstallHandler(SIGTSTP, SuspendOnCtrlZ, SA_RESTART);
  errno = saved_errno;
}

// After any stop (Ctrl+Z, SIGSTOP, a background job's wait for the
// terminal) the shell may have put its own mode on the terminal.
extern "C" void GoOnAfterStop(int) {
  const int saved_errno = errno;
  terminalAtStops.resumeAfterGoingOn();
  errno = saved_errno;
}

void InstallHandler(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);  // one stop at a time
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

// A signal the program was started with ignored (as nohup does) stays ignored.
bool StartedIgnored(int signal_number) {
  struct sigaction current = {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void OpenMissingStandardDescriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {  // only when a lower one was taken meanwhile
      dup2(opened, fd);
      close(opened);
    }
  }
}

void StartStopsFromOutside(const TerminalAtStops& terminal) {
  terminalAtStops = terminal;
  if (pipe2(stopNotice, O_NONBLOCK | O_CLOEXEC) != 0) stopNotice[0] = stopNotice[1] = -1;
  // SA_RESTART: a stop noted within a held step does not break off the
  // step's writes to the files and the console.
  for (const int stop : StopSignals) {
    if (!StartedIgnored(stop)) InstallHandler(stop, StopFromOutside, SA_RESTART);
  }
  if (!StartedIgnored(SIGTSTP)) InstallHandler(SIGTSTP, SuspendOnCtrlZ, SA_RESTART);
  InstallHandler(SIGCONT, GoOnAfterStop, SA_RESTART);
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

void HoldStops() { stopsHeld.store(1); }

bool StopIsWaiting() { return heldStop.load() != 0; }

void ReleaseStops() {
  // The step's console line is out before a stop may end the program: the
  // console's output otherwise waits for the next wait for input.
  FlushConsole();
  stopsHeld.store(0);
  // A stop that comes from here on ends the program in its handler.
  const int stop = heldStop.exchange(0);
  if (stop != 0) ExitProgram(ExitInterruptBase + stop);
}

void PauseUnlessStopWaits(int pause_ms) {
  const int64_t end_ms = MonotonicNow_ms() + pause_ms;
  for (;;) {
    if (StopIsWaiting()) return;
    const int64_t left_ms = end_ms - MonotonicNow_ms();
    if (left_ms <= 0) return;
    if (stopNotice[0] < 0) {
      const struct timespec left = {static_cast<time_t>(left_ms / 1000), static_cast<long>(left_ms % 1000) * 1000000};
      nanosleep(&left, nullptr);
      continue;
    }
    struct pollfd notice = {stopNotice[0], POLLIN, 0};
    if (poll(&notice, 1, static_cast<int>(left_ms)) > 0) {
      char drained[16];
      while (read(stopNotice[0], drained, sizeof drained) > 0) {
      }
    }
  }
}
