/*
 * Runs one session of the launcher: it reads the request, finds the user's folders, settles on a
 * child, makes that child's folder if it is new, runs the drill in it and tells how it went.
 * Refuse, Finish and ShowProgress do not return, so the code after a call to them may rely on the
 * check before it. The sizes of the results log and the answers file, taken just before the drill,
 * mark where the drill's own lines begin.
 */
#include "launch/launcher.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "launch/child_name.h"
#include "launch/children.h"
#include "launch/drill_outcome.h"
#include "launch/launch_request.h"
#include "launch/launch_system.h"
#include "launch/menu_entry.h"
#include "launch/program_lookup.h"
#include "launch/utf8_path.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "report/log_line.h"

#ifndef TALVEK_VERSION
// Has to be a string literal, because the --version line joins it to the text before it at compile
// time.
#define TALVEK_VERSION "unknown"
#endif

namespace {

constexpr int ExitRefused = 2;
constexpr int ExitNoProgram = 127;
constexpr const char* AnswersHeader = "TALVEK answers 1: date time kind a b typed result seconds try\r\n";
constexpr int MinutesByteOfSettings = 8;  // TALVEK.CFG: count (2), four kinds, min, max, minutes, sound

// Waits for Enter, or the end of input, then ends with the code. Read
// straight from standard input: at its end the launcher still ends with the
// code it was going to end with.
[[noreturn]] void Finish(int code) {
  WriteLine();
  WriteLine("Press Enter to close.");
  FlushConsole();
  WaitForEnter();
  ExitProgram(code);
}

// A file's path in folder, with the system's separator.
std::string InFolder(const std::string& folder, std::string_view name) {
  return folder + static_cast<char>(std::filesystem::path::preferred_separator) + std::string(name);
}

std::string Quoted(std::string_view name) { return "\"" + ShownName(name) + "\""; }

bool TakesChildName(std::string_view name) { return IsChildName(name) && SystemTakesFolderName(name); }

// Why a name is refused; where the system refuses more names, those too.
std::string RefusedName(std::string_view name) {
  // A lone backslash is the probe: a system that takes it as a folder name gets the short ending,
  // one that refuses it gets the longer list.
  return Quoted(name) + " cannot name a child's folder (no \"/\", no leading \".\", no control characters" +
         (SystemTakesFolderName("\\") ? ")." : ", none of \\ : * ? \" < > |, no device name such as CON).");
}

[[noreturn]] void Refuse(const std::string& line, int code = ExitRefused) {
  // The console's pending text goes out first, so that the refusal on standard error comes after
  // it.
  FlushConsole();
  std::fprintf(stderr, "talvek-launch: %s\n", line.c_str());
  std::fflush(stderr);
  Finish(code);
}

// A line of spaces and tabs alone comes back empty, which AskNewChild reads as "default" and
// AskNumber as no number.
std::string TrimmedLine() {
  std::string line = ReadLine();
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  std::size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  return line.substr(start);
}

// A numbered list; the number typed, 1 to choices.size(), asked again until
// it is one of them.
std::size_t AskNumber(const std::string& question, const std::vector<std::string>& choices) {
  WriteLine();
  WriteLine(question);
  for (std::size_t i = 0; i < choices.size(); ++i) WriteLine("  " + std::to_string(i + 1) + "  " + choices[i]);
  for (;;) {
    Write("Type a number and press Enter: ");
    const std::string typed = TrimmedLine();
    char* end = nullptr;
    const unsigned long number = std::strtoul(typed.c_str(), &end, 10);
    // strtoul would accept a sign and turn "-1" into a huge number, so signs are refused first.
    // The test on end refuses trailing text such as "2x". The result counts from 0: typing 2
    // returns 1.
    if (!typed.empty() && typed.front() != '-' && typed.front() != '+' && *end == '\0' && number >= 1 &&
        number <= choices.size())
      return number - 1;
  }
}

// isNew means that the folder is still to be made; RunLauncher calls MakeChild for such a child
// alone.
struct Child {
  std::string name;
  bool isNew = false;
};

// A name that differs from existing children in case alone is asked about:
// one of them, or a new child after all.
// Where the system takes such names for one folder (Windows), the child
// is the one already there.
Child ResolveName(const std::string& name, const std::vector<std::string>& children) {
  // An exact match wins before case is considered, so with both "anna" and "Anna" present, "anna"
  // is taken without a question.
  for (const std::string& child : children)
    if (child == name) return {name, false};
  const std::vector<std::string> misses = NearMisses(name, children);
  if (misses.empty()) return {name, true};
  // The spelling already on disk is returned, not the one typed, so paths and messages use the
  // existing name.
  if (FolderNamesIgnoreCase()) return {misses.front(), false};
  WriteLine();
  WriteLine(Quoted(name) + " differs only in case from " + (misses.size() == 1 ? "a child" : "children") +
            " already here.");
  // The misses come first, so an index below misses.size() picks one of them and the index equal
  // to it means the new child. With one miss, typing 1 takes the existing child and typing 2 makes
  // another.
  std::vector<std::string> choices;
  for (const std::string& miss : misses) choices.push_back(ShownName(miss));
  choices.push_back("A new child called " + Quoted(name));
  const std::size_t chosen = AskNumber("Who is practising?", choices);
  return chosen < misses.size() ? Child{misses[chosen], false} : Child{name, true};
}

Child AskNewChild(const std::vector<std::string>& children) {
  for (;;) {
    WriteLine();
    Write("The child's name (Enter alone: default): ");
    std::string name = TrimmedLine();
    if (name.empty()) name = "default";
    // The name typed may still turn out to be an existing child, so the result need not be new
    // even though a new one was asked for.
    if (TakesChildName(name)) return ResolveName(name, children);
    WriteLine(RefusedName(name));
  }
}

Child ChooseChild(const LaunchRequest& request, const std::string& childrenFolder) {
  const std::vector<std::string> children = ChildFoldersIn(childrenFolder);
  // A progress request never makes a child, as there would be nothing to show; the refusals below
  // depend on this.
  const bool mayMake = request.what != LaunchRequest::What::Progress;
  if (request.name) {
    if (!TakesChildName(*request.name))
      Refuse(RefusedName(*request.name) + " Usage: talvek-launch [NAME [PARAMETER...]], e.g. talvek-launch anna /C");
    Child child = ResolveName(*request.name, children);
    // ResolveName offers a new child for a progress request too, and choosing it there ends here.
    if (child.isNew && !mayMake) Refuse("there is no child called " + Quoted(*request.name) + " yet");
    return child;
  }
  if (children.size() == 1) return {children.front(), false};
  if (children.empty()) {
    if (!mayMake) Refuse("no child has practised yet: there is no progress to show");
    WriteLine("TALVEK keeps each child's settings and results in a folder of their own.");
    return AskNewChild(children);
  }
  std::vector<std::string> choices;
  for (const std::string& child : children) choices.push_back(ShownName(child));
  // Added after the children, so that children.size() is the index of this choice and each smaller
  // one fits the children's list directly. A progress request gets the list without it.
  if (mayMake) choices.push_back("A new child");
  const std::size_t chosen = AskNumber("Who is practising?", choices);
  if (chosen < children.size()) return {children[chosen], false};
  return AskNewChild(children);
}

std::string SystemError(const std::error_code& error) { return error.message(); }

// The installed default settings: share/talvek beside the program's folder,
// or the program's own folder (a build tree); empty when neither has them.
std::string DefaultSettings(const std::string& programFolder) {
  // Without this, the relative places below would be looked up from the current directory instead
  // of beside the program.
  if (programFolder.empty()) return {};
  for (std::filesystem::path place : {"../share/talvek/TALVEK.CFG", "TALVEK.CFG"}) {
    // Plain joining is enough because ExecutableFolder ends with a separator. The installed place
    // is tried first, and the first file that exists is used.
    const std::string path = programFolder + place.make_preferred().string();
    if (FileExists(path)) return ReadFileStart(path, 4096);
  }
  return {};
}

// A new child's folder with the default settings and ANSWERS.TXT, and the
// child's own menu entry (none for "default", whom the installed entry
// serves).
void MakeChild(const LauncherFolders& folders, const std::string& name, const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(Utf8Path(folders.children), error);
  // Runs only if the first call succeeded, so that its error is not overwritten. A folder that is
  // already there is no error for either call.
  if (!error) std::filesystem::create_directory(Utf8Path(folder), error);
  if (error) Refuse("cannot make " + ShownName(folder) + ": " + SystemError(error));
  const std::string programFolder = ExecutableFolder();
  const std::string settings = DefaultSettings(programFolder);
  // When no default settings are found, the folder is left without TALVEK.CFG and the child is
  // still made.
  if (!settings.empty() && !CreateFileWhole(InFolder(folder, "TALVEK.CFG"), settings))
    Refuse("cannot write " + ShownName(InFolder(folder, "TALVEK.CFG")));
  if (!CreateFileWhole(InFolder(folder, "ANSWERS.TXT"), AnswersHeader))
    Refuse("cannot write " + ShownName(InFolder(folder, "ANSWERS.TXT")));
  if (name == "default" || folders.applications.empty()) return;
  const std::string launcher = programFolder + ProgramFileName("talvek-launch");
  std::string entry;
  // A failed menu entry is only reported: the folder is complete by now, and the drill can start
  // without the entry.
  switch (MakeMenuEntry(folders, name, launcher, entry)) {
    case MenuEntryMade::Made:
      WriteLine("The menu now has an entry of " + ShownName(name) + "'s own: \"TALVEK for " + ShownName(name) + "\".");
      break;
    case MenuEntryMade::AlreadyThere:
      break;
    case MenuEntryMade::Failed:
      WriteLine("(The menu entry " + ShownName(entry) + " could not be made.)");
      break;
  }
}

std::string FindOrRefuse(const char* program) {
  // What is returned is never empty, so callers can run it straight away; a program not found ends
  // the launcher with 127. The message speaks of PATH only when there was a search path to look
  // in.
  const std::string found = FindProgram(ProgramFileName(program), ExecutableFolder(), ProgramSearchPath());
  if (found.empty())
    Refuse("cannot find the program " + ProgramFileName(program) + " beside " + ProgramFileName("talvek-launch") +
               (ProgramSearchPath().empty() ? "" : " or on PATH"),
           ExitNoProgram);
  return found;
}

int Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
  // The program shares the console, so text still held here would otherwise show up after its
  // output.
  FlushConsole();
  return RunAndWait(program, arguments, folder);
}

