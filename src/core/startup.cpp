// The program's entry: the banner, the settings, the results log, then the
// command of the first parameter, and for a drill its start, run and close.
#include "core/startup.h"

#include <algorithm>
#include <string>

#include "clock/answer_entry.h"
#include "clock/elapsed_clock.h"
#include "clock/int_to_text.h"
#include "core/drill_close.h"
#include "core/drill_loop.h"
#include "core/drill_state.h"
#include "core/drill_title.h"
#include "core/operation.h"
#include "core/question_generator.h"
#include "core/settings.h"
#include "graphics/drill_screen.h"
#include "platform/console.h"
#include "platform/data_files.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/text_capacity.h"
#include "results/answers_log.h"
#include "results/results_log.h"
#include "screens/settings_screen.h"
#include "screens/text_viewer.h"

namespace {

constexpr const char* Banner = "TALVEK - arithmetic flash cards against the clock";
constexpr const char* DocumentationFileName = "TALVEK.DOC";
constexpr int ExitNoQuestionPossible = 1;
constexpr int ExitDirectoryInUse = 1;
// The clock counts within the hour: a drill of 60 minutes or more would never
// see its time up.
constexpr int16_t MinutesTheClockReaches = 60;

// The first parameter as it is compared: at most 132 characters, a to z
// upper-cased, every other character as it is.
std::string CommandWord(const std::string& parameter) {
  std::string word = parameter.substr(0, ShortTextCapacity);
  std::transform(word.begin(), word.end(), word.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return word;
}

// Settings that allow no question would keep the question generator drawing
// for ever, and a drill length the clock never reaches would keep the drill
// going for ever.
bool SettingsMakeADrill() { return SettingsAllowAQuestion() && settings.durationMinutes < MinutesTheClockReaches; }

// Say why in one line, name the command that sets them, and end before a
// window opens.
[[noreturn]] void RefuseDrill() {
  if (!FileExists(SettingsFileName))
    WriteLine("No drill: there are no settings here yet. Run  talvek /C  to set them.");
  else if (!AnyKindEnabled(settings))
    WriteLine("No drill: the settings enable no kind of question. Run  talvek /C  to set them.");
  else if (!SettingsAllowAQuestion())
    WriteLine("No drill: the minimum is above the maximum. Run  talvek /C  to set them.");
  else
    WriteLine("No drill: a drill of " + IntToText(settings.durationMinutes) +
              " minutes never ends, as the clock counts within the hour. Run  talvek /C  to set them.");
  ExitProgram(ExitNoQuestionPossible);
}

// A drill and the settings dialogue write the directory's files; the viewers
// only read them.
bool WritesTheFiles(const std::vector<std::string>& parameters) {
  return parameters.empty() || CommandWord(parameters.front()) == "/C";
}

// Two writers in one directory would each save settings over the other's: the
// second is refused before it reads or writes anything.
void LockTheDirectoryOrRefuse() {
  std::string holder;
  if (LockCurrentDirectory(holder)) return;
  WriteLine("Not now: another talvek" + (holder.empty() ? std::string() : " (" + holder + ")") +
            " is drilling or changing the settings in this directory. Try again when it has ended.");
  ExitProgram(ExitDirectoryInUse);
}

void WriteBanner() {
  WriteLine();
  WriteLine(Banner);
  WriteLine();
  WriteLine();
}

}  // namespace

void RunTalvek(const std::vector<std::string>& parameters) {
  WriteBanner();
  // Before the settings are read, so that they are the last ones saved.
  if (WritesTheFiles(parameters)) LockTheDirectoryOrRefuse();
  LoadSettings();
  // Checked before the log is made sure of, so that a refused drill leaves
  // every file as it was.
  if (parameters.empty() && !SettingsMakeADrill()) RefuseDrill();
  EnsureResultsLog();

  if (!parameters.empty()) {
    const std::string command = CommandWord(parameters.front());
    if (command == "/C") {
      RunSettingsScreen();
      // The dialogue is never left without a kind, but a damaged file's
      // minimum above its maximum, or its drill length, can stand unchanged.
      if (!SettingsMakeADrill()) {
        WriteLine();  // the answer to the exit question is not echoed
        RefuseDrill();
      }
    } else if (command == "/S") {
      ViewTextFile(ResultsFileName);
    } else {
      ViewTextFile(DataFilePath(DocumentationFileName));
    }
  }

  ResetClockDisplay();
  operationTally = OperationTally{};
  StartAnswerStore();
  MarkStart();
  // Before the window opens, so that it opens with the drill's title and no
  // change of it goes to the display server ahead of the first picture.
  ShowDrillTitle();
  OpenDrillScreen();
  Randomize();  // after the font load, before the first question
  const ClockStamp lastCheck = RunDrill();
  CloseDrill(lastCheck);
}
