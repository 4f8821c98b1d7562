/*
 * Sorts the command line into a request in one pass: options first, then at most one name, then
 * parameters kept in their order. Nothing is printed or refused here; a mistake comes back as the
 * kind Wrong with its text.
 */
#include "launch/launch_request.h"

LaunchRequest ParseLaunchArguments(const std::vector<std::string>& arguments) {
  LaunchRequest request;
  std::size_t next = 0;
  bool progress = false;
  for (; next < arguments.size(); ++next) {
    const std::string& word = arguments[next];
    if (word.empty() || word.front() != '-') break;
    if (word == "--") {
      ++next;
      break;
    }
    // A fresh request is returned, so a --progress read earlier is dropped and words after this
    // one are not looked at.
    if (word == "--help" || word == "-h") return LaunchRequest{LaunchRequest::What::Help, {}, {}, {}};
    if (word == "--version") return LaunchRequest{LaunchRequest::What::Version, {}, {}, {}};
    if (word == "--progress") {
      progress = true;
      continue;
    }
    request.what = LaunchRequest::What::Wrong;
    request.wrong = "unknown option " + word;
    return request;
  }
  // After "--" a name may begin with "-", but a word beginning with "/" is still a parameter. An
  // empty word counts as a name, which IsChildName later refuses.
  if (next < arguments.size() && (arguments[next].empty() || arguments[next].front() != '/'))
    request.name = arguments[next++];
  request.parameters.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next), arguments.end());
  // Decided only now, because whether words follow the name is known after the split: "--progress
  // anna" passes, "--progress anna /C" is wrong.
  if (progress) {
    request.what = LaunchRequest::What::Progress;
    if (!request.parameters.empty()) {
      request.what = LaunchRequest::What::Wrong;
      request.wrong = "--progress takes a child's name alone";
    }
  }
  return request;
}

std::string LaunchUsageText(std::string_view childrenFolder) {
  // Each line, the last included, must end in a newline, since RunLauncher prints only the text
  // before one.
  return "Usage: talvek-launch [NAME] [PARAMETER...]\n"
         "       talvek-launch --progress [NAME]\n"
         "Runs TALVEK in the child NAME's own folder, " +
         std::string(childrenFolder) +
         "NAME, and\n"
         "then tells the child in plain words how the drill went. Without NAME: the\n"
         "only child, or a choice of the children (\"Who is practising?\"); the very\n"
         "first time, the first child's name is asked. A new child's folder gets the\n"
         "default settings and ANSWERS.TXT, the menu entry \"TALVEK for NAME\", and the\n"
         "settings dialogue at the first start. The PARAMETERs go to talvek: /C the\n"
         "settings first, /S the results log.\n"
         "\n"
         "  --progress  the child's progress page (talvek-report) in the browser\n"
         "  --help      this text\n"
         "  --version   the version\n";
}
