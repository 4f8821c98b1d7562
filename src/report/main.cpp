// talvek-report: a child's progress in TALVEK, read from the results log.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/term/terminal_environment.h"
#include "report/command_line.h"
#include "report/html_report.h"
#include "report/log_reader.h"
#include "report/printable_text.h"
#include "report/text_report.h"

#ifndef TALVEK_VERSION
#define TALVEK_VERSION "unknown"
#endif

namespace {

// Unicode only on a terminal whose locale is UTF-8; colour only there too,
// and not for a terminal that takes no escape sequences or a user who asks
// for none.
TextStyle StyleOfStandardOutput(bool utf8) {
  TextStyle style;
  style.unicode = isatty(STDOUT_FILENO) && utf8;
  const char* noColour = std::getenv("NO_COLOR");
  style.colour = style.unicode && TermTakesSequences() && !(noColour && *noColour);
  return style;
}

// False, with what is wrong in error, when standard output could not take
// all that was written to it (a full disk, a closed descriptor).
bool FlushStandardOutput(std::string& error) {
  std::cout.flush();
  if (!std::cout) error = "standard output could not be written";
  return static_cast<bool>(std::cout);
}

bool WriteWhole(const std::string& fileName, const std::string& text, std::string& error) {
  if (fileName == "-") {
    std::cout << text;
    return FlushStandardOutput(error);
  }
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  if (file) file << text;
  if (file) file.close();
  if (!file) {
    error = "cannot write " + fileName + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  ReportOptions options;
  std::string error;
  if (!ParseCommandLine(arguments, options, error)) {
    std::cerr << "talvek-report: " << error << "\nTry 'talvek-report --help' for more.\n";
    return 2;
  }
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "talvek-report " TALVEK_VERSION "\n";
    return 0;
  }

  const bool utf8 = LocaleIsUtf8();
  const TextStyle style = StyleOfStandardOutput(utf8);
  // Names in messages, shown without any control bytes they may hold.
  const auto shown = [utf8](const std::string& path) { return PrintableText(path, utf8); };

  std::vector<ChildSource> sources;
  for (const std::string& directory : options.directories) sources.push_back(SourceOf(directory));
  // The logs are only read: the page never goes over one of them.
  struct stat pageFile {};
  if (options.htmlFile && *options.htmlFile != "-" && stat(options.htmlFile->c_str(), &pageFile) == 0)
    for (const ChildSource& source : sources) {
      struct stat log {};
      if (stat(source.logPath.c_str(), &log) == 0 && log.st_dev == pageFile.st_dev && log.st_ino == pageFile.st_ino) {
        std::cerr << "talvek-report: the page would overwrite the results log " << shown(source.logPath)
                  << "\nTry 'talvek-report --help' for more.\n";
        return 2;
      }
    }

  std::vector<ChildProgress> children;
  for (const ChildSource& source : sources) {
    ChildProgress child;
    child.name = source.name;
    if (!ReadLogFile(source.logPath, options.sinceDay, child, error)) {
      std::cerr << "talvek-report: cannot read " << shown(source.logPath) << ": " << error << "\n";
      continue;
    }
    if (child.skippedLines > 0)
      std::cerr << "talvek-report: " << shown(source.logPath) << ": " << child.skippedLines
                << (child.skippedLines == 1 ? " line" : " lines") << " not understood, skipped (the first is line "
                << child.firstSkippedLine << ")\n";
    children.push_back(std::move(child));
  }
  if (children.empty()) return 1;

  if (options.htmlFile) {
    const std::string page = HtmlReport(children, PageOptions{options.allDays, options.sinceDay});
    if (!WriteWhole(*options.htmlFile, page, error)) {
      error = shown(error);
      std::cerr << "talvek-report: " << error << "\n";
      return 1;
    }
    return 0;
  }
  for (std::size_t c = 0; c < children.size(); ++c) {
    if (c > 0) std::cout << "\n";
    std::cout << TextReport(children[c], style, options.allDays);
  }
  if (!FlushStandardOutput(error)) {
    std::cerr << "talvek-report: " << error << "\n";
    return 1;
  }
  return 0;
}
