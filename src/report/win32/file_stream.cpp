// talvek-report's reading of files on Windows.
#include "report/file_stream.h"

#include <windows.h>

#include <vector>

#include "report/win32/system_text.h"

// Hands the file to take in pieces of up to 1 MiB. A piece is valid only during its call, as the
// next read overwrites the buffer, and take may have had some pieces before a Failed comes back.
FileStreamed StreamRegularFile(const std::string& path, const std::function<void(std::string_view)>& take,
                               std::string& error) {
  // Shared with the drill's writers; a directory opens too (backup
  // semantics), so that it is told apart from a missing file.
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Read at once, before another system call can replace it.
    const DWORD failure = GetLastError();
    error = ErrorText(failure);
    return IsMissing(failure) ? FileStreamed::Missing : FileStreamed::Failed;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  // Pipes and devices can be opened by name too, but are not of the disk type.
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  if (!disk || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = disk && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "it is a directory"
                                                                              : "it is not a regular file";
    CloseHandle(file);
    return FileStreamed::Failed;
  }
  // On the heap, as 1 MiB is a thread's whole default stack.
  std::vector<char> buffer(1 << 20);
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
      error = ErrorText(GetLastError());
      CloseHandle(file);
      return FileStreamed::Failed;
    }
    // A successful read of no bytes marks the end of the file.
    if (count == 0) break;
    take(std::string_view(buffer.data(), count));
  }
  CloseHandle(file);
  return FileStreamed::Whole;
}
