// talvek-report's system calls on a POSIX system.
#include "report/report_system.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/term/terminal_environment.h"
#include "report/children.h"

// The directory should be the one that path lies in: its owner is the one who gets the file when
// root runs this.
NewFileOutcome MakeNewFile(const std::string& path, const std::string& directory, std::string_view bytes,
                           std::string& error) {
  struct stat place {};
  if (stat(directory.c_str(), &place) != 0) {
    error = std::strerror(errno);
    return NewFileOutcome::NoDirectory;
  }
  if (!S_ISDIR(place.st_mode)) {
    error = "it is not a directory";
    return NewFileOutcome::NoDirectory;
  }
  // O_EXCL makes the test for an existing entry and the creation one step; a link at that name
  // also counts as existing, even when its target is gone.
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (file < 0) {
    error = std::strerror(errno);
    return errno == EEXIST ? NewFileOutcome::Exists : NewFileOutcome::Failed;
  }
  ssize_t written = -1;
  // Repeated only when a signal interrupts before a byte is written. A short count is not
  // continued but treated as a failure below.
  do written = write(file, bytes.data(), bytes.size());
  while (written < 0 && errno == EINTR);
  // Saved now, since the calls below may change errno.
  const int writeError = errno;
  bool whole = written == static_cast<ssize_t>(bytes.size());
  if (whole && geteuid() == 0 && fchown(file, place.st_uid, place.st_gid) != 0) whole = false;
  // Some file systems report a failed write only at the close.
  if (close(file) != 0) whole = false;
  if (!whole) {
    // Picks the cause before unlink can change errno. If all bytes were written, fchown or close
    // failed and errno tells why; a short write sets no errno, so a full disk is reported.
    const int fault = written < 0 ? writeError : written == static_cast<ssize_t>(bytes.size()) ? errno : ENOSPC;
    unlink(path.c_str());
    error = std::strerror(fault);
    return NewFileOutcome::Failed;
  }
  return NewFileOutcome::Made;
}

// POSIX output has no text mode that alters line ends, so there is nothing to switch.
void KeepOutputBytes() {}

OutputTerminal StandardOutputTerminal() {
  OutputTerminal output;
  output.terminal = isatty(STDOUT_FILENO);
  output.utf8 = LocaleIsUtf8();
  output.sequences = TermTakesSequences();
  winsize size{};
  if (output.terminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) output.columns = size.ws_col;
  return output;
}

std::filesystem::path PathOf(const std::string& name) { return name; }

std::string PathText(const std::filesystem::path& path) { return path.string(); }

// Leaves out the program name, so argc must be at least 1.
std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

bool MessagesMayBeUtf8() { return LocaleIsUtf8(); }

std::optional<std::string> ChildrenFolder() {
  return LauncherDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::filesystem::path UsersCurrentDirectory() {
  // PWD, when it still names the current directory.
  std::error_code failure;
  const char* pwd = std::getenv("PWD");
  struct stat named {
  }, here{};
  // Device and inode together identify a directory, so an outdated PWD is ignored. A valid one is
  // preferred because it keeps the symbolic links in the user's path, which current_path would
  // resolve.
  if (pwd && pwd[0] == '/' && stat(pwd, &named) == 0 && stat(".", &here) == 0 && named.st_dev == here.st_dev &&
      named.st_ino == here.st_ino)
    return pwd;
  // On failure this gives an empty path instead of throwing.
  return std::filesystem::current_path(failure);
}
