// The lock of the current directory on Windows: a named mutex whose name
// comes from the directory's full path, so nothing is written for it and it
// goes with the process however it ends (the system gives up a dead owner's
// mutex). Beside it, a named shared memory block of a few bytes holds the
// holder's process id, for the refusal's line.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/win32/file_names.h"

namespace {

// The directory's full path as the system resolves it (links, short names),
// upper-cased, since two spellings of one directory differ only in case.
// Empty when the directory cannot be opened.
std::wstring FoldedPathOfCurrentDirectory() {
  const HANDLE directory =
      CreateFileW(L".", FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return {};
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(directory, path.data(), static_cast<DWORD>(path.size()), 0);
  if (length >= path.size()) {
    path.resize(length + 1);
    length = GetFinalPathNameByHandleW(directory, path.data(), static_cast<DWORD>(path.size()), 0);
  }
  CloseHandle(directory);
  if (length == 0 || length >= path.size()) {
    // No final path from this file system: the full path of the name.
    path.assign(MAX_PATH, L'\0');
    length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
    if (length >= path.size()) {
      path.resize(length + 1);
      length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
    }
    if (length == 0 || length >= path.size()) return {};
  }
  path.resize(length);
  if (path.rfind(L"\\\\?\\", 0) == 0) path.erase(0, 4);
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  return path;
}

// The names of the lock and of its holder's block: the path's hash, as an
// object's name may hold no backslash and only so many characters.
std::wstring LockNameOf(const std::wstring& folded) {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a over the UTF-16 units
  for (const wchar_t unit : folded) {
    hash = (hash ^ static_cast<std::uint16_t>(unit)) * 1099511628211ULL;
  }
  wchar_t hex[17];
  for (int digit = 15; digit >= 0; --digit, hash >>= 4) hex[digit] = L"0123456789abcdef"[hash & 0xF];
  hex[16] = L'\0';
  return std::wstring(L"Local\\TALVEK-directory-") + hex;
}

struct HeldLock {
  HANDLE mutex = nullptr;
  HANDLE holderBlock = nullptr;
  std::wstring name;
};

// The lock this process holds, until it ends.
HeldLock held;

// Writes this process's id into the holder's block, which stays open (and so
// alive) as long as the lock is held.
void SayWhoHolds(const std::wstring& name) {
  held.holderBlock =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD), (name + L"-holder").c_str());
  if (!held.holderBlock) return;
  if (void* view = MapViewOfFile(held.holderBlock, FILE_MAP_WRITE, 0, 0, sizeof(DWORD))) {
    *static_cast<volatile DWORD*>(view) = GetCurrentProcessId();
    UnmapViewOfFile(view);
  }
}

// "process N" from the holder's block, empty when it cannot be read (the
// holder may have taken the lock and not yet written its id).
std::string WhoHolds(const std::wstring& name) {
  const HANDLE block = OpenFileMappingW(FILE_MAP_READ, FALSE, (name + L"-holder").c_str());
  if (!block) return {};
  DWORD id = 0;
  if (const void* view = MapViewOfFile(block, FILE_MAP_READ, 0, 0, sizeof(DWORD))) {
    id = *static_cast<const volatile DWORD*>(view);
    UnmapViewOfFile(view);
  }
  CloseHandle(block);
  return id != 0 ? "process " + std::to_string(id) : std::string();
}

}  // namespace

bool LockCurrentDirectory(std::string& holder) {
  holder.clear();
  const std::wstring folded = FoldedPathOfCurrentDirectory();
  if (folded.empty()) return true;  // a directory that cannot be opened goes on without the lock
  const std::wstring name = LockNameOf(folded);
  if (held.mutex && held.name == name) return true;
  if (held.mutex) {
    // Another directory's lock, given up for this one's.
    if (held.holderBlock) CloseHandle(held.holderBlock);
    ReleaseMutex(held.mutex);
    CloseHandle(held.mutex);
    held = HeldLock{};
  }
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!mutex) {
    // A lock this process may not even open is another's, made by a process
    // of more rights (an administrator's): refused, as it may be held. Any
    // other failure leaves no lock to be had, and the run goes on without.
    if (GetLastError() != ERROR_ACCESS_DENIED) return true;
    holder = WhoHolds(name);
    return false;
  }
  // The mutex is the thread's that takes it: the program's own thread, which
  // lives to the end. One whose owner died without giving it up is taken
  // over.
  const DWORD taken = WaitForSingleObject(mutex, 0);
  if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) {
    held.mutex = mutex;
    held.name = name;
    SayWhoHolds(name);
    return true;
  }
  CloseHandle(mutex);
  if (taken != WAIT_TIMEOUT) return true;
  holder = WhoHolds(name);
  return false;
}
