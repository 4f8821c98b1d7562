// The lock of the current directory that its writers take: a whole-file lock
// on the directory itself, which goes with the process.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/linux/linux_system.h"

bool LockCurrentDirectory(std::string& holder) {
  holder.clear();
  static int lockFd = -1;  // held until the process ends
  if (lockFd >= 0) ::close(lockFd);
  lockFd = ::open(".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (lockFd < 0) return true;
  int locked;
  do {
    locked = ::flock(lockFd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0 || errno != EWOULDBLOCK) return true;
  // Who holds it, when the system tells.
  struct stat status;
  const bool known = ::fstat(lockFd, &status) == 0;
  ::close(lockFd);
  lockFd = -1;
  const long pid = known ? FlockHolder(status.st_dev, status.st_ino) : 0;
  if (pid > 0) holder = "process " + std::to_string(pid);
  return false;
}
