#include "launch/user_folders.h"

#include <cstdlib>

std::optional<std::string> UserFolder(const char* xdgValue, const char* home, const char* underHome) {
  if (xdgValue && xdgValue[0] == '/') return std::string(xdgValue);
  if (!home || home[0] != '/') return std::nullopt;
  std::string folder(home);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder != "/") folder += '/';
  return folder + underHome;
}

std::optional<UserFolders> UserFoldersOfEnvironment() {
  const char* home = std::getenv("HOME");
  const auto data = UserFolder(std::getenv("XDG_DATA_HOME"), home, ".local/share");
  const auto cache = UserFolder(std::getenv("XDG_CACHE_HOME"), home, ".cache");
  if (!data) return std::nullopt;
  return UserFolders{*data, *data + "/applications", cache.value_or(std::string())};
}
