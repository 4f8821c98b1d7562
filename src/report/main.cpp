// talvek-report: a child's progress in TALVEK, read from the results log.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "report/answers_reader.h"
#include "report/children.h"
#include "report/command_line.h"
#include "report/fact_text.h"
#include "report/html_report.h"
#include "report/keep_answers.h"
#include "report/log_reader.h"
#include "report/printable_text.h"
#include "report/report_system.h"
#include "report/text_report.h"

#ifndef TALVEK_VERSION
#define TALVEK_VERSION "unknown"
#endif

namespace {

// Unicode only on a terminal whose locale is UTF-8; colour only there too,
// and not for a terminal that takes no escape sequences or a user who asks
// for none.
TextStyle StyleOfStandardOutput(const OutputTerminal& output) {
  TextStyle style;
  style.unicode = output.terminal && output.utf8;
  const char* noColour = std::getenv("NO_COLOR");
  style.colour = style.unicode && output.sequences && !(noColour && *noColour);
  // The width: COLUMNS when it is set, else the terminal's own; 80 for a pipe.
  std::size_t columns = 0;
  if (const char* text = std::getenv("COLUMNS"); text && *text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end == '\0' && value > 0 && value < 100000) columns = value;
  }
  if (columns == 0) columns = output.columns;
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
  std::ofstream file(PathOf(fileName), std::ios::binary | std::ios::trunc);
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
  KeepOutputBytes();
  const std::vector<std::string> arguments = ProgramArguments(argc, argv);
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

  const bool utf8 = MessagesMayBeUtf8();
  const TextStyle style = StyleOfStandardOutput(StandardOutputTerminal());
  // Names in messages, shown without any control bytes they may hold.
  const auto shown = [utf8](const std::string& path) { return PrintableText(path, utf8); };

  namespace fs = std::filesystem;
  std::error_code unseen;
  const std::optional<std::string> dataFolder = ChildrenFolder();
  if (options.keepAnswersDirectory) {
    const std::string& named = *options.keepAnswersDirectory;
    // A name that is not there is the launcher's child of that name, if any.
    std::string directory = named;
    if (!fs::exists(fs::symlink_status(PathOf(named), unseen))) {
      const ChildSource child = SourceOfNamed(named, dataFolder);
      directory = child.answersPath.substr(0, child.answersPath.size() - std::strlen("/ANSWERS.TXT"));
      if (directory.empty()) directory = named;
    }
    const KeepAnswersOutcome outcome = KeepAnswers(directory, shown(directory));
    (outcome.done ? std::cout : std::cerr) << "talvek-report: " << outcome.message << "\n";
    return outcome.done ? 0 : 1;
  }

  std::vector<ChildSource> sources;
  if (!options.directoriesNamed && fs::symlink_status("RESULTS.TXT", unseen).type() == fs::file_type::not_found) {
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
  if (options.htmlFile && *options.htmlFile != "-" && fs::exists(PathOf(*options.htmlFile), unseen))
    for (const ChildSource& source : sources) {
      if (fs::equivalent(PathOf(source.logPath), PathOf(*options.htmlFile), unseen)) {
        std::cerr << "talvek-report: the page would overwrite the results log " << shown(source.logPath)
                  << "\nTry 'talvek-report --help' for more.\n";
        return 2;
      }
      if (fs::equivalent(PathOf(source.answersPath), PathOf(*options.htmlFile), unseen)) {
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
