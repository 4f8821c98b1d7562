/*
 * Makes the answers file in a directory, or judges what already stands under that name.
 * KeepAnswers tries to create the file first and looks at the path only when MakeNewFile reports
 * that something exists, so it relies on no earlier check that could be out of date. WhatIsThere
 * then gives an empty string for a fitting file, or the reason that goes into the outcome's
 * message.
 */
#include "report/keep_answers.h"

#include <filesystem>
#include <system_error>

#include "report/answer_line.h"
#include "report/file_stream.h"
#include "report/report_system.h"

namespace {

// An empty directory gives the bare name, relative to the current directory; adding a slash there
// would point at the root.
std::string Joined(const std::string& directory, const char* name) {
  return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

// What stands at path already, said for a refusal; empty for a fitting file.
std::string WhatIsThere(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code failure;
  // Looks at the link itself. A call that follows links would report the target, and the link test
  // below could not be true.
  const fs::file_status status = fs::symlink_status(PathOf(path), failure);
  if (failure) return "it cannot be examined: " + failure.message();
  if (fs::is_symlink(status)) return "it is a link";
  if (fs::is_directory(status)) return "it is a directory";
  if (!fs::is_regular_file(status)) return "it is not a regular file";
  const std::string header = std::string(AnswersHeader) + "\r\n";
  std::string start;
  std::string error;
  // The whole file is streamed, but start never grows past the header's length, so a large file
  // takes no extra memory here.
  const auto keepStart = [&](std::string_view bytes) {
    if (start.size() < header.size()) start.append(bytes.substr(0, header.size() - start.size()));
  };
  if (StreamRegularFile(path, keepStart, error) != FileStreamed::Whole) return "it cannot be read: " + error;
  // The line end is part of the comparison: an empty file, a header ended by a bare LF or a longer
  // first line is refused.
  if (start != header) return "it does not start with the answers header line";
  return "";
}

}  // namespace

KeepAnswersOutcome KeepAnswers(const std::string& directory, const std::string& shownDirectory) {
  KeepAnswersOutcome outcome;
  const std::string path = Joined(directory, "ANSWERS.TXT");
  const std::string shownPath = Joined(shownDirectory, "ANSWERS.TXT");
  const std::string header = std::string(AnswersHeader) + "\r\n";
  std::string error;
  switch (MakeNewFile(path, directory, header, error)) {
    case NewFileOutcome::NoDirectory:
      outcome.message = "cannot keep the answers in " + shownDirectory + ": " + error;
      return outcome;
    case NewFileOutcome::Failed:
      outcome.message = "cannot make " + shownPath + ": " + error;
      return outcome;
    case NewFileOutcome::Exists:
      if (const std::string fault = WhatIsThere(path); !fault.empty()) {
        outcome.message =
            shownPath + " is there already and is left as it is, but drills cannot keep answers in it: " + fault;
        return outcome;
      }
      // A fitting file counts as done, so running the command a second time succeeds as well.
      outcome.done = true;
      outcome.message = shownPath + " is there already; every drill there keeps its answers in it";
      return outcome;
    case NewFileOutcome::Made:
      break;
  }
  outcome.done = true;
  outcome.message = "made " + shownPath + "; from the next drill on, talvek keeps every answer there";
  return outcome;
}
