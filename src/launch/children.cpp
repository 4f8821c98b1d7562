/*
 * Lists the folders in a directory that can be child names, in an order that does not depend on
 * the disk's, and picks from such a list the names equal to a given one but for ASCII case.
 */
#include "launch/children.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "launch/child_name.h"
#include "launch/utf8_path.h"

namespace {

std::string Folded(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::vector<std::string> ChildFoldersIn(const std::string& folder) {
  std::vector<std::string> children;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(Utf8Path(folder), error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = Utf8Text(entry->path().filename());
    std::error_code kindError;
    // is_directory follows links, and gives false when the entry's kind cannot be read, which
    // leaves that entry out.
    if (IsChildName(name) && std::filesystem::is_directory(entry->path(), kindError)) children.push_back(name);
  }
  std::sort(children.begin(), children.end(), [](const std::string& a, const std::string& b) {
    const std::string foldedA = Folded(a), foldedB = Folded(b);
    // The exact bytes break a tie, so "Anna" comes before "anna" each time.
    return foldedA != foldedB ? foldedA < foldedB : a < b;
  });
  return children;
}

std::vector<std::string> NearMisses(std::string_view name, const std::vector<std::string>& children) {
  std::vector<std::string> misses;
  for (const std::string& child : children)
    if (child != name && SameButCase(child, name)) misses.push_back(child);
  return misses;
}
