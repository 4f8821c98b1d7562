/*
 * Builds the file name and the text of a desktop entry as plain strings; writing them to disk is
 * left to the caller. Command arguments pass through two escapings in a fixed order, first the
 * quoting of an Exec line and then the escapes of string values, while the displayed name gets
 * only the second.
 */
#include "launch/menu_entry.h"

#include <array>
#include <cstdio>

namespace {

bool NeedsQuoting(char c) {
  static constexpr std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
  // never reach 0x80.
  return Reserved.find(c) != std::string_view::npos || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string ExecArgument(std::string_view argument) {
  // An empty argument is quoted too, as it would otherwise vanish from the command.
  bool quoted = argument.empty();
  for (char c : argument) quoted = quoted || NeedsQuoting(c);
  std::string written = quoted ? "\"" : "";
  for (char c : argument) {
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) written += '\\';
    written += c;
    if (c == '%') written += '%';
  }
  if (quoted) written += '"';
  return written;
}

std::string EntryValue(std::string_view value) {
  std::string written;
  for (char c : value) {
    switch (c) {
      case '\\':
        written += "\\\\";
        break;
      case '\n':
        written += "\\n";
        break;
      case '\t':
        written += "\\t";
        break;
      case '\r':
        written += "\\r";
        break;
      default:
        written += c;
    }
  }
  return written;
}

std::string MenuEntryFileName(std::string_view childName) {
  std::string file = "talvek-";
  for (char c : childName) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (plain) {
      file += c;
    } else {
      char code[4];
      // Without the step through unsigned char, a negative char would print as eight hex digits
      // and be cut to fit. The bytes C3 96 give "_C3_96".
      std::snprintf(code, sizeof code, "_%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      file += code;
    }
  }
  return file + ".desktop";
}

std::string MenuEntryText(std::string_view childName, std::string_view launcherPath) {
  // The order matters: a$b first becomes "a\$b" in quotes and then "a\\$b", which a reader of the
  // entry undoes in reverse.
  const std::string command = EntryValue(ExecArgument(launcherPath));
  const std::string child = EntryValue(ExecArgument(childName));
  const std::string name = EntryValue(childName);
  std::string entry;
  const auto line = [&entry](std::string_view text, std::string_view more = {}) {
    entry.append(text).append(more).append("\n");
  };
  line("[Desktop Entry]");
  line("Type=Application");
  line("Name=TALVEK for ", name);
  line("GenericName=Arithmetic Drill");
  line("Comment=Arithmetic flash cards against the clock, for ", name);
  line("Icon=talvek");
  line("Exec=" + command + " ", child);
  line("Terminal=true");
  line("Categories=Education;Math;");
  line("Keywords=arithmetic;sums;maths;math;flash cards;drill;");
  line("Actions=settings;results;progress;");
  for (const auto& [action, title, words] : {std::array<std::string, 3>{"settings", "Settings", " /C"},
                                             std::array<std::string, 3>{"results", "Results", " /S"},
                                             std::array<std::string, 3>{"progress", "Progress", ""}}) {
    line("");
    line("[Desktop Action " + action + "]");
    line("Name=", title);
    // For a child Anna the progress command ends in "--progress Anna" and the settings command in
    // "Anna /C".
    line("Exec=" + command + (action == "progress" ? " --progress " : " ") + child, words);
  }
  return entry;
}
