// The shipped read-only files: the current directory first, then the
// program's installed data beside the executable or in its ../share/talvek.
#include "platform/data_files.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool EntryExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

// The folder of the running executable, empty when it cannot be told.
std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string executable(path, static_cast<std::size_t>(length));
  const std::size_t slash = executable.rfind('/');
  return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1);
}

}  // namespace

std::string DataFilePath(std::string_view name) {
  const std::string file(name);
  if (EntryExists(file)) return file;
  const std::string folder = ExecutableFolder();
  if (folder.empty()) return file;
  for (const std::string& candidate : {folder + file, folder + "../share/talvek/" + file}) {
    if (EntryExists(candidate)) return candidate;
  }
  return file;
}
