/*
 * Splits the program's arguments into words at spaces and tabs, so a single quoted argument can
 * give several words, or none.
 */
#include "platform/command_line.h"

#include <string_view>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> CommandLineWords(int argc, const char* const* argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    // The arguments stood apart on the line, so each ends a word.
    const std::string_view argument = argv[i];
    std::size_t at = 0;
    while (at < argument.size()) {
      while (at < argument.size() && IsBlank(argument[at])) ++at;
      const std::size_t start = at;
      while (at < argument.size() && !IsBlank(argument[at])) ++at;
      // Trailing blanks leave at equal to start, so "a b " gives "a" and "b" and no empty third
      // word.
      if (at > start) words.emplace_back(argument.substr(start, at - start));
    }
  }
  return words;
}
