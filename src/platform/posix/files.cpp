// Files on a POSIX system. The writers never leave a file half-written: a
// replace writes a new file beside the old one and renames it over (or, where
// nothing may be made beside it or the disk has no block left for it, writes
// into the old file without emptying it first), a create removes what it made
// when it fails, an append takes its own partial line off again. The stops
// from outside (Ctrl+C, a closed terminal, a kill) are held back while a
// writer runs, so a stop falls before or after it, never inside; no open
// waits, so holding them never holds the program.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "platform/linux/linux_system.h"
#include "platform/posix/stop_signals.h"
#include "platform/shared/buffered_reads.h"

namespace {

// Writes every byte, through short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Reads until count bytes or the end of the file; -1 on an error.
ssize_t ReadAll(int fd, void* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd, static_cast<char*>(buffer) + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// The open file's descriptor, which the handle holds.
int DescriptorOf(FileHandle handle) { return static_cast<int>(handle.value); }
FileHandle HandleOf(int fd) { return {fd}; }

bool CloseChecked(int fd) { return ::close(fd) == 0 || errno == EINTR; }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The permission bits a newly created file gets from the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A file the user has marked read-only keeps its content, even for a user
// (root) whom the system would let write it anyway.
bool HasWriteBit(const struct stat& status) { return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

constexpr int MostLinksFollowed = 8;

int OpenPlainFile(const std::string& path, int flags, int linksFollowed);

// Run as root, the link at path (the open found one there) is followed only
// when root owns it: its target is read from the very link whose owner was
// checked, and opened by the same rules, its own link included.
int OpenThroughOwnLink(const std::string& path, int flags, int linksFollowed) {
  if (linksFollowed >= MostLinksFollowed) {
    errno = ELOOP;
    return -1;
  }
  std::string next;
  if (!ReadOwnLink(path, next)) return -1;
  if (next.front() != '/') next = DirectoryOf(path) + "/" + next;
  return OpenPlainFile(next, flags, linksFollowed + 1);
}

// Opens an existing regular file, never waiting and never taking the
// terminal: an entry of another kind is refused before it is opened (so no
// device is opened at all) and again after (O_NONBLOCK: a named pipe's open
// returns at once), in case it was swapped meanwhile. Run as root, a link
// owned by another user is not followed. -1 with errno set when refused.
int OpenPlainFile(const std::string& path, int flags, int linksFollowed = 0) {
  struct stat status;
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    errno = EACCES;
    return -1;
  }
  flags |= O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd;
  if (::geteuid() == 0) {
    fd = ::open(path.c_str(), flags | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP) return OpenThroughOwnLink(path, flags, linksFollowed);
  } else {
    fd = ::open(path.c_str(), flags);
  }
  if (fd < 0) return -1;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

// Writes every byte at that offset, through short writes and interruptions.
bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// The new file of a save is named after the file, with six characters that
// make it unique.
constexpr const char* TemporaryInfix = ".new-";
constexpr std::size_t TemporaryUniqueChars = 6;
// A save takes milliseconds: a new file left for a minute or more is one
// whose save was killed.
constexpr time_t LeftoverAge_s = 60;

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes the new files that killed saves of this file left beside it.
void RemoveLeftoverTemporaries(const std::string& path) {
  const std::string prefix = BaseNameOf(path) + TemporaryInfix;
  DIR* directory = ::opendir(DirectoryOf(path).c_str());
  if (!directory) return;
  const time_t now = ::time(nullptr);
  while (const struct dirent* entry = ::readdir(directory)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + TemporaryUniqueChars || name.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat status;
    if (::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode)) continue;
    const time_t age_s = now - status.st_mtime;
    if (age_s >= LeftoverAge_s || age_s <= -LeftoverAge_s) ::unlinkat(::dirfd(directory), entry->d_name, 0);
  }
  ::closedir(directory);
}

// The save into the file itself, for a file whose directory may not be
// written: the bytes at its start, then the cut to their length, then the
// flush; never emptied first. A write that fails puts back the old bytes it
// covered (when the file could be read) and cuts off what it added past the
// old end, so the old file stands whole. A cut that fails leaves the old
// bytes after the new ones; they lie past the bytes a load reads.
bool WriteIntoFile(int fd, std::string_view bytes, const struct stat& status, bool readable) {
  std::string covered(bytes.size(), '\0');
  ssize_t coveredBytes = -1;
  if (readable) {
    do {
      coveredBytes = ::pread(fd, covered.data(), covered.size(), 0);
    } while (coveredBytes < 0 && errno == EINTR);
  }
  if (!WriteAllAt(fd, bytes, 0)) {
    if (coveredBytes > 0) WriteAllAt(fd, std::string_view(covered.data(), static_cast<std::size_t>(coveredBytes)), 0);
    if (::ftruncate(fd, status.st_size) == 0) ::fsync(fd);
    return false;
  }
  const auto length = static_cast<off_t>(bytes.size());
  if (status.st_size > length && ::ftruncate(fd, length) != 0) {
    // A failed cut leaves old bytes after the new ones, past the bytes a
    // load reads: the new settings stand, and the save still holds.
  }
  return ::fsync(fd) == 0;
}

// --- checked byte files ---

int ioResult = 0;

// The error number of a failed open, as the program's checked operations
// report it.
int ErrorNumberOfOpen(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      // A name whose folder is missing is a path not found.
      struct stat status;
      const std::string directory = DirectoryOf(path);
      if (path.find('/') != std::string::npos && ::stat(directory.c_str(), &status) != 0) return IoPathNotFound;
      return IoFileNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
      return IoPathNotFound;
    case EMFILE:
    case ENFILE:
      return IoTooManyOpenFiles;
    default:  // EACCES, EPERM, EISDIR and the rest
      return IoAccessDenied;
  }
}

int ErrorNumberOfTransfer(int error) { return error == EBADF ? IoFileNotOpen : IoAccessDenied; }

}  // namespace

