#pragma once
// The children the launcher has made: the folders in its data folder.
#include <string>
#include <string_view>
#include <vector>

// The names of the folders (or links to folders) in folder that are child
// names, sorted as a parent reads them (case aside first); empty when the
// folder does not exist.
std::vector<std::string> ChildFoldersIn(const std::string& folder);

// The children whose names differ from name in case alone.
std::vector<std::string> NearMisses(std::string_view name, const std::vector<std::string>& children);
