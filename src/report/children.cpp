#include "report/children.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

std::optional<std::string> LauncherDataFolder(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/talvek";
  if (home && home[0] != '\0') {
    std::string folder = home;
    if (folder.back() != '/') folder += '/';
    return folder + ".local/share/talvek";
  }
  return std::nullopt;
}

std::vector<ChildSource> ChildrenIn(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<ChildSource> children;
  std::error_code failure;
  fs::directory_iterator entries(folder, failure);
  if (failure) return children;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    struct stat directory {
    }, log{};
    const std::string place = entry.path().string();
    // stat, not lstat: a link to a child's folder is that child, by the link's name.
    if (stat(place.c_str(), &directory) != 0 || !S_ISDIR(directory.st_mode)) continue;
    if (stat((place + "/RESULTS.TXT").c_str(), &log) != 0) continue;
    ChildSource child;
    child.logPath = place + "/RESULTS.TXT";
    child.answersPath = place + "/ANSWERS.TXT";
    child.name = name;
    children.push_back(child);
  }
  std::sort(children.begin(), children.end(),
            [](const ChildSource& x, const ChildSource& y) { return x.name < y.name; });
  return children;
}

ChildSource SourceOfNamed(const std::string& directory, const std::optional<std::string>& dataFolder) {
  struct stat status {};
  const bool plainName = directory.find('/') == std::string::npos && directory != "." && directory != "..";
  if (lstat(directory.c_str(), &status) != 0 && plainName && dataFolder) {
    const std::string place = *dataFolder + "/" + directory;
    struct stat child {};
    if (stat(place.c_str(), &child) == 0 && S_ISDIR(child.st_mode)) {
      ChildSource source = SourceOf(place);
      source.name = directory;
      return source;
    }
  }
  return SourceOf(directory);
}
