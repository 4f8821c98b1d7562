// The launcher's calls to the system on Linux: /proc/self/exe, the XDG
// folders, fork and exec, xdg-open and the desktop entry of a child.
#include "launch/launch_system.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "launch/menu_entry.h"
#include "launch/program_lookup.h"
#include "launch/user_folders.h"
#include "platform/exit.h"
#include "platform/files.h"

namespace {

constexpr int ExitRefused = 2;
constexpr int ExitNoProgram = 127;

}  // namespace

std::vector<std::string> LauncherArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string executable(path, static_cast<std::size_t>(length));
  const std::size_t slash = executable.rfind('/');
  return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1);
}

bool IsRunnableFile(const std::string& path) {
  struct stat status;
  // Directories can pass the X_OK test too, hence the check for a regular file; stat follows
  // symbolic links, so a link to a program counts.
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string ProgramFileName(std::string_view program) { return std::string(program); }

std::string ProgramSearchPath() {
  const char* path = std::getenv("PATH");
  return path ? path : "";
}

std::optional<LauncherFolders> LauncherFoldersOfUser() {
  const char* home = std::getenv("HOME");
  const auto data = UserFolder(std::getenv("XDG_DATA_HOME"), home, ".local/share");
  const auto cache = UserFolder(std::getenv("XDG_CACHE_HOME"), home, ".cache");
  if (!data) return std::nullopt;
  // Without a cache folder the result still stands, with its third folder empty; only a missing
  // data folder gives nullopt.
  return LauncherFolders{*data + "/talvek", *data + "/applications", cache ? *cache + "/talvek" : std::string()};
}

std::string ChildrenFolderAsWritten() { return "$XDG_DATA_HOME/talvek/"; }

std::string NoUserFolderText(UserFolderKind kind) {
  return kind == UserFolderKind::Children ? "HOME is not set or is empty, and so is XDG_DATA_HOME: there is no folder "
                                            "to keep the children's files in"
                                          : "HOME is not set or is empty, and so is XDG_CACHE_HOME: there is no folder "
                                            "to keep the progress page in";
}

bool SystemTakesFolderName(std::string_view) { return true; }

bool FolderNamesIgnoreCase() { return false; }

std::uint64_t RegularFileSize(const std::string& path) {
  struct stat status;
  // A missing file and an empty one both give 0.
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// Returns the program's exit status, or ExitInterruptBase plus the signal's number if a signal
// ended it, or ExitNoProgram if fork or execv failed.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
  // Holds pointers into program and arguments, not copies, and is filled before fork so that the
  // child need not allocate.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  struct sigaction ignore {
  }, interruptWas{}, quitWas{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Ctrl+C at a terminal reaches the whole foreground group. Ignoring it before fork leaves no
  // moment in which it could end the launcher while the program runs.
  sigaction(SIGINT, &ignore, &interruptWas);
  sigaction(SIGQUIT, &ignore, &quitWas);
  const pid_t child = fork();
  if (child == 0) {
    // Ignored signals stay ignored through exec, so without this reset the program would start out
    // deaf to Ctrl+C.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    // _exit skips the exit handlers and stdio buffers copied from the launcher, which could
    // otherwise run or be flushed twice.
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(ExitRefused);
    execv(program.c_str(), argv.data());
    _exit(ExitNoProgram);
  }
  int status = 0;
  int code = ExitNoProgram;
  if (child > 0) {
    pid_t waited;
    // A signal may interrupt waitpid before the program has ended; the wait is then taken up
    // again.
    do waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited == child) code = WIFEXITED(status) ? WEXITSTATUS(status) : ExitInterruptBase + WTERMSIG(status);
  }
  sigaction(SIGINT, &interruptWas, nullptr);
  sigaction(SIGQUIT, &quitWas, nullptr);
  return code;
}

bool OpenInBrowser(const std::string& page) {
  // The empty programFolder limits the search to PATH.
  const std::string opener = FindProgram("xdg-open", {}, ProgramSearchPath());
  return !opener.empty() && RunAndWait(opener, {page}, "") == 0;
}

MenuEntryMade MakeMenuEntry(const LauncherFolders& folders, const std::string& childName,
                            const std::string& launcherPath, std::string& where) {
  where = folders.applications + "/" + MenuEntryFileName(childName);
  // This overload reports failure through error instead of throwing. The result counts only after
  // the check for an existing entry, which is left as it is.
  std::error_code error;
  std::filesystem::create_directories(folders.applications, error);
  if (FileExists(where)) return MenuEntryMade::AlreadyThere;
  return !error && CreateFileWhole(where, MenuEntryText(childName, launcherPath)) ? MenuEntryMade::Made
                                                                                  : MenuEntryMade::Failed;
}

void WaitForEnter() {
  char c = 0;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    // End of input and read errors end the wait as well, so a closed input cannot keep it looping.
    if (got <= 0 || c == '\n' || c == '\r') break;
  }
}
