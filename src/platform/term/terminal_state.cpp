// The terminal's modes and the shared input buffer. The program's own modes
// are set only while it waits for input (or while the drill window is open),
// so the terminal is in its own state at every other moment, and a stop from
// outside has little to undo. Under a shell with job control the terminal
// belongs to the foreground job: its modes are touched only while the program
// is that job, never from the background. The restore works from plain flags
// and a saved mode, so a signal handler may call it.
#include "platform/term/terminal_state.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/console.h"
#include "platform/posix/stop_signals.h"
#include "platform/term/terminal.h"
#include "platform/term/terminal_environment.h"

namespace {

bool started = false;
bool inputIsTerminal = false;
bool outputIsTerminal = false;
bool outputIsInputTerminal = false;  // the same terminal, whose modes the program sets
bool outputTakesSequences = false;
// Read from the locale at the first text that is not plain ASCII: a drill
// writes none before its window opens, and the locale's files take time.
std::optional<TerminalCharset> outputCharset;

// The mode the program wants on the terminal now.
enum WantedMode : int { NoMode, SingleKeyInput, LineInput, QuietInput };

struct termios ownMode;  // the terminal's mode as the program took it over
// ownMode is the terminal's mode as the program last left it; false after a
// stop, when the shell may have changed it meanwhile.
volatile sig_atomic_t ownModeKnown = 0;
volatile sig_atomic_t wantedMode = NoMode;
volatile sig_atomic_t wantedModeOn = 0;    // the wanted mode is on the terminal
volatile sig_atomic_t ownModeChanged = 0;  // the terminal holds a mode the program set
volatile sig_atomic_t coloursChanged = 0;
volatile sig_atomic_t goingOns = 0;  // how many times the program went on after a stop
// The mode that was on when a write took the output's conversion off.
struct termios modeBeforeConversion;
// Bytes of whole lines that the terminal's line input was found to hold and
// the program has not read yet: while some are left, the next line is there
// and is read without a look first. Any change of the terminal's mode, a
// discard and a stop forget them.
volatile sig_atomic_t wholeLineBytesAhead = 0;

std::string pending;
bool inputEnded = false;

constexpr char ResetColours[] = "\x1b[0m";

// The stops, the suspends and the going-on after a suspend, held while the
// mode state changes, so that it changes in one piece.
sigset_t StopsAndSuspends() { return StopSignalSet(WithSuspends::Yes); }

// No job control on this terminal (it is not the controlling one), or the
// program is its foreground job.
bool InForeground() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground < 0 || foreground == getpgrp();
}

bool SignalIgnoredOrHeld(int signal_number) {
  struct sigaction current = {};
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal_number) == 1 ||
         (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN);
}

// Waits until the program is the terminal's foreground job. A background job
// that asks for the terminal is stopped by the system (SIGTTOU) until the
// shell brings it back, and the request then changes nothing. While it is
// stopped so, the stops from outside come in (the signal mask of the wait,
// stopsLetIn): a kill of the stopped job (SIGTERM, then SIGCONT) ends it at
// once. False when the program cannot wait so: SIGTTOU ignored or held (the
// request would take the terminal), or no shell is left to bring it back (an
// orphaned job).
bool WaitUntilForeground(const sigset_t& stopsLetIn) {
  while (!InForeground()) {
    if (SignalIgnoredOrHeld(SIGTTOU)) return false;
    sigset_t held;
    sigprocmask(SIG_SETMASK, &stopsLetIn, &held);
    const int asked = tcsetpgrp(STDIN_FILENO, getpgrp());
    const int asked_errno = errno;
    sigprocmask(SIG_SETMASK, &held, nullptr);
    if (asked != 0 && asked_errno != EINTR) return false;
  }
  return true;
}

void SetMode(const struct termios& mode) {
  wholeLineBytesAhead = 0;
  ownModeChanged = 1;  // before the change, so a stop in between restores
  while (tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0 && errno == EINTR) {
  }
}

void BackToOwnMode() {
  if (!ownModeChanged || !InForeground()) return;
  wholeLineBytesAhead = 0;
  while (tcsetattr(STDIN_FILENO, TCSANOW, &ownMode) != 0 && errno == EINTR) {
  }
  ownModeChanged = 0;
}