// Opens a text file at byte from: the size it had before the drill, after
// which the drill appended its lines.
bool OpenTextAt(TextReader& reader, const std::string& path, std::uint64_t from) {
  if (!OpenTextForReading(reader, path)) return false;
  if (MoveTextTo(reader, from)) return true;
  // On false the reader is closed already; on true the caller has to close it.
  CloseText(reader);
  return false;
}

// The days of the log's summary lines.
std::set<int32_t> DaysPractised(const std::string& log) {
  std::set<int32_t> days;
  TextReader reader;
  if (!OpenTextForReading(reader, log)) return days;
  while (!TextAtEnd(reader)) {
    const LogLine parsed = ParseLogLine(NextTextLine(reader));
    // A set, so several drills on one day count once. A log that cannot be opened gives an empty
    // set, and OutcomeOfDrill still counts the drill's own day.
    if (parsed.kind == LogLineKind::Summary) days.insert(parsed.dayNumber);
  }
  CloseText(reader);
  return days;
}

// How the drill that just ended went, when it wrote a summary line.
void TellHowItWent(const std::string& folder, const std::string& name, std::uint64_t logSizeBefore,
                   std::uint64_t answersSizeBefore) {
  const std::string log = InFolder(folder, "RESULTS.TXT");
  TextReader reader;
  std::optional<LogLine> summary;
  // A log that has not grown holds no summary of this drill, and reading on would praise the child
  // for an older one. If it grew from 1200 to 1290 bytes, reading starts at byte 1200.
  if (RegularFileSize(log) <= logSizeBefore || !OpenTextAt(reader, log, logSizeBefore)) return;
  while (!TextAtEnd(reader)) {
    const LogLine parsed = ParseLogLine(NextTextLine(reader));
    // Each later summary replaces the one before, so the last one written is told.
    if (parsed.kind == LogLineKind::Summary) summary = parsed;
  }
  CloseText(reader);
  if (!summary) return;

  std::vector<AnswerLine> answers;
  const std::string answersPath = InFolder(folder, "ANSWERS.TXT");
  // The reader was closed above and is used again. A file that has not grown leaves answers empty,
  // and OutcomeOfDrill then works from the summary and the settings.
  if (RegularFileSize(answersPath) > answersSizeBefore && OpenTextAt(reader, answersPath, answersSizeBefore)) {
    while (!TextAtEnd(reader)) {
      std::string_view text = NextTextLine(reader);
      // A carriage return left from a CR LF ending is taken off before the line is parsed.
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      if (const AnswerLine answer = ParseAnswerLine(text); answer.kind == AnswerLineKind::Answer)
        answers.push_back(answer);
    }
    CloseText(reader);
  }
  const std::string settings = ReadFileStart(InFolder(folder, "TALVEK.CFG"), 16);
  // Read as unsigned, so that a byte of 128 or more does not turn negative. A missing or short
  // file gives 0, and then the line with the rate is left out unless the answers tell the length.
  const int minutes =
      settings.size() > MinutesByteOfSettings ? static_cast<unsigned char>(settings[MinutesByteOfSettings]) : 0;
  // DaysPractised reads the whole log again from its start, the summary just written included,
  // because the row of days reaches back over earlier drills.
  const DrillOutcome outcome = OutcomeOfDrill(*summary, answers, minutes, DaysPractised(log));
  const std::vector<std::string> lines = OutcomeText(outcome, ShownName(name));
  WriteLine();
  TextColor(14);
  // OutcomeText puts the praise in first and unconditionally, so front() has a line to give.
  // Colour 14 holds for that line alone.
  WriteLine(lines.front());
  TextColor(7);
  for (std::size_t i = 1; i < lines.size(); ++i) WriteLine(lines[i]);
}

