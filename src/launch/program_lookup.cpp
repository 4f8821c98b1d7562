/*
 * Looks for a program by building candidate paths in order and returning the first that
 * IsRunnableFile accepts.
 */
#include "launch/program_lookup.h"

#include "launch/launch_system.h"

std::string FindProgram(std::string_view name, const std::string& programFolder, std::string_view path) {
  if (!programFolder.empty()) {
    std::string beside = programFolder;
    if (beside.back() != '/' && beside.back() != '\\') beside += '/';
    beside += name;
    if (IsRunnableFile(beside)) return beside;
  }
  while (!path.empty()) {
    const std::size_t colon = path.find(':');
    std::string folder(path.substr(0, colon));
    // After the last folder path becomes empty, which ends the loop. With "/usr/bin:.:/bin" the
    // middle folder is skipped and /bin still tried.
    path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
    if (folder.empty() || folder.front() != '/') continue;
    if (folder.back() != '/') folder += '/';
    const std::string candidate = folder + std::string(name);
    if (IsRunnableFile(candidate)) return candidate;
  }
  return {};
}
