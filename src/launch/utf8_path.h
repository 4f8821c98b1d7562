#pragma once
// The launcher's paths are UTF-8 strings on every system. std::filesystem
// reads a plain string in the system's narrow code page (on Windows not
// UTF-8), so paths go to it and come back from it as UTF-8 explicitly; on
// Linux the bytes pass unchanged.
#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path Utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
