/*
 * Reads a regular file from start to end in blocks of at most 1 MiB and hands each one to the
 * caller's function. A missing path is told apart from other failures.
 */
#include "report/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

FileStreamed StreamRegularFile(const std::string& path, const std::function<void(std::string_view)>& take,
                               std::string& error) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe.
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file < 0) {
    const bool missing = errno == ENOENT;
    error = std::strerror(errno);
    return missing ? FileStreamed::Missing : FileStreamed::Failed;
  }
  struct stat status {};
  // Checks the open descriptor, not the path, so the file examined is the one read.
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? "it is a directory" : "it is not a regular file";
    close(file);
    return FileStreamed::Failed;
  }
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t count = read(file, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = std::strerror(errno);
      close(file);
      return FileStreamed::Failed;
    }
    if (count == 0) break;
    // The view points into the buffer, which the next read overwrites; take must copy what it
    // keeps.
    take(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
  }
  close(file);
  return FileStreamed::Whole;
}
