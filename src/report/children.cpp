/*
 * Finds the folders that hold children's logs and describes each as a ChildSource.
 * LauncherDataFolder works out the launcher's folder from two environment values and ChildrenIn
 * lists the children in it. SourceOfNamed uses that folder as the second place to look for a name
 * the user gave.
 */
#include "report/children.h"

#include <algorithm>
#include <filesystem>

#include "report/report_system.h"

std::optional<std::string> LauncherDataFolder(const char* xdgDataHome, const char* home) {
  // A relative XDG_DATA_HOME is passed over, and HOME is tried instead.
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
  fs::directory_iterator entries(PathOf(folder), failure);
  if (failure) return children;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = PathText(entry.path().filename());
    if (name.empty() || name[0] == '.') continue;
    const std::string place = PathText(entry.path());
    // Followed, not looked at itself: a link to a child's folder is that
    // child, by the link's name.
    std::error_code unseen;
    if (!fs::is_directory(PathOf(place), unseen)) continue;
    if (!fs::exists(PathOf(place + "/RESULTS.TXT"), unseen)) continue;
    ChildSource child;
    child.logPath = place + "/RESULTS.TXT";
    child.answersPath = place + "/ANSWERS.TXT";
    child.name = name;
    children.push_back(child);
  }
  // A directory is listed in no set order; sorting keeps the children's order the same from run to
  // run.
  std::sort(children.begin(), children.end(),
            [](const ChildSource& x, const ChildSource& y) { return x.name < y.name; });
  return children;
}

ChildSource SourceOfNamed(const std::string& directory, const std::optional<std::string>& dataFolder) {
  namespace fs = std::filesystem;
  const bool plainName = directory.find('/') == std::string::npos && directory != "." && directory != "..";
  std::error_code unseen;
  // symlink_status looks at the link itself, so even a link whose target is gone counts as there
  // and is not looked up among the launcher's children.
  if (!fs::exists(fs::symlink_status(PathOf(directory), unseen)) && plainName && dataFolder) {
    const std::string place = *dataFolder + "/" + directory;
    if (fs::is_directory(PathOf(place), unseen)) {
      ChildSource source = SourceOf(place);
      source.name = directory;
      return source;
    }
  }
  return SourceOf(directory);
}
