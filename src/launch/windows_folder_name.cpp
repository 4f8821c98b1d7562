#include "launch/windows_folder_name.h"

#include <string>

namespace {

bool IsDeviceName(std::string_view name) {
  // The part before the first dot, as Windows reads a device name, without
  // the spaces it drops there.
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

bool WindowsTakesFolderName(std::string_view name) {
  if (name.empty() || name.find_first_of("\\:*?\"<>|/") != std::string_view::npos) return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  return !IsDeviceName(name);
}