// What was typed and not yet read is thrown away.
void DiscardTypedInput() {
  wholeLineBytesAhead = 0;
  if (inputIsTerminal && InForeground()) tcflush(STDIN_FILENO, TCIFLUSH);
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

// The terminal's own mode without echo: what is typed stays unseen.
struct termios QuietMode() {
  struct termios mode = ownMode;
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  mode.c_lflag |= ISIG;
  return mode;
}

bool SameMode(const struct termios& a, const struct termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct termios WantedTermios() {
  return wantedMode == SingleKeyInput ? SingleKeyMode() : wantedMode == LineInput ? LineMode() : QuietMode();
}

// The wanted mode is the terminal's own mode, known and still on it (a line
// read from a terminal in its usual cooked mode): nothing to put on.
bool OwnModeServes() { return ownModeKnown && !ownModeChanged && SameMode(WantedTermios(), ownMode); }

// Puts the wanted mode on the terminal; the program is in the foreground.
// The terminal's own mode is read again first when others may have changed
// it, unless the program's mode is still on it. Safe in a signal handler.
void PutWantedModeOn() {
  if (wantedMode == NoMode || !inputIsTerminal) return;
  if (!ownModeChanged && !ownModeKnown) {
    struct termios now;
    if (tcgetattr(STDIN_FILENO, &now) == 0) ownMode = now;
    ownModeKnown = 1;
  }
  const struct termios wanted = WantedTermios();
  if (SameMode(wanted, ownMode))
    BackToOwnMode();
  else
    SetMode(wanted);
  wantedModeOn = 1;
}

// The mode goes on at the next wait for input (or at once, for the drill's
// quiet mode). A signal handler that comes in between sees either mode whole.
void Want(WantedMode mode) {
  wantedModeOn = 0;
  wantedMode = mode;
}

void WantNoMode() {
  wantedMode = NoMode;
  wantedModeOn = 0;
  BackToOwnMode();
}

// The console's text follows the character set of the locale.
TerminalCharset LocaleCharset() { return LocaleIsUtf8() ? TerminalCharset::Utf8 : TerminalCharset::Ascii; }

}  // namespace

void StartTerminal() {
  if (started) return;
  started = true;
  outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  outputTakesSequences = outputIsTerminal && TermTakesSequences();
  inputIsTerminal = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &ownMode) == 0;
  // Started in the background, the program may find the shell's own editing
  // mode on the terminal: its own mode is read once it is in the foreground.
  ownModeKnown = inputIsTerminal && InForeground();
  struct stat input = {}, output = {};
  outputIsInputTerminal = inputIsTerminal && outputIsTerminal && fstat(STDIN_FILENO, &input) == 0 &&
                          fstat(STDOUT_FILENO, &output) == 0 && input.st_rdev == output.st_rdev;
}

bool InputIsTerminal() {
  StartTerminal();
  return inputIsTerminal;
}

bool OutputIsTerminal() {
  StartTerminal();
  return outputIsTerminal;
}

bool OutputTakesSequences() {
  StartTerminal();
  return outputTakesSequences;
}

TerminalCharset OutputCharset() {
  StartTerminal();
  if (!outputCharset) outputCharset = LocaleCharset();
  return *outputCharset;
}

void NoteColoursChanged() { coloursChanged = 1; }

InputModeScope::InputModeScope(InputMode mode) {
  StartTerminal();
  Want(mode == InputMode::SingleKeys ? SingleKeyInput : LineInput);
}

InputModeScope::~InputModeScope() { WantNoMode(); }

std::string& PendingInput() { return pending; }

bool InputHasEnded() { return inputEnded; }

