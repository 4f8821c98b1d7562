// Files on Windows. The writers never leave a file half-written: a replace
// writes a new file beside the old one, flushes it and moves it over (or,
// where nothing may be made beside it or the disk has no room left for it,
// writes into the old file without emptying it first), a create removes what
// it made when it fails, an append takes its own bytes off again. A file that
// is not a plain file on a disk (a device such as CON or COM1, a directory, a
// pipe) is refused before it is opened, and again after the open. A stop
// from outside waits for a write under way (platform/win32/write_gate.h).
#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "platform/shared/buffered_reads.h"
#include "platform/win32/file_names.h"
#include "platform/win32/write_gate.h"

namespace {

HANDLE HandleIn(FileHandle handle) { return reinterpret_cast<HANDLE>(handle.value); }
FileHandle HandleOf(HANDLE handle) { return {reinterpret_cast<std::intptr_t>(handle)}; }

// The largest transfer of one call: a DWORD counts its bytes.
constexpr std::size_t MostBytesPerCall = 1u << 30;

DWORD ChunkOf(std::size_t bytes) { return static_cast<DWORD>(std::min(bytes, MostBytesPerCall)); }

// Every byte from the file's pointer on.
bool WriteAll(HANDLE file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, ChunkOf(bytes.size() - done), &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return true;
}

OVERLAPPED AtOffset(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// Every byte at that offset.
bool WriteAllAt(HANDLE file, std::string_view bytes, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED at = AtOffset(offset + done);
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, ChunkOf(bytes.size() - done), &written, &at) || written == 0)
      return false;
    done += written;
  }
  return true;
}

// Until count bytes or the end of the file, from the pointer or from an
// offset; -1 on an error.
long long ReadAll(HANDLE file, void* buffer, std::size_t count, const std::uint64_t* offset = nullptr) {
  std::size_t done = 0;
  while (done < count) {
    DWORD got = 0;
    OVERLAPPED at = AtOffset(offset ? *offset + done : 0);
    if (!ReadFile(file, static_cast<char*>(buffer) + done, ChunkOf(count - done), &got, offset ? &at : nullptr)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<long long>(done);
}

bool SizeOf(HANDLE file, std::uint64_t& size) {
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file, &length)) return false;
  size = static_cast<std::uint64_t>(length.QuadPart);
  return true;
}