[[noreturn]] void ShowProgress(const LauncherFolders& folders, const Child& child, const std::string& folder) {
  // Looked up before anything is made, so that a missing report program leaves no empty pages
  // folder behind.
  const std::string report = FindOrRefuse("talvek-report");
  if (folders.pages.empty()) Refuse(NoUserFolderText(UserFolderKind::Pages));
  std::error_code error;
  std::filesystem::create_directories(Utf8Path(folders.pages), error);
  if (error) Refuse("cannot make " + ShownName(folders.pages) + ": " + SystemError(error));
  const std::string page = InFolder(folders.pages, child.name + ".html");
  // The empty last argument runs the report where the launcher is; the child's folder is handed
  // over as an argument instead.
  const int made = Run(report, {"--html", page, folder}, "");
  // The report's own exit code is passed on as the launcher's.
  if (made != 0) Refuse("talvek-report could not make " + ShownName(child.name) + "'s page", made);
  FlushConsole();
  if (!OpenInBrowser(page)) {
    WriteLine(ShownName(child.name) + "'s progress is in " + ShownName(page) + "; no browser could be opened.");
    // Waits for Enter so that the page's path can be read before the window closes; the way
    // through the browser ends at once.
    Finish(1);
  }
  WriteLine(ShownName(child.name) + "'s progress is open in the browser.");
  FlushConsole();
  ExitProgram(0);
}

}  // namespace

