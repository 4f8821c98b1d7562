#pragma once
// talvek-report's command line:
//   talvek-report [--all] [--since YYYY-MM-DD] [--html FILE] [DIR...]
// and where each DIR's log is: DIR/RESULTS.TXT (or DIR itself when it is a
// file), the child's name being the directory's name.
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
};

// False, with what is wrong in error, for bad usage.
bool ParseCommandLine(const std::vector<std::string>& arguments, ReportOptions& options, std::string& error);

std::string UsageText();

struct ChildSource {
  std::string logPath;  // "anna/RESULTS.TXT"; "RESULTS.TXT" for "."
  std::string name;     // "anna"; for "." the current directory's name
};

ChildSource SourceOf(const std::string& directory);
