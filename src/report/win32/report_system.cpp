// talvek-report's system calls on Windows. Names are UTF-8 in the report and
// wide in the system's calls.
#include "report/report_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "report/win32/system_text.h"

namespace {

// The console shows UTF-8 while the report runs: its code page is set once
// and put back as the program ends, for the console's next program.
struct Utf8Console {
  // Holds a code page to go back to only when set is true.
  UINT before = 0;
  bool set = false;
  Utf8Console() {
    DWORD mode = 0;
    // One console among output and error is enough; with both redirected the code page is left
    // alone.
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) &&
        !GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode))
      return;
    before = GetConsoleOutputCP();
    set = SetConsoleOutputCP(CP_UTF8) != 0;
  }
  ~Utf8Console() {
    if (set) SetConsoleOutputCP(before);
  }
};

// The static is made at the first call and destroyed at normal exit, so a run that never asks
// changes nothing.
bool ConsoleShowsUtf8() {
  static const Utf8Console console;
  return console.set;
}

// GetConsoleMode succeeds for console handles only, so a pipe or file gives false.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

// Leaves either the whole file or an error; what already stands at the path is not touched.
NewFileOutcome MakeNewFile(const std::string& path, const std::string& directory, std::string_view bytes,
                           std::string& error) {
  // Looked at first, so that a missing folder is told apart from a file that could not be made.
  const DWORD attributes = GetFileAttributesW(Wide(directory).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    error = ErrorText(GetLastError());
    return NewFileOutcome::NoDirectory;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = "it is not a directory";
    return NewFileOutcome::NoDirectory;
  }
  // CREATE_NEW makes nothing where anything stands, a link included.
  const std::wstring name = Wide(path);
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    error = ErrorText(failure);
    return failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS ? NewFileOutcome::Exists
                                                                           : NewFileOutcome::Failed;
  }
  DWORD written = 0;
  bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
  // Kept now, since the calls below may replace the last error.
  DWORD failure = whole ? ERROR_SUCCESS : GetLastError();
  // A short write can report success; it is taken as a full disk.
  if (whole && written != bytes.size()) {
    whole = false;
    failure = ERROR_DISK_FULL;
  }
  // Closed before the delete, which would fail while this handle, opened without sharing, is held.
  // A failed close counts only if the write went well, so the first cause is the one reported.
  if (!CloseHandle(file) && whole) {
    whole = false;
    failure = GetLastError();
  }
  if (!whole) {
    DeleteFileW(name.c_str());
    error = ErrorText(failure);
    return NewFileOutcome::Failed;
  }
  return NewFileOutcome::Made;
}

// In text mode the C runtime would turn each "\n" into "\r\n".
void KeepOutputBytes() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

OutputTerminal StandardOutputTerminal() {
  OutputTerminal output;
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  output.terminal = GetConsoleMode(handle, &mode) != 0;
  if (!output.terminal) return output;  // a pipe or a file: plain bytes
  output.utf8 = ConsoleShowsUtf8();
  // Adds to the console's present mode; a console that knows no sequences refuses, and sequences
  // is then false.
  output.sequences = SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  // Measures the visible window, not the wider scroll buffer. Right is inclusive: 0 to 79 makes 80
  // columns.
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (GetConsoleScreenBufferInfo(handle, &screen) && screen.srWindow.Right >= screen.srWindow.Left)
    output.columns = static_cast<std::size_t>(screen.srWindow.Right - screen.srWindow.Left + 1);
  return output;
}

// Goes through wide text because a path made from a narrow string would be read in the system's
// code page, not as UTF-8.
std::filesystem::path PathOf(const std::string& name) { return Wide(name); }

std::string PathText(const std::filesystem::path& path) { return Utf8(path.c_str()); }

// Ignores argv, whose narrow text can lose characters, and splits the wide command line again,
// leaving out the program's name.
std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!words) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(words[i]));
  LocalFree(words);
  return arguments;
}

// The order matters: the code page is switched only if the error stream is a console.
bool MessagesMayBeUtf8() { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)) && ConsoleShowsUtf8(); }

std::optional<std::string> ChildrenFolder() {
  const wchar_t* appData = _wgetenv(L"APPDATA");
  // An empty variable counts as unset, or the folder would land at the drive's root.
  if (!appData || !*appData) return std::nullopt;
  return Utf8(appData) + "\\TALVEK";
}

std::filesystem::path UsersCurrentDirectory() {
  // With an error code the call returns an empty path on failure instead of throwing.
  std::error_code failure;
  return std::filesystem::current_path(failure);
}
