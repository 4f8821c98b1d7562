#pragma once
// talvek-report's command line:
//   talvek-report [--all] [--since YYYY-MM-DD] [--fluent-seconds N] [--html FILE] [DIR...]
//   talvek-report --keep-answers DIR
// and where each DIR's log is: DIR/RESULTS.TXT (or DIR itself when it is a
// file), the child's name being the directory's name as it was given (a
// link called anna is anna); the answers are ANSWERS.TXT beside the log.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ReportOptions {
  bool help = false;
  bool version = false;
  bool allDays = false;
  std::optional<int32_t> sinceDay;
  std::optional<std::string> htmlFile;   // "-" is standard output
  std::vector<std::string> directories;  // "." when none is named
  bool directoriesNamed = false;
  int fluentHundredths = 300;  // the fluency time: a fact is recalled within it
  std::optional<std::string> keepAnswersDirectory;
};

// False, with what is wrong in error, for bad usage.
bool ParseCommandLine(const std::vector<std::string>& arguments, ReportOptions& options, std::string& error);

std::string UsageText();

struct ChildSource {
  std::string logPath;      // "anna/RESULTS.TXT"; "RESULTS.TXT" for "."
  std::string name;         // "anna"; for "." the current directory's name
  std::string answersPath;  // "anna/ANSWERS.TXT"
};

ChildSource SourceOf(const std::string& directory);
// The child's name of a directory as given: its last part, "anna" for
// "anna/" or "kids/anna" (a link's own name, not its target's); for "." or
// "..", the current directory's (or its parent's) name.
std::string NameOfPlace(const std::string& place);
