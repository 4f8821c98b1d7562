#include "report/keep_answers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "report/answer_line.h"

namespace {

std::string Joined(const std::string& directory, const char* name) {
  return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

// What stands at path already, said for a refusal; empty for a fitting file.
std::string WhatIsThere(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return std::string("it cannot be examined: ") + std::strerror(errno);
  if (S_ISLNK(status.st_mode)) return "it is a link";
  if (S_ISDIR(status.st_mode)) return "it is a directory";
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (file < 0) return std::string("it cannot be read: ") + std::strerror(errno);
  const std::string header = std::string(AnswersHeader) + "\r\n";
  std::string start(header.size(), '\0');
  const ssize_t count = read(file, start.data(), start.size());
  close(file);
  if (count != static_cast<ssize_t>(header.size()) || start != header)
    return "it does not start with the answers header line";
  return "";
}

}  // namespace

KeepAnswersOutcome KeepAnswers(const std::string& directory, const std::string& shownDirectory) {
  KeepAnswersOutcome outcome;
  const std::string path = Joined(directory, "ANSWERS.TXT");
  const std::string shownPath = Joined(shownDirectory, "ANSWERS.TXT");
  struct stat place {};
  if (stat(directory.c_str(), &place) != 0) {
    outcome.message = "cannot keep the answers in " + shownDirectory + ": " + std::strerror(errno);
    return outcome;
  }
  if (!S_ISDIR(place.st_mode)) {
    outcome.message = "cannot keep the answers in " + shownDirectory + ": it is not a directory";
    return outcome;
  }
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (file < 0) {
    if (errno != EEXIST) {
      outcome.message = "cannot make " + shownPath + ": " + std::strerror(errno);
      return outcome;
    }
    const std::string fault = WhatIsThere(path);
    if (!fault.empty()) {
      outcome.message =
          shownPath + " is there already and is left as it is, but drills cannot keep answers in it: " + fault;
      return outcome;
    }
    outcome.done = true;
    outcome.message = shownPath + " is there already; every drill there keeps its answers in it";
    return outcome;
  }
  const std::string header = std::string(AnswersHeader) + "\r\n";
  ssize_t written = -1;
  do written = write(file, header.data(), header.size());
  while (written < 0 && errno == EINTR);
  const int writeError = errno;
  bool whole = written == static_cast<ssize_t>(header.size());
  if (whole && geteuid() == 0 && fchown(file, place.st_uid, place.st_gid) != 0) whole = false;
  if (close(file) != 0) whole = false;
  if (!whole) {
    unlink(path.c_str());
    outcome.message = "cannot make " + shownPath + ": " +
                      std::strerror(written < 0                                      ? writeError
                                    : written == static_cast<ssize_t>(header.size()) ? errno
                                                                                     : ENOSPC);
    return outcome;
  }
  outcome.done = true;
  outcome.message = "made " + shownPath + "; from the next drill on, talvek keeps every answer there";
  return outcome;
}
