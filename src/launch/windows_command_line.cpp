#include "launch/windows_command_line.h"

std::string WindowsArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(argument);
  std::string written = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are plain unless a quote follows them: then each is doubled
    // and the quote itself escaped.
    written.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    written += c;
  }
  written.append(backslashes * 2, '\\');  // before the closing quote
  return written + "\"";
}

std::string WindowsCommandLine(std::string_view program, const std::vector<std::string>& arguments) {
  std::string line = "\"" + std::string(program) + "\"";
  for (const std::string& argument : arguments) line += " " + WindowsArgument(argument);
  return line;
}
