#pragma once
// Where the launcher finds the programs it runs: beside itself first (the
// folder of the running executable), then in the folders of PATH that are
// absolute paths. A relative PATH entry ("." or an empty one) is never
// searched: it would name a folder under the child's, where anyone who may
// write there could put a program of that name.
#include <string>
#include <string_view>

// The path of a runnable regular file called name: in programFolder when it
// is not empty and holds one, else in the first absolute folder of path
// (PATH's value, folders separated by ":") that does; empty when none does.
std::string FindProgram(std::string_view name, const std::string& programFolder, std::string_view path);
