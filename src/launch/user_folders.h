#pragma once
// The user's folders that the launcher writes into, from the environment as
// the XDG base directories tell: a variable that is not an absolute path is
// ignored, and then the folder lies under HOME. With neither there is no
// folder at all: HOME unset or empty never turns into the root's "/.local".
#include <optional>
#include <string>

// xdgValue is the XDG variable's value (nullptr when unset), home HOME's;
// underHome the folder's place inside the home (".local/share", ".cache").
std::optional<std::string> UserFolder(const char* xdgValue, const char* home, const char* underHome);

struct UserFolders {
  std::string data;          // $XDG_DATA_HOME
  std::string children;      // the children's folders: the data folder's talvek/
  std::string applications;  // the menu entries: the data folder's applications/; empty: none
  std::string cache;         // $XDG_CACHE_HOME, the progress pages in its talvek/; empty: none
};
// From the XDG variables' and HOME's values; nullopt when the data folder
// needs HOME and HOME is unset, empty or not an absolute path.
std::optional<UserFolders> XdgUserFolders(const char* xdgDataHome, const char* xdgCacheHome, const char* home);
