// The launcher's calls to the system on Windows: the program's own path, the
// user's Roaming and Local application data, CreateProcessW sharing the
// console, ShellExecuteW for the page, and a Start-menu shortcut of the
// child's own. Names are UTF-8 in the launcher and wide in the system's calls.
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

#include "launch/launch_system.h"
#include "launch/windows_command_line.h"
#include "launch/windows_folder_name.h"

namespace {

constexpr int ExitRefused = 2;
constexpr int ExitNoProgram = 127;

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
  return text;
}

// A folder the shell knows, else the environment variable that names it;
// empty when neither does.
std::string KnownFolder(const KNOWNFOLDERID& id, const wchar_t* variable) {
  std::string folder;
  wchar_t* path = nullptr;
  if (SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path) == S_OK && path) folder = Utf8(path);
  CoTaskMemFree(path);
  if (folder.empty() && variable) {
    const DWORD size = GetEnvironmentVariableW(variable, nullptr, 0);
    if (size > 1) {
      std::wstring value(size, L'\0');
      const DWORD length = GetEnvironmentVariableW(variable, value.data(), size);
      if (length > 0 && length < size) folder = Utf8(std::wstring_view(value.data(), length));
    }
  }
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

// Ctrl+C and Ctrl+Break reach every program of the console, each in a thread
// of its own and in no set order: the launcher may get them only after the
// program they stopped has ended. So from the first program's start on the
// launcher takes them as handled for the rest of its run, and outlives the
// program to keep the console open; at its last wait for Enter, Ctrl+C is
// read as a key (WaitForEnter) and closes it.
BOOL WINAPI KeepRunningAtStops(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

void KeepRunningAtStopsFromNowOn() {
  static const bool kept = SetConsoleCtrlHandler(KeepRunningAtStops, TRUE) != 0;
  (void)kept;
}

// The shell's objects, for the shortcut, in this thread while it is made.
struct ComUse {
  bool started = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  ~ComUse() {
    if (started) CoUninitialize();
  }
};

template <typename Interface>
struct Held {
  Interface* pointer = nullptr;
  ~Held() {
    if (pointer) pointer->Release();
  }
};

}  // namespace

std::vector<std::string> LauncherArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!words) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(words[i]));
  LocalFree(words);
  return arguments;
}

std::string ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::string() : Utf8(std::wstring_view(path).substr(0, separator + 1));
}

bool IsRunnableFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_DEVICE);
}

std::string ProgramFileName(std::string_view program) { return std::string(program) + ".exe"; }

// The Windows programs are installed together, in one folder: the launcher
// runs them from there alone, never from PATH, which on Windows may name
// the current folder.
std::string ProgramSearchPath() { return {}; }

std::optional<LauncherFolders> LauncherFoldersOfUser() {
  const std::string roaming = KnownFolder(FOLDERID_RoamingAppData, L"APPDATA");
  if (roaming.empty()) return std::nullopt;
  LauncherFolders folders;
  folders.children = roaming + "\\TALVEK";
  const std::string programs = KnownFolder(FOLDERID_Programs, nullptr);
  if (!programs.empty()) folders.applications = programs + "\\TALVEK";
  const std::string local = KnownFolder(FOLDERID_LocalAppData, L"LOCALAPPDATA");
  if (!local.empty()) folders.pages = local + "\\TALVEK";
  return folders;
}

std::string ChildrenFolderAsWritten() { return "%APPDATA%\\TALVEK\\"; }

std::string NoUserFolderText(UserFolderKind kind) {
  return kind == UserFolderKind::Children
             ? "Windows names no folder for the user's application data (APPDATA): there is no folder to keep the "
               "children's files in"
             : "Windows names no folder for the user's local application data (LOCALAPPDATA): there is no folder to "
               "keep the progress page in";
}

bool SystemTakesFolderName(std::string_view name) { return WindowsTakesFolderName(name); }

bool FolderNamesIgnoreCase() { return true; }

std::uint64_t RegularFileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
    return 0;
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

int RunAndWait(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
  const std::wstring application = Wide(program);
  std::wstring commandLine = Wide(WindowsCommandLine(program, arguments));
  const std::wstring directory = Wide(folder);
  if (!folder.empty()) {
    const DWORD attributes = GetFileAttributesW(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ExitRefused;
  }
  // The program gets the launcher's standard handles: the console it shares,
  // or the pipes and files the launcher was given.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  KeepRunningAtStopsFromNowOn();
  const BOOL started = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      folder.empty() ? nullptr : directory.c_str(), &startup, &process);
  int code = ExitNoProgram;
  if (started) {
    CloseHandle(process.hThread);
    DWORD exitCode = 0;
    if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.hProcess, &exitCode))
      code = static_cast<int>(exitCode);
    CloseHandle(process.hProcess);
  }
  return code;
}

bool OpenInBrowser(const std::string& page) {
  const ComUse com;
  const HINSTANCE opened = ShellExecuteW(nullptr, L"open", Wide(page).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(opened) > 32;
}

MenuEntryMade MakeMenuEntry(const LauncherFolders& folders, const std::string& childName,
                            const std::string& launcherPath, std::string& where) {
  const std::string title = "TALVEK for " + childName;
  where = folders.applications + "\\" + title + ".lnk";
  const std::wstring file = Wide(where);
  if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) return MenuEntryMade::AlreadyThere;
  const int folderMade = SHCreateDirectoryExW(nullptr, Wide(folders.applications).c_str(), nullptr);
  if (folderMade != ERROR_SUCCESS && folderMade != ERROR_ALREADY_EXISTS) return MenuEntryMade::Failed;
  const ComUse com;
  if (!com.started) return MenuEntryMade::Failed;
  Held<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link.pointer))))
    return MenuEntryMade::Failed;
  const std::wstring launcher = Wide(launcherPath);
  const std::size_t separator = launcherPath.find_last_of("\\/");
  const std::wstring programFolder =
      separator == std::string::npos ? std::wstring() : Wide(launcherPath.substr(0, separator));
  // The child's name as the launcher's first word ("--" before a name that
  // would read as an option).
  const std::string arguments = (childName.front() == '-' ? "-- " : "") + WindowsArgument(childName);
  const bool described = SUCCEEDED(link.pointer->SetPath(launcher.c_str())) &&
                         SUCCEEDED(link.pointer->SetArguments(Wide(arguments).c_str())) &&
                         SUCCEEDED(link.pointer->SetWorkingDirectory(programFolder.c_str())) &&
                         SUCCEEDED(link.pointer->SetDescription(
                             Wide("Arithmetic flash cards against the clock, for " + childName).c_str())) &&
                         SUCCEEDED(link.pointer->SetIconLocation(launcher.c_str(), 0));
  Held<IPersistFile> persist;
  if (!described || FAILED(link.pointer->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist.pointer))))
    return MenuEntryMade::Failed;
  if (FAILED(persist.pointer->Save(file.c_str(), TRUE))) {
    DeleteFileW(file.c_str());
    return MenuEntryMade::Failed;
  }
  return MenuEntryMade::Made;
}

void WaitForEnter() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) {  // a pipe or a file: its bytes
    char c = 0;
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(input, &c, 1, &got, nullptr) || got == 0 || c == '\n' || c == '\r') break;
    }
    return;
  }
  // The console's keys one by one, Ctrl+C among them rather than as a stop.
  SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
  for (;;) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) break;
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const WCHAR typed = record.Event.KeyEvent.uChar.UnicodeChar;
    if (typed == L'\r' || typed == L'\n' || typed == 3) break;  // Enter or Ctrl+C
  }
  SetConsoleMode(input, mode);
}
