#include "launch/user_folders.h"

std::optional<std::string> UserFolder(const char* xdgValue, const char* home, const char* underHome) {
  if (xdgValue && xdgValue[0] == '/') return std::string(xdgValue);
  if (!home || home[0] != '/') return std::nullopt;
  std::string folder(home);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder != "/") folder += '/';
  return folder + underHome;
}

std::optional<UserFolders> XdgUserFolders(const char* xdgDataHome, const char* xdgCacheHome, const char* home) {
  const auto data = UserFolder(xdgDataHome, home, ".local/share");
  const auto cache = UserFolder(xdgCacheHome, home, ".cache");
  if (!data) return std::nullopt;
  return UserFolders{*data, *data + "/talvek", *data + "/applications", cache.value_or(std::string())};
}
