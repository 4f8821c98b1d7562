// The shipped read-only files: the current directory first, then the folder
// of the program, where the installer and the zip put them beside it.
#include "platform/data_files.h"

#include <windows.h>

#include <string>

#include "platform/win32/file_names.h"

namespace {

// The longest path Windows knows, in UTF-16 units.
constexpr DWORD LongestPath = 32768;

// An entry of that UTF-8 name exists, whatever it is; a name of any length.
bool EntryExists(std::string_view name) {
  const std::wstring path = SystemPath(name);
  return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The folder of the running program with its last separator, in UTF-8;
// empty when it cannot be told.
std::string ProgramFolder() {
  std::wstring path(LongestPath, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), LongestPath);
  if (length == 0 || length >= LongestPath) return {};
  path.resize(length);
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::string() : Utf8Name(path.substr(0, separator + 1));
}

}  // namespace

std::string DataFilePath(std::string_view name) {
  const std::string file(name);
  if (EntryExists(file)) return file;
  const std::string folder = ProgramFolder();
  if (folder.empty()) return file;
  const std::string beside = folder + file;
  return EntryExists(beside) ? beside : file;
}
