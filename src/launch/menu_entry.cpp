#include "launch/menu_entry.h"

#include <cstdio>

namespace {

bool NeedsQuoting(char c) {
  static constexpr std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";
  return Reserved.find(c) != std::string_view::npos || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string ExecArgument(std::string_view argument) {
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
      case '\\': written += "\\\\"; break;
      case '\n': written += "\\n"; break;
      case '\t': written += "\\t"; break;
      case '\r': written += "\\r"; break;
      default: written += c;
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
      std::snprintf(code, sizeof code, "_%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      file += code;
    }
  }
  return file + ".desktop";
}

std::string MenuEntryText(std::string_view childName, std::string_view launcherPath) {
  const std::string command = EntryValue(ExecArgument(launcherPath));
  const std::string child = EntryValue(ExecArgument(childName));
  const std::string name = EntryValue(childName);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=TALVEK for " + name + "\n"
         "GenericName=Arithmetic Drill\n"
         "Comment=" + name + "'s arithmetic flash cards against the clock\n"
         "Icon=talvek\n"
         "Exec=" + command + " " + child + "\n"
         "Terminal=true\n"
         "Categories=Education;Math;\n"
         "Keywords=arithmetic;sums;maths;math;flash cards;drill;\n"
         "Actions=settings;results;progress;\n"
         "\n"
         "[Desktop Action settings]\n"
         "Name=Settings\n"
         "Exec=" + command + " " + child + " /C\n"
         "\n"
         "[Desktop Action results]\n"
         "Name=Results\n"
         "Exec=" + command + " " + child + " /S\n"
         "\n"
         "[Desktop Action progress]\n"
         "Name=Progress\n"
         "Exec=" + command + " --progress " + child + "\n";
}