bool FileExists(std::string_view name) {
  struct stat status;
  return ::stat(std::string(name).c_str(), &status) == 0;
}

std::string ReadFileStart(std::string_view name, std::size_t maxBytes) {
  const int fd = OpenPlainFile(std::string(name), O_RDONLY);
  if (fd < 0) return {};
  std::string bytes(maxBytes, '\0');
  const ssize_t got = ReadAll(fd, bytes.data(), maxBytes);
  ::close(fd);
  if (got < 0) return {};
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

bool ReplaceFileWhole(std::string_view name, std::string_view bytes) {
  const SignalsHeldBack held(StopSignalSet());
  const std::string path(name);
  // The old file, opened for writing, tells its owner, group and mode, and
  // takes the bytes itself where nothing may be made beside it.
  int old = OpenPlainFile(path, O_RDWR);
  bool readable = true;
  if (old < 0 && errno == EACCES) {
    old = OpenPlainFile(path, O_WRONLY);
    readable = false;
  }
  struct stat status;
  if (old >= 0) {
    if (::fstat(old, &status) != 0 || !HasWriteBit(status)) {
      ::close(old);
      return false;
    }
  } else if (errno != ENOENT) {
    return false;
  }
  // Closes the old file and gives the result.
  const auto done = [&](bool result) {
    if (old >= 0) ::close(old);
    return result;
  };

  RemoveLeftoverTemporaries(path);
  std::string temporary = path + TemporaryInfix + std::string(TemporaryUniqueChars, 'X');
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    const bool directoryRefused = errno == EACCES || errno == EPERM || errno == EROFS;
    const bool diskFull = errno == ENOSPC || errno == EDQUOT;
    return done(old >= 0 && (directoryRefused || diskFull) && WriteIntoFile(old, bytes, status, readable));
  }
  // The old file's owner and group (root's save leaves a child's file in the
  // child's hands), then its mode, which a change of owner may have cut.
  bool owned = true;
  if (old >= 0) {
    struct stat made;
    owned = ::fstat(fd, &made) == 0 && ((made.st_uid == status.st_uid && made.st_gid == status.st_gid) ||
                                        ::fchown(fd, status.st_uid, status.st_gid) == 0);
  }
  if (!owned) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return done(WriteIntoFile(old, bytes, status, readable));
  }
  const mode_t mode = old >= 0 ? status.st_mode & 07777 : NewFileMode();
  const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const bool diskFull = !written && (errno == ENOSPC || errno == EDQUOT);
  const bool closed = CloseChecked(fd);
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    // A full disk has no block for the new file, but the old file's own
    // blocks still take as many bytes as they hold.
    return done(diskFull && old >= 0 && WriteIntoFile(old, bytes, status, readable));
  }
  SyncDirectory(DirectoryOf(path));
  return done(true);
}

