#pragma once
// The user's folders on Linux, from the environment as the XDG base
// directories tell: a variable that is not an absolute path is ignored, and
// then the folder lies under HOME. With neither there is no folder at all:
// HOME unset or empty never turns into the root's "/.local".
#include <optional>
#include <string>

// xdgValue is the XDG variable's value (nullptr when unset), home HOME's;
// underHome the folder's place inside the home (".local/share", ".cache").
std::optional<std::string> UserFolder(const char* xdgValue, const char* home, const char* underHome);
