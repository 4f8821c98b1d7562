#pragma once
// talvek-report --keep-answers DIR: makes DIR/ANSWERS.TXT holding only its
// header line, so that talvek, which never makes the file, keeps every answer
// of the next drills there. An ANSWERS.TXT already there is left as it is:
// a regular file that starts with the header is kept; anything else (another
// file, a directory, a link, a pipe, a device) is refused. The file is made
// new, never followed through a link, its one line written whole or the file
// removed again; run by root, it goes to the directory's owner, so the
// child's own drills may write it.
#include <string>

struct KeepAnswersOutcome {
  bool done = false;    // the file is there now and fit to be written
  std::string message;  // what was done, or why not, for the user
};

KeepAnswersOutcome KeepAnswers(const std::string& directory, const std::string& shownDirectory);
