// talvek-launch's system calls on Windows. Names are UTF-8 in the launcher
// and wide in the system's calls.
#include <windows.h>
// After windows.h, which they need.
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "launch/launch_system.h"

namespace {

constexpr int ExitNoProgram = 127;

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
  return text;
}

// One word of a command line as the C run-time splits it again: quoted when
// it holds a blank or a quote or is empty, its backslashes doubled before a
// quote.
std::wstring CommandWord(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// While the drill runs, its console's Ctrl+C, Ctrl+Break and close are the
// drill's: the launcher's handler, called before any other of its own, only
// keeps it waiting. (Ignoring them outright would pass that on to the drill.)
BOOL WINAPI LetTheDrillTakeIt(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

std::string Environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? Utf8(value) : std::string();
}

}  // namespace

int RunProgramIn(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
  std::wstring line = CommandWord(Wide(program));
  for (const std::string& argument : arguments) line += L" " + CommandWord(Wide(argument));
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  const std::wstring place = Wide(folder);
  SetConsoleCtrlHandler(LetTheDrillTakeIt, TRUE);
  const bool started = CreateProcessW(Wide(program).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      folder.empty() ? nullptr : place.c_str(), &start, &process) != 0;
  DWORD code = ExitNoProgram;
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    if (!GetExitCodeProcess(process.hProcess, &code)) code = ExitNoProgram;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  SetConsoleCtrlHandler(LetTheDrillTakeIt, FALSE);
  return static_cast<int>(code);
}

void WaitForEnter() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode)) {  // the console's own line: Enter ends it
    wchar_t line[256];
    DWORD got = 0;
    SetConsoleMode(input, mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    ReadConsoleW(input, line, 256, &got, nullptr);
    SetConsoleMode(input, mode);
    return;
  }
  char c = 0;
  DWORD got = 0;
  while (ReadFile(input, &c, 1, &got, nullptr) && got == 1 && c != '\n' && c != '\r') {
  }
}

std::string ExecutableFolder() {
  std::wstring path(32768, L'\0');  // a long path would be cut short by MAX_PATH
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::string() : Utf8(path.substr(0, separator + 1));
}

std::string ProgramFileName(const std::string& name) { return name + ".exe"; }

bool IsExecutableFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<UserFolders> UserFoldersOfEnvironment() {
  // The children's folders roam with the user's profile; the progress pages
  // are made again whenever they are asked for, so they stay on this computer.
  const std::string roaming = Environment(L"APPDATA");
  if (roaming.empty()) return std::nullopt;
  const std::string local = Environment(L"LOCALAPPDATA");
  return UserFolders{roaming, roaming + "\\TALVEK", std::string(), local};
}

bool OpenInBrowser(const std::string& page) {
  const HINSTANCE opened = ShellExecuteW(nullptr, L"open", Wide(page).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(opened) > 32;
}
