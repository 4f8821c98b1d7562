// Files on a POSIX system. The writers never leave a file half-written: a
// replace writes a new file beside the old one and renames it over, a create
// removes what it made when it fails, an append cuts a partial line off again.
// The stops from outside (Ctrl+C, a closed terminal, a kill) are held back
// while a writer runs, so a stop falls before or after it, never inside.
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Holds back the stopping signals for its lifetime; a signal that arrives
// meanwhile is delivered when the previous mask comes back.
struct StopsHeldBack {
  sigset_t previous;
  StopsHeldBack() {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, signal_number);
    sigprocmask(SIG_BLOCK, &stops, &previous);
  }
  ~StopsHeldBack() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  StopsHeldBack(const StopsHeldBack&) = delete;
  StopsHeldBack& operator=(const StopsHeldBack&) = delete;
};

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
bool MayBeWritten(const std::string& path, const struct stat& status) {
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::access(path.c_str(), W_OK) == 0;
}

void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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
  const int fd = ::open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string bytes(maxBytes, '\0');
  const ssize_t got = ReadAll(fd, bytes.data(), maxBytes);
  ::close(fd);
  if (got < 0) return {};
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

bool ReplaceFileWhole(std::string_view name, std::string_view bytes) {
  const StopsHeldBack held;
  const std::string path(name);
  mode_t mode = 0;
  struct stat status;
  if (::stat(path.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode) || !MayBeWritten(path, status)) return false;
    mode = status.st_mode & 07777;
  } else if (errno == ENOENT) {
    mode = NewFileMode();
  } else {
    return false;
  }

  const std::string directory = DirectoryOf(path);
  std::string temporary = path + ".new-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = CloseChecked(fd);
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncDirectory(directory);
  return true;
}

bool CreateFileWhole(std::string_view name, std::string_view bytes) {
  const StopsHeldBack held;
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
  const StopsHeldBack held;
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return false;
  }
  bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!written) {
    // Cut the partial line off, so the file holds exactly what it held.
    ::ftruncate(fd, status.st_size);
    ::fsync(fd);
  }
  written = CloseChecked(fd) && written;
  return written;
}

bool OpenTextForReading(TextReader& reader, std::string_view name) {
  CloseText(reader);
  reader.file = std::fopen(std::string(name).c_str(), "rb");
  return reader.file != nullptr;
}

bool TextAtEnd(TextReader& reader) {
  if (!reader.file) return true;
  const int next = std::getc(reader.file);
  if (next == EOF) return true;
  std::ungetc(next, reader.file);
  return false;
}

std::string ReadTextLine(TextReader& reader, std::size_t maxChars) {
  std::string line;
  if (!reader.file) return line;
  // One character more than asked is kept, so that a CR right before the LF
  // can still be told apart from the line's last kept character.
  bool cut = false;
  int previous = EOF;
  int next;
  while ((next = std::getc(reader.file)) != EOF && next != '\n') {
    if (line.size() <= maxChars) {
      line.push_back(static_cast<char>(next));
    } else {
      cut = true;
    }
    previous = next;
  }
  if (next == '\n' && previous == '\r' && !cut) line.pop_back();
  if (line.size() > maxChars) line.resize(maxChars);
  return line;
}

void CloseText(TextReader& reader) {
  if (reader.file) std::fclose(reader.file);
  reader.file = nullptr;
}

void OpenByteFile(ByteFile& file, std::string_view name) {
  if (file.fd >= 0) CloseByteFile(file);
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ioResult = ErrorNumberOfOpen(errno, path);
    return;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(fd);
    ioResult = IoAccessDenied;
    return;
  }
  file.fd = fd;
  ioResult = 0;
}

std::size_t BlockRead(ByteFile& file, void* buffer, std::size_t count) {
  if (file.fd < 0) {
    ioResult = IoFileNotOpen;
    return 0;
  }
  const ssize_t got = ReadAll(file.fd, buffer, count);
  if (got < 0) {
    ioResult = ErrorNumberOfTransfer(errno);
    return 0;
  }
  ioResult = 0;
  return static_cast<std::size_t>(got);
}

void BlockReadExact(ByteFile& file, void* buffer, std::size_t count) {
  const std::size_t got = BlockRead(file, buffer, count);
  if (ioResult == 0 && got < count) ioResult = IoShortRead;
}

void CloseByteFile(ByteFile& file) {
  if (file.fd < 0) {
    ioResult = IoFileNotOpen;
    return;
  }
  const bool closed = CloseChecked(file.fd);
  const int error = errno;
  file.fd = -1;
  ioResult = closed ? 0 : ErrorNumberOfTransfer(error);
}

int IOResult() {
  const int result = ioResult;
  ioResult = 0;
  return result;
}
