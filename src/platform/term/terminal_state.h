#pragma once
// What the terminal backend's parts share: what standard input and output
// are, the terminal's own mode and the modes the program sets for a while,
// and the one input buffer that single keys and lines are both taken from.
#include <string>
#include <string_view>

#include "platform/shared/terminal_text.h"

// Notes whether standard input and output are terminals, which character set
// the locale gives the console's text, and whether the terminal takes escape
// sequences. Called once at start-up; harmless again.
void StartTerminal();

bool InputIsTerminal();
bool OutputIsTerminal();
// Standard output is a terminal that takes escape sequences (TERM is set and
// is not "dumb").
bool OutputTakesSequences();
TerminalCharset OutputCharset();

// The console has sent a colour; the restore resets it.
void NoteColoursChanged();

// How the terminal reads while a scope lives: single keys (no echo, no line
// editing, Ctrl+C still stops) or the terminal's own echoed, editable line.
// The mode is put on the terminal when the program waits for input, and only
// while the program is the terminal's foreground job: in the background the
// wait first waits to be brought back, and a stop from outside ends the
// program there at once. The terminal's own mode comes back when the scope
// ends.
enum class InputMode { SingleKeys, Lines };
struct InputModeScope {
  explicit InputModeScope(InputMode mode);
  ~InputModeScope();
  InputModeScope(const InputModeScope&) = delete;
  InputModeScope& operator=(const InputModeScope&) = delete;
};

// The bytes read from standard input and not yet taken.
std::string& PendingInput();

// Waits up to timeout_ms (-1: without limit) for input and appends what came
// to PendingInput. False when nothing came: the time ran out, a signal came
// in between, or the input has ended.
bool FetchInput(int timeout_ms);
bool InputHasEnded();
// As FetchInput, for a wait of the program: input that is there already is
// taken at once; only before waiting for more does the console's output go
// out. So a page reaches the terminal in one write when the program waits
// at its prompt, and pages whose Enter was typed ahead go out together.
bool AwaitInput(int timeout_ms);

// For a stop by Ctrl+Z: the terminal's own mode while the program is
// stopped; when it goes on (SIGCONT), the program's mode again if it is in
// the foreground. Both are safe in a signal handler.
void LeaveTerminalModeForSuspend();
void ResumeTerminalModeAfterContinue();

// For one write of the console's output: the terminal's conversion of each
// line end into CR LF taken off, so that the program writes the CR LF itself.
// Taken off only when the program is the foreground job of the terminal that
// is both its input and its output, that terminal converts LF to CR LF and
// does nothing else to the output, and the text holds a line end. The mode
// that was on goes back with PutOutputConversionBack.
// One write at a time takes the conversion off: the mode that was on is kept
// in the terminal's state meanwhile.
struct OutputConversionTaken {
  bool taken = false;
  bool programModeWasOn = false;
  int goingOnsBefore = 0;
};
OutputConversionTaken TakeOutputConversionOff(std::string_view text);
// False once the program has been stopped and gone on since the conversion
// was taken off: the going-on has put the right mode on again, with it.
bool OutputConversionStillOff(const OutputConversionTaken& taken);
void PutOutputConversionBack(const OutputConversionTaken& taken);
