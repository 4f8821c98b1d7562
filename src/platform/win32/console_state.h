#pragma once
// What the console backend's parts share: what standard input and output
// are (a console, or a pipe, a file or a device taken as plain bytes), the
// console's own modes and colours as the program found them, and the bytes
// read from an input that is not a console.
#include <string>
#include <string_view>

// Notes what standard input and output are and the console's modes and
// colours. Called once at start-up; harmless again.
void StartConsole();

bool InputIsConsole();
bool OutputIsConsole();

// The colour attribute the console had at start: its background stays.
unsigned short StartingAttributes();
// The console has been given a colour; the restore puts the starting one back.
void NoteColoursChanged();

// The console's line mode (echoed and editable) or its single keys (no echo,
// Ctrl+C still a stop), put on the console while the scope lives and the
// console's own mode back after it.
enum class InputMode { SingleKeys, Lines };
struct InputModeScope {
  explicit InputModeScope(InputMode mode);
  ~InputModeScope();
  InputModeScope(const InputModeScope&) = delete;
  InputModeScope& operator=(const InputModeScope&) = delete;
};

// The bytes read from standard input and not yet taken: a console's line in
// UTF-8, or what a pipe or file held.
std::string& PendingInput();
bool InputHasEnded();
void NoteInputEnded();

// For an input that is not a console: waits up to timeout_ms (-1: without
// limit) for bytes and appends them to PendingInput. False when none came.
bool FetchBytes(int timeout_ms);
// For a console: reads one line of its line input into PendingInput, with a
// line end. Ctrl+Z at the start of the line is the end of the input.
void FetchConsoleLine();

// The console as it was found: its mode, its colours; keys typed and not read
// are thrown away, so none reaches the command prompt. Safe to call twice,
// and from the thread that the stops come in on.
void RestoreConsole();
// Keys typed and not read are thrown away.
void DiscardTypedKeys();
