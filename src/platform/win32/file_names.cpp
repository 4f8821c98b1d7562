// UTF-8 names to wide ones, the long form of a long name, and the device
// names that are refused as files.
#include "platform/win32/file_names.h"

#include <windows.h>

#include <array>
#include <climits>
#include <cwctype>

namespace {

// A save's new file is the name with ".new-" and six characters more.
constexpr std::size_t SaveSuffixChars = 12;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool StartsWith(std::wstring_view text, std::wstring_view start) { return text.substr(0, start.size()) == start; }

std::wstring FullPathOf(const std::wstring& name) {
  const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return {};
  full.resize(length);
  return full;
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  }
  return true;
}

}  // namespace

std::wstring WideName(std::string_view name) {
  if (name.empty() || name.size() > INT_MAX) return {};
  const int size = static_cast<int>(name.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length) != length) return {};
  // A NUL inside the name would cut it short at the system's calls.
  if (wide.find(L'\0') != std::wstring::npos) return {};
  return wide;
}

std::string Utf8Name(std::wstring_view name) {
  if (name.empty() || name.size() > INT_MAX) return {};
  const int size = static_cast<int>(name.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, name.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

std::wstring SystemPath(std::string_view name) {
  std::wstring wide = WideName(name);
  if (wide.empty() || StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) return wide;
  // The limit holds for the name as the system resolves it: a short name in
  // a current directory near the limit is long too.
  const std::wstring full = FullPathOf(wide);
  if (full.empty()) return {};
  if (full.size() + SaveSuffixChars < MAX_PATH) return wide;
  // The long form takes no '/', no "." or ".." and no relative part: the
  // full path gives it all resolved.
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full;
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool NamesADevice(std::wstring_view path) {
  if (StartsWith(path, L"\\\\.\\") || StartsWith(path, L"//./") || StartsWith(path, L"\\??\\")) return true;
  if (StartsWith(path, L"\\\\?\\")) {
    const std::wstring_view rest = path.substr(4);
    const bool drive = rest.size() >= 2 && std::iswalpha(rest[0]) && rest[1] == L':';
    const bool share = rest.size() >= 4 && EqualIgnoringCase(rest.substr(0, 4), L"UNC\\");
    const bool volume = rest.size() >= 7 && EqualIgnoringCase(rest.substr(0, 7), L"Volume{");
    if (!drive && !share && !volume) return true;
  }
  // The last part of the name, after its folders (or a drive's colon).
  std::size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1]) && !(start == 2 && path[1] == L':')) --start;
  std::wstring_view last = path.substr(start);
  // The device is named by the part before any extension or colon, with
  // trailing blanks and dots dropped ("nul .txt" and "CON:" are devices).
  last = last.substr(0, last.find_first_of(L".:"));
  while (!last.empty() && (last.back() == L' ' || last.back() == L'.')) last.remove_suffix(1);
  static constexpr std::array<std::wstring_view, 6> plain{L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const std::wstring_view device : plain) {
    if (EqualIgnoringCase(last, device)) return true;
  }
  if (last.size() == 4 &&
      (EqualIgnoringCase(last.substr(0, 3), L"COM") || EqualIgnoringCase(last.substr(0, 3), L"LPT"))) {
    const wchar_t number = last[3];
    // 0-9, and the superscript digits that Windows also takes for 1-3.
    return (number >= L'0' && number <= L'9') || number == L'\u00B9' || number == L'\u00B2' || number == L'\u00B3';
  }
  return false;
}

bool HasAPartTooLong(std::wstring_view path) {
  constexpr std::size_t LongestPart = 255;
  std::size_t partLength = 0;
  for (const wchar_t unit : path) {
    partLength = IsSeparator(unit) ? 0 : partLength + 1;
    if (partLength > LongestPart) return true;
  }
  return false;
}

std::wstring FolderPrefixOf(const std::wstring& path) {
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1]) && !(end == 2 && path[1] == L':')) --end;
  return path.substr(0, end);
}
