#include "report/command_line.h"

#include <filesystem>

#include "report/calendar_date.h"

namespace {
// The value of "--name VALUE" or "--name=VALUE" at arguments[i]; i moves past it.
bool OptionValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name, std::string& value,
                 std::string& error) {
  const std::string& argument = arguments[i];
  if (argument.size() > name.size() && argument.compare(0, name.size() + 1, name + "=") == 0) {
    value = argument.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= arguments.size()) {
    error = "option " + name + " needs a value";
    return false;
  }
  value = arguments[++i];
  return true;
}

bool Is(const std::string& argument, const std::string& name) {
  return argument == name || argument.compare(0, name.size() + 1, name + "=") == 0;
}
}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, ReportOptions& options, std::string& error) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty()) {
      error = "a directory's name cannot be empty";
      return false;
    }
    if (optionsEnded || argument[0] != '-' || argument == "-") {
      options.directories.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--all") {
      options.allDays = true;
    } else if (Is(argument, "--since")) {
      std::string value;
      if (!OptionValue(arguments, i, "--since", value, error)) return false;
      options.sinceDay = ParseIsoDate(value);
      if (!options.sinceDay) {
        error = "--since takes a date as YYYY-MM-DD, not '" + value + "'";
        return false;
      }
    } else if (Is(argument, "--html")) {
      std::string value;
      if (!OptionValue(arguments, i, "--html", value, error)) return false;
      if (value.empty()) {
        error = "--html needs a file name";
        return false;
      }
      options.htmlFile = value;
    } else {
      error = "unknown option '" + argument + "'";
      return false;
    }
  }
  if (options.directories.empty()) options.directories.push_back(".");
  return true;
}

std::string UsageText() {
  return "Usage: talvek-report [--all] [--since YYYY-MM-DD] [--html FILE] [DIR...]\n"
         "Shows a child's progress in TALVEK from the results log RESULTS.TXT in each\n"
         "DIR (the current directory when none is named); one directory is one child,\n"
         "named by the directory. The log is only read.\n"
         "\n"
         "  --all                 every day practised, not only the last 10\n"
         "  --since YYYY-MM-DD    only the drills from that day on\n"
         "  --html FILE           write a page with charts to FILE ('-' for standard\n"
         "                        output) instead of the table in the terminal\n"
         "  --help                this text\n"
         "  --version             the version\n"
         "\n"
         "Exit status: 0 done, 1 no log could be read (or the report not written),\n"
         "2 bad usage.\n";
}

ChildSource SourceOf(const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code failure;
  ChildSource source;
  fs::path place = directory;
  if (fs::is_regular_file(place, failure)) {
    source.logPath = directory;
    place = place.parent_path();
    if (place.empty()) place = ".";
  } else {
    source.logPath = directory == "."           ? "RESULTS.TXT"
                     : directory.ends_with('/') ? directory + "RESULTS.TXT"
                                                : directory + "/RESULTS.TXT";
  }
  const fs::path full = fs::weakly_canonical(fs::absolute(place, failure), failure);
  source.name = full.filename().string();
  if (source.name.empty()) source.name = failure ? directory : full.string();
  return source;
}
