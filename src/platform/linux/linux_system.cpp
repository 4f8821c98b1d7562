// The calls of linux_system.h, on Linux.
#include "platform/linux/linux_system.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

void BringPagesIn(void* start, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  // madvise takes only a page-aligned start, so the start is rounded down and the length grows by
  // the same amount. With 4096-byte pages, start 0x5010 and 0x2000 bytes become 0x5000 and 0x2010.
  const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<uintptr_t>(start);
  const uintptr_t firstPage = first & ~(pageSize - 1);
  madvise(reinterpret_cast<void*>(firstPage), first + bytes - firstPage, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)bytes;
#endif
}

bool ComposeTableSetToNoneUnlessNamed() {
  // A variable that is set but empty also counts as named, since only a null from getenv lets the
  // set go ahead.
  return !getenv("XCOMPOSEFILE") && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
}

void ComposeTableMadeEmptyForWayland() {
  const int table = memfd_create("talvek-compose", MFD_CLOEXEC);
  if (table >= 0 && write(table, "\n", 1) == 1) {
    // The descriptor stays open on purpose: the /proc/self/fd path leads to the table only while
    // it is.
    setenv("XCOMPOSEFILE", ("/proc/self/fd/" + std::to_string(table)).c_str(), 1);
    return;
  }
  if (table >= 0) close(table);
  unsetenv("XCOMPOSEFILE");  // the locale's own table, then
}

namespace {

// One jump target serves the whole process, so guarded runs must not nest or overlap. A
// guardedThread of 0 matches no thread.
sigjmp_buf faultedAt;
pid_t guardedThread = 0;

extern "C" void BackFromFault(int signal_number) {
  if (gettid() == guardedThread) siglongjmp(faultedAt, signal_number);
  signal(signal_number, SIG_DFL);  // another thread: the fault is let through
}

constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

}  // namespace

// faulted is only ever set, so the caller clears it first. The jump out of a fault skips the
// destructors of step's frames, and locks taken there stay held.
bool RunGuardedAgainstFaults(bool (*step)(), bool& faulted) {
  struct sigaction guard = {}, before[std::size(FaultSignals)];
  guard.sa_handler = BackFromFault;
  sigemptyset(&guard.sa_mask);
  for (std::size_t i = 0; i < std::size(FaultSignals); ++i) sigaction(FaultSignals[i], &guard, &before[i]);
  guardedThread = gettid();
  bool done = false;
  // The 1 saves the signal mask, which the jump restores; otherwise the caught signal would stay
  // blocked after the handler. A fault leaves done false, as its assignment is never reached.
  if (sigsetjmp(faultedAt, 1) == 0)
    done = step();
  else
    faulted = true;
  guardedThread = 0;
  for (std::size_t i = 0; i < std::size(FaultSignals); ++i) sigaction(FaultSignals[i], &before[i], nullptr);
  return done;
}

bool RunWithErrorStreamSilenced(bool (*step)()) {
  const int errorStream = dup(STDERR_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY);
  // The stream is redirected only when a copy exists to restore it from; step runs either way.
  const bool silenced = errorStream >= 0 && nowhere >= 0 && dup2(nowhere, STDERR_FILENO) >= 0;
  const bool done = step();
  if (silenced) dup2(errorStream, STDERR_FILENO);
  if (errorStream >= 0) close(errorStream);
  if (nowhere >= 0) close(nowhere);
  return done;
}

void* LoadSdlLibraryFile(std::string& whyNot) {
  constexpr const char* LibraryName = "libSDL2-2.0.so.0";
  // Lazy binding, as the dynamic linker binds a library the program is
  // linked with; local, so nothing else can pick up SDL's names.
  void* library = dlopen(LibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    whyNot = error ? error : LibraryName;
  }
  return library;
}

void* FunctionOfLibrary(void* library, const char* name) { return dlsym(library, name); }

void UnloadLibrary(void* library) { dlclose(library); }

std::string FolderOfRunningProgram() {
  char path[PATH_MAX];
  // readlink writes no terminator, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string executable(path, static_cast<std::size_t>(length));
  const std::size_t slash = executable.rfind('/');
  return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1);
}

bool ReadOwnLink(const std::string& path, std::string& target) {
  const int link = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (link < 0) return false;
  struct stat status;
  char bytes[PATH_MAX];
  ssize_t length = -1;
  // O_PATH with O_NOFOLLOW opened the link itself, so the owner check and the empty-name
  // readlinkat concern the same link even if the path is swapped meanwhile.
  if (fstat(link, &status) == 0 && S_ISLNK(status.st_mode) && status.st_uid == geteuid())
    length = readlinkat(link, "", bytes, sizeof bytes);
  close(link);
  // A target that fills the buffer may be cut short, so it is refused. Refusing an empty one lets
  // OpenThroughOwnLink look at the first character.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof bytes) {
    errno = EACCES;  // another user's link, or one that changed meanwhile
    return false;
  }
  target.assign(bytes, static_cast<std::size_t>(length));
  return true;
}

long FlockHolder(std::uint64_t device, std::uint64_t inode) {
  // /proc/locks lists each lock with its process and the device and inode of
  // the locked file.
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (!locks) return 0;
  long holder = 0;
  char line[256];
  while (std::fgets(line, sizeof line, locks)) {
    char kind[16];
    long pid = 0;
    unsigned major_number = 0, minor_number = 0;
    unsigned long lockedInode = 0;
    if (std::strstr(line, "->")) continue;  // a process waiting for the lock
    // Starred fields are not counted, hence five: "1: FLOCK ADVISORY WRITE 1234 08:02:5678 0 EOF"
    // gives FLOCK, 1234, 8, 2 and 5678, with the device numbers read as hexadecimal.
    if (std::sscanf(line, "%*d: %15s %*s %*s %ld %x:%x:%lu", kind, &pid, &major_number, &minor_number, &lockedInode) ==
            5 &&
        std::strcmp(kind, "FLOCK") == 0 && major_number == major(device) && minor_number == minor(device) &&
        lockedInode == inode && pid > 0) {
      holder = pid;
      break;
    }
  }
  std::fclose(locks);
  return holder;
}
