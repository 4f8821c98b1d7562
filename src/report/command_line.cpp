/*
 * Turns the arguments into ReportOptions, and a directory into the paths and name of a child.
 * ParseCommandLine walks the arguments once; for an option with a value, Is recognises it,
 * OptionValue fetches the value and moves the index, and the option's own check follows. The first
 * fault ends the walk with its text in error, and options set before it stay set. SourceOf and
 * NameOfPlace work apart from this, on one directory at a time.
 */
#include "report/command_line.h"

#include <cstdlib>
#include <filesystem>

#include "report/calendar_date.h"
#include "report/report_system.h"

namespace {
// The value of "--name VALUE" or "--name=VALUE" at arguments[i]; i moves past it.
bool OptionValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name, std::string& value,
                 std::string& error) {
  const std::string& argument = arguments[i];
  // "--html=page.html" gives "page.html", and "--html=" gives an empty value, which is left for
  // the caller to judge.
  if (argument.size() > name.size() && argument.compare(0, name.size() + 1, name + "=") == 0) {
    value = argument.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= arguments.size()) {
    error = "option " + name + " needs a value";
    return false;
  }
  // The next argument is taken whatever it looks like: "--html --all" names a file called --all.
  value = arguments[++i];
  return true;
}

// "3", "2.5", "2.25": seconds to the hundredth, 0.5 to 60.
std::optional<int> ParseSeconds(const std::string& text) {
  // decimals is -1 until the point is seen, then counts the digits after it. For "2.25" whole is
  // 2, hundredths becomes 20 and then 25, and the total is 225. At most three digits are taken
  // before the point, which keeps whole below 1000.
  int whole = 0, hundredths = 0, digits = 0, decimals = -1;
  for (const char c : text) {
    if (c == '.' && decimals < 0 && digits > 0) {
      decimals = 0;
    } else if (c >= '0' && c <= '9' && decimals < 0 && digits < 3) {
      whole = whole * 10 + (c - '0');
      ++digits;
    } else if (c >= '0' && c <= '9' && decimals >= 0 && decimals < 2) {
      hundredths += (c - '0') * (decimals == 0 ? 10 : 1);
      ++decimals;
    } else {
      return std::nullopt;
    }
  }
  // Refuses an empty text and a point with nothing after it, such as "3."; ".5" has already failed
  // in the loop.
  if (digits == 0 || decimals == 0) return std::nullopt;
  const int total = whole * 100 + hundredths;
  if (total < 50 || total > 6000) return std::nullopt;
  return total;
}

bool Is(const std::string& argument, const std::string& name) {
  // The = must follow the name directly, so "--sinced" is not taken for --since.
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
    // After -- every argument that is not empty names a directory, even "--all". A lone - is taken
    // as a directory too, unless it is the value of an option.
    if (optionsEnded || argument[0] != '-' || argument == "-") {
      options.directories.push_back(argument);
      options.directoriesNamed = true;
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      // The walk goes on, so a fault in a later argument still fails the call.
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
    } else if (Is(argument, "--fluent-seconds")) {
      std::string value;
      if (!OptionValue(arguments, i, "--fluent-seconds", value, error)) return false;
      const std::optional<int> hundredths = ParseSeconds(value);
      if (!hundredths) {
        error = "--fluent-seconds takes seconds from 0.5 to 60, such as 3 or 2.5, not '" + value + "'";
        return false;
      }
      options.fluentHundredths = *hundredths;
    } else if (Is(argument, "--keep-answers")) {
      std::string value;
      if (!OptionValue(arguments, i, "--keep-answers", value, error)) return false;
      if (value.empty()) {
        error = "--keep-answers needs a directory";
        return false;
      }
      options.keepAnswersDirectory = value;
    } else {
      error = "unknown option '" + argument + "'";
      return false;
    }
  }
  // directoriesNamed stays false here, so the filled-in "." can be told from one the user typed;
  // the next check needs that.
  if (options.directories.empty()) options.directories.push_back(".");
  if (options.keepAnswersDirectory && (options.directoriesNamed || options.htmlFile)) {
    error = "--keep-answers makes the answers file and shows no report: name no other directory and no --html";
    return false;
  }
  return true;
}

// The limits 0.5 to 60 and the 3 seconds repeat those of ParseSeconds and ReportOptions; change
// them together.
std::string UsageText() {
  return "Usage: talvek-report [--all] [--since YYYY-MM-DD] [--fluent-seconds N]\n"
         "                     [--html FILE] [DIR...]\n"
         "       talvek-report --keep-answers DIR\n"
         "Shows a child's progress in TALVEK from the results log RESULTS.TXT in each\n"
         "DIR, and from ANSWERS.TXT beside it the facts recalled and what to practise\n"
         "next. One directory is one child, named by the directory. With no DIR: the\n"
         "current directory when it holds RESULTS.TXT, else every child of the family\n"
         "launcher (~/.local/share/talvek); a DIR that is no directory is looked up\n"
         "there as a child's name. The files are only read.\n"
         "\n"
         "  --all                 every day practised, not only the last 10\n"
         "  --since YYYY-MM-DD    only the drills from that day on\n"
         "  --fluent-seconds N    a fact is recalled when answered right within N\n"
         "                        seconds (0.5 to 60; 3 unless given)\n"
         "  --html FILE           write a page with charts to FILE ('-' for standard\n"
         "                        output) instead of the table in the terminal\n"
         "  --keep-answers DIR    make DIR/ANSWERS.TXT, so that from the next drill on\n"
         "                        talvek keeps every answer there\n"
         "  --help                this text\n"
         "  --version             the version\n"
         "\n"
         "Exit status: 0 done, 1 no log could be read (or the report not written),\n"
         "2 bad usage.\n";
}

std::string NameOfPlace(const std::string& place) {
  namespace fs = std::filesystem;
  // Normalised as text alone, without following links, so a link keeps its own name: "kids/./anna"
  // becomes "kids/anna" and gives anna.
  fs::path path = PathOf(place).lexically_normal();
  if (path.has_filename() && path.filename() != "." && path.filename() != "..") return PathText(path.filename());
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) {
    path = path.parent_path();  // "anna/" is anna
    if (path.filename() != "." && path.filename() != "..") return PathText(path.filename());
  }
  // "." and ".." hold no name, so they are joined to the current directory: from /kids/anna, ".."
  // becomes "/kids/", whose parent path drops the slash and leaves kids.
  fs::path full = path.is_absolute() ? path : (UsersCurrentDirectory() / path).lexically_normal();
  if (!full.has_filename()) full = full.parent_path();
  const std::string name = PathText(full.filename());
  // The root has no last part, so its whole path serves as the name.
  return name.empty() ? PathText(full) : name;
}

ChildSource SourceOf(const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code failure;
  ChildSource source;
  std::string place = directory;
  // A path that cannot be looked at is no regular file either, so it is treated as a directory; a
  // missing DIR is not reported here.
  if (fs::is_regular_file(PathOf(directory), failure)) {
    source.logPath = directory;
    place = PathText(PathOf(directory).parent_path());
    // A bare file name has no parent, so its answers are looked for in the current directory.
    if (place.empty()) place = ".";
  } else {
    source.logPath = directory == "."           ? "RESULTS.TXT"
                     : directory.ends_with('/') ? directory + "RESULTS.TXT"
                                                : directory + "/RESULTS.TXT";
  }
  source.answersPath = place == "."           ? "ANSWERS.TXT"
                       : place.ends_with('/') ? place + "ANSWERS.TXT"
                                              : place + "/ANSWERS.TXT";
  source.name = NameOfPlace(place);
  return source;
}
