// The terminal's modes and the shared input buffer. The program's own modes
// are set only while it waits for input, so the terminal is in its own state
// at every other moment, and a stop from outside has little to undo. The
// restore works from plain flags and a saved mode, so a signal handler may
// call it.
#include "platform/term/terminal_state.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/term/terminal.h"

namespace {

bool started = false;
bool inputIsTerminal = false;
bool outputIsTerminal = false;

struct termios ownMode;      // the terminal's mode as found at start-up
struct termios appliedMode;  // the mode the program set, while ownModeChanged
volatile sig_atomic_t ownModeChanged = 0;
volatile sig_atomic_t coloursChanged = 0;
volatile sig_atomic_t suspendedWithChange = 0;
InputMode currentMode = InputMode::Lines;

std::string pending;
bool inputEnded = false;

constexpr char ResetColours[] = "\x1b[0m";

void SetMode(const struct termios& mode) {
  appliedMode = mode;
  ownModeChanged = 1;  // before the change, so a stop in between restores
  while (tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0 && errno == EINTR) {
  }
}

void BackToOwnMode() {
  if (!ownModeChanged) return;
  while (tcsetattr(STDIN_FILENO, TCSANOW, &ownMode) != 0 && errno == EINTR) {
  }
  ownModeChanged = 0;
}

struct termios SingleKeyMode() {
  struct termios mode = ownMode;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  mode.c_lflag |= ISIG;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

// The terminal's own line input; a terminal that was found in a raw state
// gets the usual cooked settings for the line.
struct termios LineMode() {
  struct termios mode = ownMode;
  mode.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG;
  mode.c_iflag |= ICRNL;
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNCR | INLCR);
  return mode;
}

bool SameMode(const struct termios& a, const struct termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

void StartTerminal() {
  if (started) return;
  started = true;
  outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  inputIsTerminal = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &ownMode) == 0;
}

bool InputIsTerminal() {
  StartTerminal();
  return inputIsTerminal;
}

bool OutputIsTerminal() {
  StartTerminal();
  return outputIsTerminal;
}

void NoteColoursChanged() { coloursChanged = 1; }

InputModeScope::InputModeScope(InputMode mode) {
  currentMode = mode;
  if (!InputIsTerminal()) return;
  const struct termios wanted = mode == InputMode::SingleKeys ? SingleKeyMode() : LineMode();
  if (!SameMode(wanted, ownMode)) SetMode(wanted);
}

InputModeScope::~InputModeScope() {
  BackToOwnMode();
  currentMode = InputMode::Lines;
}

std::string& PendingInput() { return pending; }

bool InputHasEnded() { return inputEnded; }

bool FetchInput(int timeout_ms) {
  if (inputEnded) return false;
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&input, 1, timeout_ms);
  if (ready == 0 || (ready < 0 && errno == EINTR)) return false;
  if (ready < 0) {
    inputEnded = true;
    return false;
  }
  // Single keys from a terminal are taken one byte at a time, so nothing
  // typed for a later line is swallowed with them.
  char bytes[4096];
  const std::size_t wanted = InputIsTerminal() && currentMode == InputMode::SingleKeys ? 1 : sizeof bytes;
  const ssize_t got = read(STDIN_FILENO, bytes, wanted);
  if (got > 0) {
    pending.append(bytes, static_cast<std::size_t>(got));
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  inputEnded = true;  // the end of the input, or a terminal that went away (EIO)
  return false;
}

void RestoreTerminal() {
  BackToOwnMode();
  if (coloursChanged) {
    coloursChanged = 0;
    [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, ResetColours, sizeof ResetColours - 1);
  }
}

void LeaveTerminalModeForSuspend() {
  suspendedWithChange = ownModeChanged;
  BackToOwnMode();
}

void ReenterTerminalModeAfterSuspend() {
  if (!suspendedWithChange) return;
  suspendedWithChange = 0;
  ownModeChanged = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &appliedMode);
}
