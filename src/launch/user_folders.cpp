/*
 * Takes an absolute XDG value as it stands, or else joins underHome to HOME, so "/home/anna//"
 * gives "/home/anna/.cache".
 */
#include "launch/user_folders.h"

std::optional<std::string> UserFolder(const char* xdgValue, const char* home, const char* underHome) {
  if (xdgValue && xdgValue[0] == '/') return std::string(xdgValue);
  if (!home || home[0] != '/') return std::nullopt;
  std::string folder(home);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder != "/") folder += '/';
  return folder + underHome;
}
