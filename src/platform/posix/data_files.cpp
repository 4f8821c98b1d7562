// The shipped read-only files: the current directory first, then the
// program's installed data beside the executable or in its ../share/talvek.
#include "platform/data_files.h"

#include <sys/stat.h>

#include "platform/linux/linux_system.h"

namespace {

bool EntryExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

}  // namespace

std::string DataFilePath(std::string_view name) {
  const std::string file(name);
  if (EntryExists(file)) return file;
  const std::string folder = FolderOfRunningProgram();
  if (folder.empty()) return file;
  for (const std::string& candidate : {folder + file, folder + "../share/talvek/" + file}) {
    if (EntryExists(candidate)) return candidate;
  }
  return file;
}
