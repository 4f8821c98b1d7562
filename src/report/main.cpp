// talvek-report: a child's progress in TALVEK, read from the results log.
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/term/terminal_environment.h"
#include "report/answers_reader.h"
#include "report/children.h"
#include "report/command_line.h"
#include "report/fact_text.h"
#include "report/html_report.h"
#include "report/keep_answers.h"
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
  // The width: COLUMNS when it is set, else the terminal's own; 80 for a pipe.
  std::size_t columns = 0;
  if (const char* text = std::getenv("COLUMNS"); text && *text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end == '\0' && value > 0 && value < 100000) columns = value;
  }
  winsize size{};
  if (columns == 0 && isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    columns = size.ws_col;
  style.columns = columns == 0 ? DefaultColumns : std::max(columns, NarrowestColumns);
  return style;
}

// False, with what is wrong in error, when standard output could not take
// all that was written to it (a full disk, a closed descriptor).
bool FlushStandardOutput(std::string& error) {
  std::cout.flush();
  if (!std::cout) error = "standard output could not be written";
  return static_cast<bool>(std::cout);
}

void ReportSkipped(const std::string& shownPath, uint64_t skipped, uint64_t first) {
  if (skipped == 0) return;
  std::cerr << "talvek-report: " << shownPath << ": " << skipped << (skipped == 1 ? " line" : " lines")
            << " not understood, skipped (the first is line " << first << ")\n";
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

  const std::optional<std::string> dataFolder = LauncherDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (options.keepAnswersDirectory) {
    const std::string& named = *options.keepAnswersDirectory;
    // A name that is not there is the launcher's child of that name, if any.
    std::string directory = named;
    struct stat there {};
    if (lstat(named.c_str(), &there) != 0) {
      const ChildSource child = SourceOfNamed(named, dataFolder);
      directory = child.answersPath.substr(0, child.answersPath.size() - std::strlen("/ANSWERS.TXT"));
      if (directory.empty()) directory = named;
    }
    const KeepAnswersOutcome outcome = KeepAnswers(directory, shown(directory));
    (outcome.done ? std::cout : std::cerr) << "talvek-report: " << outcome.message << "\n";
    return outcome.done ? 0 : 1;
  }

  std::vector<ChildSource> sources;
  struct stat here {};
  if (!options.directoriesNamed && lstat("RESULTS.TXT", &here) != 0 && errno == ENOENT) {
    // Not a child's directory: the family launcher's children.
    if (dataFolder) sources = ChildrenIn(*dataFolder);
    if (sources.empty()) {
      std::cerr << "talvek-report: no RESULTS.TXT here"
                << (dataFolder ? ", and no child in " + shown(*dataFolder) : std::string()) << "\n";
      return 1;
    }
  } else {
    for (const std::string& directory : options.directories) sources.push_back(SourceOfNamed(directory, dataFolder));
  }
  // The logs are only read: the page never goes over one of them.
  struct stat pageFile {};
  if (options.htmlFile && *options.htmlFile != "-" && stat(options.htmlFile->c_str(), &pageFile) == 0)
    for (const ChildSource& source : sources) {
      struct stat log {
      }, answers{};
      if (stat(source.logPath.c_str(), &log) == 0 && log.st_dev == pageFile.st_dev && log.st_ino == pageFile.st_ino) {
        std::cerr << "talvek-report: the page would overwrite the results log " << shown(source.logPath)
                  << "\nTry 'talvek-report --help' for more.\n";
        return 2;
      }
      if (stat(source.answersPath.c_str(), &answers) == 0 && answers.st_dev == pageFile.st_dev &&
          answers.st_ino == pageFile.st_ino) {
        std::cerr << "talvek-report: the page would overwrite the answers " << shown(source.answersPath)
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
    ReportSkipped(shown(source.logPath), child.skippedLines, child.firstSkippedLine);
    child.answers.fluentHundredths = options.fluentHundredths;
    if (!ReadAnswersFile(source.answersPath, options.sinceDay, child.answers, error))
      std::cerr << "talvek-report: cannot read " << shown(source.answersPath) << ": " << error << "\n";
    ReportSkipped(shown(source.answersPath), child.answers.skippedLines, child.answers.firstSkippedLine);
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
    std::cout << TextReport(children[c], style, options.allDays) << FactsText(children[c], style);
  }
  if (!FlushStandardOutput(error)) {
    std::cerr << "talvek-report: " << error << "\n";
    return 1;
  }
  return 0;
}