void RunLauncher(const std::vector<std::string>& arguments) {
  const LaunchRequest request = ParseLaunchArguments(arguments);
  switch (request.what) {
    case LaunchRequest::What::Help: {
      const std::string usage = LaunchUsageText(ChildrenFolderAsWritten());
      for (std::size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        WriteLine(usage.substr(start, end - start));
      ExitProgram(0);
    }
    case LaunchRequest::What::Version:
      WriteLine("talvek-launch " TALVEK_VERSION);
      ExitProgram(0);
    case LaunchRequest::What::Wrong:
      Refuse(request.wrong + "\nTry 'talvek-launch --help' for more.");
    // A drill and a progress request both need a folder and a child, so they go on below together.
    default:
      break;
  }
  const std::optional<LauncherFolders> folders = LauncherFoldersOfUser();
  if (!folders) Refuse(NoUserFolderText(UserFolderKind::Children));

  const Child child = ChooseChild(request, folders->children);
  const std::string folder = InFolder(folders->children, child.name);
  // Does not return, so everything after this line is for a drill only.
  if (request.what == LaunchRequest::What::Progress) ShowProgress(*folders, child, folder);
  // Has to come before the sizes are taken: a new ANSWERS.TXT already holds its header, which must
  // not count as written by the drill.
  if (child.isNew) MakeChild(*folders, child.name, folder);
  const std::string talvek = FindOrRefuse("talvek");

  // A child's first start opens the settings, so that a parent chooses
  // before the first drill: the dialogue then ends or goes into the drill.
  std::vector<std::string> parameters = request.parameters;
  // A missing results log is the sign of a first start, even in a folder that exists already.
  // Parameters given by the user are left as they are.
  if (parameters.empty() && !FileExists(InFolder(folder, "RESULTS.TXT"))) parameters.push_back("/C");
  const std::uint64_t logSize = RegularFileSize(InFolder(folder, "RESULTS.TXT"));
  const std::uint64_t answersSize = RegularFileSize(InFolder(folder, "ANSWERS.TXT"));
  const int code = Run(talvek, parameters, folder);
  // After any other exit code nothing is told, even if a summary was written. The drill's code
  // becomes the launcher's in both cases.
  if (code == 0) TellHowItWent(folder, child.name, logSize, answersSize);
  Finish(code);
}
