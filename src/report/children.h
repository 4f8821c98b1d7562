#pragma once
// The children of the family launcher: one folder each under the user's
// data folder, $XDG_DATA_HOME/talvek (~/.local/share/talvek when that is not
// set to an absolute path). A folder (or a link to one) that holds a
// RESULTS.TXT is a child, called by the folder's own name.
#include <optional>
#include <string>
#include <vector>

#include "report/command_line.h"

// None when neither XDG_DATA_HOME (absolute) nor HOME (not empty) says where.
std::optional<std::string> LauncherDataFolder(const char* xdgDataHome, const char* home);

// Every child in the folder, by name in byte order; none when the folder is
// not there.
std::vector<ChildSource> ChildrenIn(const std::string& folder);

// Where the report finds the child a DIR names: the DIR itself when it is
// there (a directory or a file); else, when it is a plain name, the launcher's
// child of that name, if there is one.
ChildSource SourceOfNamed(const std::string& directory, const std::optional<std::string>& dataFolder);
