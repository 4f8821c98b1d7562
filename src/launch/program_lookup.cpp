#include "launch/program_lookup.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string executable(path, static_cast<std::size_t>(length));
  const std::size_t slash = executable.rfind('/');
  return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1);
}

std::string FindProgram(std::string_view name, const std::string& programFolder, std::string_view path) {
  if (!programFolder.empty()) {
    std::string beside = programFolder;
    if (beside.back() != '/') beside += '/';
    beside += name;
    if (IsExecutableFile(beside)) return beside;
  }
  while (!path.empty()) {
    const std::size_t colon = path.find(':');
    std::string folder(path.substr(0, colon));
    path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
    if (folder.empty() || folder.front() != '/') continue;
    if (folder.back() != '/') folder += '/';
    const std::string candidate = folder + std::string(name);
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}
