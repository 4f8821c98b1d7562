// talvek-launch's system calls on a POSIX system.
#include "launch/launch_system.h"

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "launch/program_lookup.h"
#include "platform/exit.h"

namespace {
constexpr int ExitRefused = 2;
constexpr int ExitNoProgram = 127;
}  // namespace

int RunProgramIn(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  struct sigaction ignore {
  }, interruptWas{}, quitWas{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &interruptWas);
  sigaction(SIGQUIT, &ignore, &quitWas);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(ExitRefused);
    execv(program.c_str(), argv.data());
    _exit(ExitNoProgram);
  }
  int status = 0;
  int code = ExitNoProgram;
  if (child > 0) {
    pid_t waited;
    do waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited == child) code = WIFEXITED(status) ? WEXITSTATUS(status) : ExitInterruptBase + WTERMSIG(status);
  }
  sigaction(SIGINT, &interruptWas, nullptr);
  sigaction(SIGQUIT, &quitWas, nullptr);
  return code;
}

void WaitForEnter() {
  // Straight from standard input: at its end the launcher still ends.
  char c = 0;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n' || c == '\r') break;
  }
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string executable(path, static_cast<std::size_t>(length));
  const std::size_t slash = executable.rfind('/');
  return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1);
}

std::string ProgramFileName(const std::string& name) { return name; }

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::optional<UserFolders> UserFoldersOfEnvironment() {
  return XdgUserFolders(std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

bool OpenInBrowser(const std::string& page) {
  const char* path = std::getenv("PATH");
  const std::string opener = FindProgram("xdg-open", {}, path ? path : "");
  return !opener.empty() && RunProgramIn(opener, {page}, "") == 0;
}