namespace {

// The line mode is on the terminal: it reads whole lines, one a read.
bool ReadingWholeLines() { return inputIsTerminal && wantedMode == LineInput && wantedModeOn; }

// A read of whole lines took its bytes from those counted ahead.
void CountLineRead(ssize_t got) {
  wholeLineBytesAhead = got > 0 && got < wholeLineBytesAhead ? wholeLineBytesAhead - static_cast<int>(got) : 0;
}

// Takes what a read brings into PendingInput; false when nothing came.
bool TakeRead(ssize_t got, const char* bytes) {
  if (got > 0) {
    pending.append(bytes, static_cast<std::size_t>(got));
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  inputEnded = true;  // the end of the input, or a terminal that went away (EIO)
  return false;
}

}  // namespace

bool FetchInput(int timeout_ms) {
  if (inputEnded) return false;
  char bytes[4096];
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  struct timespec timeout = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  struct timespec* const limit = timeout_ms < 0 ? nullptr : &timeout;
  int ready;
  // A line read in the terminal's own cooked mode needs nothing put on.
  if (inputIsTerminal && wantedMode != NoMode && !wantedModeOn && OwnModeServes()) wantedModeOn = 1;
  // A line known to be there already is read at once: with Enter typed
  // ahead, a page costs its read alone.
  if (ReadingWholeLines() && wholeLineBytesAhead > 0) {
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    CountLineRead(got);
    return TakeRead(got, bytes);
  }
  if (inputIsTerminal && wantedMode != NoMode && !wantedModeOn) {
    // Once the program is in the foreground, a stop, a suspend or a going-on
    // is taken only inside the wait, so the mode put on here is still on
    // when the wait begins. (While it waits to be brought back, they come in.)
    const SignalsHeldBack held(StopsAndSuspends());
    if (WaitUntilForeground(held.previous)) PutWantedModeOn();
    ready = ppoll(&input, 1, limit, &held.previous);
  } else {
    // The mode is on already; a suspend in the moment before the wait puts
    // it on again itself when the program goes on in the foreground.
    ready = ppoll(&input, 1, limit, nullptr);
  }
  if (ready == 0 || (ready < 0 && errno == EINTR)) return false;
  if (ready < 0) {
    inputEnded = true;
    return false;
  }
  // The terminal counts the bytes of the whole lines it holds; the lines
  // after this one are then read without a look first.
  int waiting = 0;
  if (ReadingWholeLines() && ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0) wholeLineBytesAhead = waiting;
  // Single keys from a terminal are taken one byte at a time, so nothing
  // typed for a later line is swallowed with them.
  const std::size_t wanted = inputIsTerminal && wantedMode == SingleKeyInput ? 1 : sizeof bytes;
  const ssize_t got = read(STDIN_FILENO, bytes, wanted);
  if (ReadingWholeLines()) CountLineRead(got);
  return TakeRead(got, bytes);
}

bool AwaitInput(int timeout_ms) {
  if (FetchInput(0)) return true;
  FlushConsole();
  return timeout_ms != 0 && FetchInput(timeout_ms);
}

void StartIgnoringTerminalKeys() {
  FlushConsole();  // what the console wrote shows before the window takes over
  if (!InputIsTerminal()) return;
  Want(QuietInput);
  const SignalsHeldBack held(StopsAndSuspends());
  if (InForeground()) PutWantedModeOn();
}

void StopIgnoringTerminalKeys() {
  if (!InputIsTerminal()) return;
  WantNoMode();
  DiscardTypedInput();
}

void RestoreTerminal() {
  BackToOwnMode();
  DiscardTypedInput();
  if (coloursChanged) {
    coloursChanged = 0;
    [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, ResetColours, sizeof ResetColours - 1);
  }
}

void LeaveTerminalModeForSuspend() {
  wholeLineBytesAhead = 0;  // the shell may read them meanwhile
  wantedModeOn = 0;
  BackToOwnMode();
}

void ResumeTerminalModeAfterContinue() {
  wholeLineBytesAhead = 0;
  wantedModeOn = 0;
  ownModeKnown = 0;
  goingOns = goingOns + 1;
  if (!InForeground()) return;
  if (wantedMode != NoMode)
    PutWantedModeOn();
  else
    BackToOwnMode();  // a stop that Ctrl+Z did not make found a write's mode on
}

OutputConversionTaken TakeOutputConversionOff(std::string_view text) {
  OutputConversionTaken taken;
  if (!outputIsInputTerminal || text.find('\n') == std::string_view::npos) return taken;
  const SignalsHeldBack held(StopsAndSuspends());
  // Only the foreground job may change the mode: from the background the
  // change would stop the program (SIGTTOU).
  if (tcgetpgrp(STDIN_FILENO) != getpgrp()) return taken;
  struct termios now;
  // The conversion the program makes itself is LF to CR LF, and only it.
  if (tcgetattr(STDIN_FILENO, &now) != 0 || now.c_oflag != (OPOST | ONLCR)) return taken;
  modeBeforeConversion = now;
  taken.programModeWasOn = ownModeChanged;
  taken.goingOnsBefore = static_cast<int>(goingOns);
  if (!ownModeChanged) {  // the mode now on is the terminal's own
    ownMode = now;
    ownModeKnown = 1;
  }
  struct termios unconverted = now;
  unconverted.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Noted before the change, so a stop in between restores the own mode.
  // Only the output changes: the whole lines counted ahead stay counted.
  ownModeChanged = 1;
  while (tcsetattr(STDIN_FILENO, TCSANOW, &unconverted) != 0) {
    if (errno == EINTR) continue;
    ownModeChanged = taken.programModeWasOn;
    return taken;
  }
  taken.taken = true;
  return taken;
}

bool OutputConversionStillOff(const OutputConversionTaken& taken) { return goingOns == taken.goingOnsBefore; }

void PutOutputConversionBack(const OutputConversionTaken& taken) {
  if (!taken.taken) return;
  const SignalsHeldBack held(StopsAndSuspends());
  if (!OutputConversionStillOff(taken)) return;
  while (tcsetattr(STDIN_FILENO, TCSANOW, &modeBeforeConversion) != 0 && errno == EINTR) {
  }
  ownModeChanged = taken.programModeWasOn;
}
