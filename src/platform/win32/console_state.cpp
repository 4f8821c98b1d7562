// The standard handles and the console's modes. On a console the program
// writes UTF-16 (so its text shows whatever the console's code page) and
// reads keys as console input events; on a pipe, a file or a device it writes
// and reads plain bytes, as the program does on Linux. The console's own mode
// is changed only while the program waits for input.
#include "platform/win32/console_state.h"

#include <windows.h>

#include <atomic>

namespace {

bool started = false;
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
bool inputIsConsole = false;
bool inputIsPipe = false;
bool outputIsConsole = false;
DWORD ownInputMode = 0;
WORD ownAttributes = 7;
std::atomic<bool> modeChanged{false};
std::atomic<bool> coloursChanged{false};

std::string pending;
bool inputEnded = false;

bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

void SetInputMode(DWORD mode) {
  modeChanged = true;  // before the change, so that a stop in between restores
  SetConsoleMode(input, mode);
}

// Takes what a read of bytes brought; false when nothing came, and the end
// of the input when the read failed or found the end.
bool TakeRead(BOOL read, DWORD got, const char* bytes) {
  if (read && got > 0) {
    pending.append(bytes, got);
    return true;
  }
  inputEnded = true;  // 0 bytes is the end; a pipe whose writer went is too
  return false;
}

// A pipe is read by a thread of its own, which hands over what each read
// brings: so a wait with a limit never blocks in a read, and no pipe needs to
// be looked into (Wine cannot look into a pipe of the system beneath it).
struct PipeReader {
  CRITICAL_SECTION lock;
  HANDLE ready = nullptr;  // set while bytes or the end wait to be handed over
  std::string bytes;
  bool ended = false;
};
PipeReader* pipeReader = nullptr;

DWORD WINAPI ReadPipe(void* context) {
  PipeReader& reader = *static_cast<PipeReader*>(context);
  for (;;) {
    char bytes[4096];
    DWORD got = 0;
    const BOOL read = ReadFile(input, bytes, sizeof bytes, &got, nullptr);
    EnterCriticalSection(&reader.lock);
    if (read && got > 0)
      reader.bytes.append(bytes, got);
    else
      reader.ended = true;  // 0 bytes is the end; a pipe whose writer went is too
    SetEvent(reader.ready);
    LeaveCriticalSection(&reader.lock);
    if (!read || got == 0) return 0;
  }
}

bool StartPipeReader() {
  auto* reader = new PipeReader;
  InitializeCriticalSection(&reader->lock);
  reader->ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = reader->ready ? CreateThread(nullptr, 64 * 1024, ReadPipe, reader, 0, nullptr) : nullptr;
  if (!thread) return false;
  CloseHandle(thread);
  pipeReader = reader;
  return true;
}

// What the pipe's reader has brought, waiting up to timeout_ms for it.
bool FetchFromPipe(int timeout_ms) {
  if (!pipeReader && !StartPipeReader()) {
    inputIsPipe = false;  // read in this thread, as a file
    return false;
  }
  WaitForSingleObject(pipeReader->ready, timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms));
  EnterCriticalSection(&pipeReader->lock);
  const bool came = !pipeReader->bytes.empty();
  pending += pipeReader->bytes;
  pipeReader->bytes.clear();
  if (!came && pipeReader->ended) inputEnded = true;
  if (!pipeReader->ended) ResetEvent(pipeReader->ready);
  LeaveCriticalSection(&pipeReader->lock);
  return came;
}

}  // namespace

void StartConsole() {
  if (started) return;
  started = true;
  input = GetStdHandle(STD_INPUT_HANDLE);
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  inputIsConsole = Usable(input) && GetConsoleMode(input, &ownInputMode) != 0;
  inputIsPipe = Usable(input) && !inputIsConsole && GetFileType(input) == FILE_TYPE_PIPE;
  DWORD outputMode = 0;
  outputIsConsole = Usable(output) && GetConsoleMode(output, &outputMode) != 0;
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (outputIsConsole && GetConsoleScreenBufferInfo(output, &screen)) ownAttributes = screen.wAttributes;
  // A program started without a standard input has none to read.
  if (!Usable(input)) inputEnded = true;
}

bool InputIsConsole() {
  StartConsole();
  return inputIsConsole;
}

bool OutputIsConsole() {
  StartConsole();
  return outputIsConsole;
}

unsigned short StartingAttributes() {
  StartConsole();
  return ownAttributes;
}

void NoteColoursChanged() { coloursChanged = true; }

InputModeScope::InputModeScope(InputMode mode) {
  StartConsole();
  if (!inputIsConsole) return;
  // Virtual-terminal input would turn the keys into escape sequences.
  const DWORD kept = ownInputMode & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT);
  const DWORD lines = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  SetInputMode(mode == InputMode::Lines ? kept | lines | ENABLE_PROCESSED_INPUT
                                        : (kept & ~lines) | ENABLE_PROCESSED_INPUT);
}

InputModeScope::~InputModeScope() {
  if (!inputIsConsole) return;
  SetConsoleMode(input, ownInputMode);
  modeChanged = false;
}

std::string& PendingInput() { return pending; }

bool InputHasEnded() { return inputEnded; }

void NoteInputEnded() { inputEnded = true; }

bool FetchBytes(int timeout_ms) {
  if (inputEnded) return false;
  if (inputIsPipe) return FetchFromPipe(timeout_ms);
  // A file or a device answers at once.
  char bytes[4096];
  DWORD got = 0;
  const BOOL read = ReadFile(input, bytes, sizeof bytes, &got, nullptr);
  return TakeRead(read, got, bytes);
}

void FetchConsoleLine() {
  if (inputEnded) return;
  wchar_t line[1024];
  std::wstring whole;
  for (;;) {
    DWORD got = 0;
    if (!ReadConsoleW(input, line, sizeof line / sizeof line[0], &got, nullptr)) {
      // Ctrl+C breaks off the read while its stop is taken in the other
      // thread: the read is made again, and the stop ends the program.
      if (GetLastError() == ERROR_OPERATION_ABORTED) continue;
      inputEnded = true;
      return;
    }
    if (got == 0) {
      if (GetLastError() == ERROR_OPERATION_ABORTED) continue;
      inputEnded = true;
      return;
    }
    whole.append(line, got);
    if (whole.back() == L'\n') break;
  }
  if (whole.front() == 0x1A) {  // Ctrl+Z, the console's end of input
    inputEnded = true;
    return;
  }
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, whole.data(), static_cast<int>(whole.size()), nullptr, 0, nullptr, nullptr);
  const std::size_t before = pending.size();
  pending.resize(before + static_cast<std::size_t>(length));
  WideCharToMultiByte(CP_UTF8, 0, whole.data(), static_cast<int>(whole.size()), pending.data() + before, length,
                      nullptr, nullptr);
}

void DiscardTypedKeys() {
  if (inputIsConsole) FlushConsoleInputBuffer(input);
}

void RestoreConsole() {
  if (!started) return;
  if (modeChanged.exchange(false)) SetConsoleMode(input, ownInputMode);
  DiscardTypedKeys();
  if (coloursChanged.exchange(false)) SetConsoleTextAttribute(output, ownAttributes);
}
