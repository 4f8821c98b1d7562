// The shipped read-only files: the current directory first, then the folder
// of the program, where the installer and the zip put them beside it.
#include "platform/data_files.h"

#include <windows.h>

#include <string>

#include "platform/win32/utf16_text.h"

namespace {

// The longest path Windows knows, in UTF-16 units.
constexpr DWORD LongestPath = 32768;

bool EntryExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A path too long for the old limit is given with the prefix that lifts it.
std::wstring WithoutLengthLimit(const std::wstring& path) {
  if (path.size() < MAX_PATH || path.rfind(L"\\\\", 0) == 0) return path;
  return L"\\\\?\\" + path;
}

// The folder of the running program with its last separator, empty when it
// cannot be told.
std::wstring ProgramFolder() {
  std::wstring path(LongestPath, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), LongestPath);
  if (length == 0 || length >= LongestPath) return {};
  path.resize(length);
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

}  // namespace

std::string DataFilePath(std::string_view name) {
  const std::string file(name);
  const std::wstring wide = WideFromUtf8(name);
  if (EntryExists(wide)) return file;
  const std::wstring folder = ProgramFolder();
  if (folder.empty()) return file;
  const std::wstring beside = folder + wide;
  return EntryExists(WithoutLengthLimit(beside)) ? Utf8FromWide(beside) : file;
}
