// talvek-report's system calls on Windows. Names are UTF-8 in the report and
// wide in the system's calls.
#include "report/report_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the terminating zero
  return text;
}

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The words of the messages the report prints on every system.
std::string ErrorText(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "it is in use by another program";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "File exists";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_WRITE_PROTECT:
      return "Read-only file system";
    default:
      return "system error " + std::to_string(error);
  }
}

// The console shows UTF-8 while the report runs: its code page is set once
// and put back as the program ends, for the console's next program.
struct Utf8Console {
  UINT before = 0;
  bool set = false;
  Utf8Console() {
    DWORD mode = 0;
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

bool ConsoleShowsUtf8() {
  static const Utf8Console console;
  return console.set;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

ReadOutcome ReadRegularFile(const std::string& path, const std::function<void(const char*, std::size_t)>& take,
                            std::string& error) {
  // Shared with the drill's writers; a directory opens too (backup
  // semantics), so that it is told apart from a missing file.
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    error = ErrorText(failure);
    return IsMissing(failure) ? ReadOutcome::Missing : ReadOutcome::Failed;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  if (!disk || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = disk && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "it is a directory"
                                                                              : "it is not a regular file";
    CloseHandle(file);
    return ReadOutcome::Failed;
  }
  std::vector<char> buffer(1 << 20);
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
      error = ErrorText(GetLastError());
      CloseHandle(file);
      return ReadOutcome::Failed;
    }
    if (count == 0) break;
    take(buffer.data(), count);
  }
  CloseHandle(file);
  return ReadOutcome::Read;
}

NewFileOutcome MakeNewFile(const std::string& path, const std::string& directory, std::string_view bytes,
                           std::string& error) {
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
  DWORD failure = whole ? ERROR_SUCCESS : GetLastError();
  if (whole && written != bytes.size()) {
    whole = false;
    failure = ERROR_DISK_FULL;
  }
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
  output.sequences = SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (GetConsoleScreenBufferInfo(handle, &screen) && screen.srWindow.Right >= screen.srWindow.Left)
    output.columns = static_cast<std::size_t>(screen.srWindow.Right - screen.srWindow.Left + 1);
  return output;
}

bool MessagesMayBeUtf8() { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)) && ConsoleShowsUtf8(); }

std::optional<std::string> ChildrenFolder() {
  const wchar_t* appData = _wgetenv(L"APPDATA");
  if (!appData || !*appData) return std::nullopt;
  return Utf8(appData) + "\\TALVEK";
}

std::filesystem::path UsersCurrentDirectory() {
  std::error_code failure;
  return std::filesystem::current_path(failure);
}