bool CreateFileWhole(std::string_view name, std::string_view bytes) {
  const SignalsHeldBack held(StopSignalSet());
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = CloseChecked(fd);
  if (!written || !closed) {
    ::unlink(path.c_str());
    return false;
  }
  SyncDirectory(DirectoryOf(path));
  return true;
}

bool AppendWhole(std::string_view name, std::string_view bytes) {
  const SignalsHeldBack held(StopSignalSet());
  const int fd = OpenPlainFile(std::string(name), O_WRONLY | O_APPEND);
  if (fd < 0) return false;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !HasWriteBit(status)) {
    ::close(fd);
    return false;
  }
  // One write: its bytes land at the end in one piece, whatever other
  // writers append before or after them.
  ssize_t written;
  do {
    written = ::write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  bool whole = written == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  if (!whole && written > 0) {
    // Take back exactly what this write added: it ends where the write left
    // the offset. Only while nothing follows it: a line another writer
    // appended after it is never cut, and this write's bytes then stay. A
    // cut that fails leaves them too; nothing else is tried.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    struct stat now;
    if (end >= written && ::fstat(fd, &now) == 0 && now.st_size == end && ::ftruncate(fd, end - written) == 0)
      ::fsync(fd);
  }
  whole = CloseChecked(fd) && whole;
  return whole;
}

namespace {

// Reads more of a text file's bytes, through interruptions; 0 at its end or
// on a failed read.
std::size_t ReadMoreText(int fd, char* into, std::size_t room) {
  for (;;) {
    const ssize_t got = ::read(fd, into, room);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
}

auto MoreTextOf(const TextReader& reader) {
  return [fd = DescriptorOf(reader.handle)](char* into, std::size_t room) { return ReadMoreText(fd, into, room); };
}

}  // namespace

bool OpenTextForReading(TextReader& reader, std::string_view name) {
  CloseText(reader);
  const int fd = OpenPlainFile(std::string(name), O_RDONLY);
  if (fd < 0) return false;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  reader.handle = HandleOf(fd);
  buffered_reads::StartText(reader);
  return true;
}

bool TextAtEnd(TextReader& reader) {
  return !reader.handle.IsOpen() || buffered_reads::TextAtEnd(reader, MoreTextOf(reader));
}

bool MoveTextTo(TextReader& reader, std::uint64_t offset) {
  if (!reader.handle.IsOpen() || offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  const auto at = static_cast<off_t>(offset);
  if (::lseek(DescriptorOf(reader.handle), at, SEEK_SET) != at) return false;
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
  if (reader.handle.IsOpen()) ::close(DescriptorOf(reader.handle));
  reader = TextReader{};
}

void OpenByteFile(ByteFile& file, std::string_view name) {
  if (file.handle.IsOpen()) CloseByteFile(file);
  const std::string path(name);
  const int fd = OpenPlainFile(path, O_RDONLY);
  if (fd < 0) {
    ioResult = ErrorNumberOfOpen(errno, path);
    return;
  }
  file.handle = HandleOf(fd);
  file.aheadNext = file.aheadEnd = 0;
  ioResult = 0;
}

std::size_t BlockRead(ByteFile& file, void* buffer, std::size_t count) {
  if (!file.handle.IsOpen()) {
    ioResult = IoFileNotOpen;
    return 0;
  }
  const int fd = DescriptorOf(file.handle);
  const std::optional<std::size_t> done = buffered_reads::ReadBlock(
      file, buffer, count, [fd](unsigned char* into, std::size_t size) { return ReadAll(fd, into, size); });
  ioResult = done ? 0 : ErrorNumberOfTransfer(errno);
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
  const bool closed = CloseChecked(DescriptorOf(file.handle));
  const int error = errno;
  file.handle = {};
  file.aheadNext = file.aheadEnd = 0;
  ioResult = closed ? 0 : ErrorNumberOfTransfer(error);
}

int IOResult() {
  const int result = ioResult;
  ioResult = 0;
  return result;
}
