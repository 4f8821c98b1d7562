// The stops from outside. Ctrl+C, a kill and a closed terminal restore the
// terminal and end the program with 128 plus the signal's number; the file
// writers hold these signals back while they run, so no file is left
// half-written. Ctrl+Z gives the terminal its own mode while the program is
// stopped. A write beyond a file-size limit or into a closed pipe fails as a
// write instead of killing the program.
#include "platform/posix/platform_start.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/exit.h"
#include "platform/term/terminal.h"
#include "platform/term/terminal_state.h"

namespace {

extern "C" void StopFromOutside(int signal_number) {
  RestoreTerminal();
  _exit(ExitInterruptBase + signal_number);
}

void InstallHandler(int signal_number, void (*handler)(int), int flags);

extern "C" void SuspendOnCtrlZ(int) {
  const int saved_errno = errno;
  LeaveTerminalModeForSuspend();
  // Stop for real: the default action, let through at once.
  signal(SIGTSTP, SIG_DFL);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  raise(SIGTSTP);
  // Going on again after SIGCONT.
  InstallHandler(SIGTSTP, SuspendOnCtrlZ, SA_RESTART);
  ReenterTerminalModeAfterSuspend();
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

void StartPlatform() {
  StartTerminal();
  for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    if (!StartedIgnored(stop)) InstallHandler(stop, StopFromOutside, 0);
  }
  if (!StartedIgnored(SIGTSTP)) InstallHandler(SIGTSTP, SuspendOnCtrlZ, SA_RESTART);
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}