bool CutTo(HANDLE file, std::uint64_t length) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(length);
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// Opens an existing plain file on a disk, never waiting: a device name or a
// directory is refused before it is opened (so no device is opened at all),
// and anything the open finds that is not a file on a disk is closed again
// at once. Others may read, write, rename and delete the file meanwhile, as
// on Linux. INVALID_HANDLE_VALUE with the last error set when refused.
HANDLE OpenPlainFile(const std::wstring& path, DWORD access) {
  if (path.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  if (HasAPartTooLong(path)) {
    // Refused here as Windows refuses it, whatever the file system beneath
    // would say.
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return INVALID_HANDLE_VALUE;
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (NamesADevice(path) || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(file);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

// A file the user has marked read-only keeps its content, even where the
// system would let it be replaced (an administrator, or Wine).
bool MarkedReadOnly(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  return !GetFileInformationByHandle(file, &information) || (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
}

bool DiskFull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

// The new file of a save is named after the file, with six characters that
// make it unique.
constexpr wchar_t TemporaryInfix[] = L".new-";
constexpr std::size_t TemporaryUniqueChars = 6;
// A save takes milliseconds: a new file left for a minute or more is one
// whose save was killed (in 100-nanosecond steps, as the system counts).
constexpr long long LeftoverAge = 60LL * 10'000'000;

long long TimeOf(const FILETIME& time) {
  return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                      static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Removes the new files that killed saves of this file left beside it.
void RemoveLeftoverTemporaries(const std::wstring& path) {
  const std::wstring folder = FolderPrefixOf(path);
  const std::wstring prefix = path.substr(folder.size()) + TemporaryInfix;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileExW((path + TemporaryInfix + L"*").c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME nowTime{};
  GetSystemTimeAsFileTime(&nowTime);
  const long long now = TimeOf(nowTime);
  do {
    const std::wstring_view name = entry.cFileName;
    if (name.size() != prefix.size() + TemporaryUniqueChars || !SameIgnoringCase(name.substr(0, prefix.size()), prefix))
      continue;
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    const long long age = now - TimeOf(entry.ftLastWriteTime);
    if (age >= LeftoverAge || age <= -LeftoverAge) DeleteFileW((folder + entry.cFileName).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// Makes the new file of a save beside the file, writable by this process
// alone until it is closed. INVALID_HANDLE_VALUE with the last error set when
// none can be made.
HANDLE CreateTemporary(const std::wstring& path, DWORD attributes, std::wstring& temporary) {
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned long long counter = 0;
  LARGE_INTEGER tick{};
  QueryPerformanceCounter(&tick);
  unsigned long long seed = static_cast<unsigned long long>(tick.QuadPart) ^
                            (static_cast<unsigned long long>(GetCurrentProcessId()) << 40) ^ (++counter << 20);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = path + TemporaryInfix;
    for (std::size_t i = 0; i < TemporaryUniqueChars; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      temporary += static_cast<wchar_t>(letters[(seed >> 33) % (sizeof letters - 1)]);
    }
    const HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

// The save into the file itself, for a file beside which nothing may be
// made: the bytes at its start, then the cut to their length, then the
// flush; never emptied first. A write that fails puts back the old bytes it
// covered (when the file could be read) and cuts off what it added past the
// old end, so the old file stands whole. A cut that fails leaves the old
// bytes after the new ones; they lie past the bytes a load reads.
bool WriteIntoFile(HANDLE file, std::string_view bytes, bool readable) {
  std::uint64_t oldSize = 0;
  if (!SizeOf(file, oldSize)) return false;
  std::string covered(bytes.size(), '\0');
  long long coveredBytes = -1;
  if (readable) {
    const std::uint64_t start = 0;
    coveredBytes = ReadAll(file, covered.data(), covered.size(), &start);
  }
  if (!WriteAllAt(file, bytes, 0)) {
    if (coveredBytes > 0) WriteAllAt(file, std::string_view(covered.data(), static_cast<std::size_t>(coveredBytes)), 0);
    if (CutTo(file, oldSize)) FlushFileBuffers(file);
    return false;
  }
  if (oldSize > bytes.size() && !CutTo(file, bytes.size())) {
    // A failed cut leaves old bytes after the new ones, past the bytes a
    // load reads: the new settings stand, and the save still holds.
  }
  return FlushFileBuffers(file) != 0;
}

// The attributes a save's new file takes from the old one (read-only is
// never among them: such a file is not replaced).
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// --- checked byte files ---

int ioResult = 0;

// The error number of a failed open, as the program's checked operations
// report it: the system's own numbers for these four, the names it has for
// a path that cannot be one counted as a path not found.
int ErrorNumberOfOpen(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return IoFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return IoPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return IoTooManyOpenFiles;
    default:  // access denied, a sharing violation, a device, a directory
      return IoAccessDenied;
  }
}

int ErrorNumberOfTransfer(DWORD error) { return error == ERROR_INVALID_HANDLE ? IoFileNotOpen : IoAccessDenied; }

}  // namespace

bool FileExists(std::string_view name) {
  const std::wstring path = SystemPath(name);
  return !path.empty() && !NamesADevice(path) && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadFileStart(std::string_view name, std::size_t maxBytes) {
  const HANDLE file = OpenPlainFile(SystemPath(name), GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(maxBytes, '\0');
  const long long got = ReadAll(file, bytes.data(), maxBytes);
  CloseHandle(file);
  if (got < 0) return {};
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

bool ReplaceFileWhole(std::string_view name, std::string_view bytes) {
  const WriteUnderWay underWay;
  const std::wstring path = SystemPath(name);
  // The old file, opened for writing, tells its attributes and takes the
  // bytes itself where nothing may be made beside it.
  bool readable = true;
  HANDLE old = OpenPlainFile(path, GENERIC_READ | GENERIC_WRITE);
  if (old == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    old = OpenPlainFile(path, GENERIC_WRITE);
    readable = false;
  }
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (old != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (MarkedReadOnly(old) || !GetFileInformationByHandle(old, &information)) {
      CloseHandle(old);
      return false;
    }
    if (information.dwFileAttributes & KeptAttributes) attributes = information.dwFileAttributes & KeptAttributes;
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND || path.empty()) {
    // A read-only file opened for writing gives access denied too: it is
    // left as it is, like any file that cannot be opened.
    return false;
  }
  const auto closeOld = [&] {
    if (old != INVALID_HANDLE_VALUE) CloseHandle(old);
    old = INVALID_HANDLE_VALUE;
  };
  // Closes the old file and gives the result.
  const auto done = [&](bool result) {
    closeOld();
    return result;
  };

  RemoveLeftoverTemporaries(path);
  std::wstring temporary;
  const HANDLE made = CreateTemporary(path, attributes, temporary);
  if (made == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool folderRefused = error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
    return done(old != INVALID_HANDLE_VALUE && (folderRefused || DiskFull(error)) &&
                WriteIntoFile(old, bytes, readable));
  }
  const bool written = WriteAll(made, bytes) && FlushFileBuffers(made);
  const bool diskFull = !written && DiskFull(GetLastError());
  const bool closed = CloseHandle(made) != 0;
  // The old file is closed before the move: Windows moves nothing over a
  // file that is open.
  const bool wasThere = old != INVALID_HANDLE_VALUE;
  if (written && closed) closeOld();
  if (!written || !closed) {
    DeleteFileW(temporary.c_str());
    // A full disk has no room for the new file, but the old file's own
    // clusters still take as many bytes as they hold.
    return done(diskFull && wasThere && WriteIntoFile(old, bytes, readable));
  }
  if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = GetLastError();
  DeleteFileW(temporary.c_str());
  if (!wasThere || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) return false;
  // Another program holds the old file open (a reader, an editor, a
  // scanner), so nothing may be moved over it; it may still be written, and
  // the bytes go into it as where nothing may be made beside it.
  old = OpenPlainFile(path, GENERIC_READ | GENERIC_WRITE);
  readable = old != INVALID_HANDLE_VALUE;
  if (!readable) old = OpenPlainFile(path, GENERIC_WRITE);
  return done(old != INVALID_HANDLE_VALUE && !MarkedReadOnly(old) && WriteIntoFile(old, bytes, readable));
}

bool CreateFileWhole(std::string_view name, std::string_view bytes) {
  const WriteUnderWay underWay;
  const std::wstring path = SystemPath(name);
  if (path.empty() || NamesADevice(path)) return false;
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = GetFileType(file) == FILE_TYPE_DISK && WriteAll(file, bytes) && FlushFileBuffers(file);
  const bool closed = CloseHandle(file) != 0;
  if (!written || !closed) {
    DeleteFileW(path.c_str());
    return false;
  }
  return true;
}

bool AppendWhole(std::string_view name, std::string_view bytes) {
  const WriteUnderWay underWay;
  const std::wstring path = SystemPath(name);
  // Appending alone: each write of this handle lands at the end of the file
  // in one piece, whatever other writers append before or after it.
  const HANDLE file = OpenPlainFile(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (MarkedReadOnly(file) || bytes.size() > MostBytesPerCall) {
    CloseHandle(file);
    return false;
  }
  DWORD written = 0;
  const bool wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
  const bool whole = wrote && written == bytes.size() && FlushFileBuffers(file);
  LARGE_INTEGER end{};
  const bool endKnown = SetFilePointerEx(file, LARGE_INTEGER{}, &end, FILE_CURRENT) != 0;
  const bool closed = CloseHandle(file) != 0;
  if (!whole && written > 0 && endKnown) {
    // Take back exactly what this write added: it ends where the write left
    // the pointer. Only while nothing follows it and it is still there: a
    // line another writer appended after it is never cut, and this write's
    // bytes then stay. A cut that fails leaves them too.
    const HANDLE cutter = OpenPlainFile(path, GENERIC_READ | GENERIC_WRITE);
    if (cutter != INVALID_HANDLE_VALUE) {
      const auto ownEnd = static_cast<std::uint64_t>(end.QuadPart);
      std::uint64_t size = 0;
      std::string there(written, '\0');
      const std::uint64_t ownStart = ownEnd >= written ? ownEnd - written : 0;
      if (ownEnd >= written && SizeOf(cutter, size) && size == ownEnd &&
          ReadAll(cutter, there.data(), there.size(), &ownStart) == static_cast<long long>(written) &&
          std::memcmp(there.data(), bytes.data(), written) == 0 && CutTo(cutter, ownStart))
        FlushFileBuffers(cutter);
      CloseHandle(cutter);
    }
  }
  return whole && closed;
}

namespace {

// Reads more of a text file's bytes; 0 at its end or on a failed read.
std::size_t ReadMoreText(HANDLE file, char* into, std::size_t room) {
  DWORD got = 0;
  if (!ReadFile(file, into, ChunkOf(room), &got, nullptr)) return 0;
  return got;
}

auto MoreTextOf(const TextReader& reader) {
  return [file = HandleIn(reader.handle)](char* into, std::size_t room) { return ReadMoreText(file, into, room); };
}

}  // namespace

bool OpenTextForReading(TextReader& reader, std::string_view name) {
  CloseText(reader);
  const HANDLE file = OpenPlainFile(SystemPath(name), GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) return false;
  reader.handle = HandleOf(file);
  buffered_reads::StartText(reader);
  return true;
}

bool TextAtEnd(TextReader& reader) {
  return !reader.handle.IsOpen() || buffered_reads::TextAtEnd(reader, MoreTextOf(reader));
}

bool MoveTextTo(TextReader& reader, std::uint64_t offset) {
  if (!reader.handle.IsOpen() || offset > static_cast<std::uint64_t>(LLONG_MAX)) return false;
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(HandleIn(reader.handle), at, nullptr, FILE_BEGIN)) return false;
  buffered_reads::DropTextAhead(reader);
  return true;
}

std::string_view NextTextLine(TextReader& reader, std::size_t maxChars) {
  if (!reader.handle.IsOpen()) return {};
  return buffered_reads::NextLine(reader, maxChars, MoreTextOf(reader));
}

std::string ReadTextLine(TextReader& reader, std::size_t maxChars) {
  return std::string(NextTextLine(reader, maxChars));
}

void CloseText(TextReader& reader) {
  if (reader.handle.IsOpen()) CloseHandle(HandleIn(reader.handle));
  reader = TextReader{};
}

void OpenByteFile(ByteFile& file, std::string_view name) {
  if (file.handle.IsOpen()) CloseByteFile(file);
  const HANDLE opened = OpenPlainFile(SystemPath(name), GENERIC_READ);
  if (opened == INVALID_HANDLE_VALUE) {
    ioResult = ErrorNumberOfOpen(GetLastError());
    return;
  }
  file.handle = HandleOf(opened);
  file.aheadNext = file.aheadEnd = 0;
  ioResult = 0;
}

std::size_t BlockRead(ByteFile& file, void* buffer, std::size_t count) {
  if (!file.handle.IsOpen()) {
    ioResult = IoFileNotOpen;
    return 0;
  }
  const HANDLE handle = HandleIn(file.handle);
  const std::optional<std::size_t> done = buffered_reads::ReadBlock(
      file, buffer, count, [handle](unsigned char* into, std::size_t size) { return ReadAll(handle, into, size); });
  ioResult = done ? 0 : ErrorNumberOfTransfer(GetLastError());
  return done.value_or(0);
}

void BlockReadExact(ByteFile& file, void* buffer, std::size_t count) {
  const std::size_t got = BlockRead(file, buffer, count);
  if (ioResult == 0 && got < count) ioResult = IoShortRead;
}

void CloseByteFile(ByteFile& file) {
  if (!file.handle.IsOpen()) {
    ioResult = IoFileNotOpen;
    return;
  }
  const bool closed = CloseHandle(HandleIn(file.handle)) != 0;
  const DWORD error = GetLastError();
  file.handle = FileHandle{};
  file.aheadNext = file.aheadEnd = 0;
  ioResult = closed ? 0 : ErrorNumberOfTransfer(error);
}

int IOResult() {
  const int result = ioResult;
  ioResult = 0;
  return result;
}
