// The /C dialogue: shows the settings, lets every one but the usage count be
// changed, refuses to be left with no kind of question, saves and logs a
// change once, then asks whether to leave the program or begin a drill.
#include "screens/settings_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "clock/int_to_text.h"
#include "core/operation.h"
#include "core/settings.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/keyboard.h"
#include "results/results_log.h"

namespace {

const char* YesNoText(bool flag) { return flag ? "Y" : "N"; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void WriteSummary() {
  ClearScreen();
  WriteLine("TALVEK   Number of times used: " + std::to_string(settings.usageCount) + "   Current parameters:");
  WriteLine();
  for (const Operation kind : AllOperations) {
    const std::size_t k = KindIndex(kind);
    WriteLine("Create " + std::string(Kinds[k].name) + " questions: " + YesNoText(settings.enabled[k]));
  }
  WriteLine("minimum number used to generate questions: " + IntToText(settings.minNumber));
  WriteLine("maximum number used to generate questions: " + IntToText(settings.maxNumber));
  WriteLine("duration of session in minutes: " + IntToText(settings.durationMinutes));
  WriteLine(std::string("turn sound on: ") + YesNoText(settings.soundOn));
  WriteLine();
  Write("Make any changes? y/n: ");
}

// A yes/no prompt whose answer is echoed in upper case.
bool AskYesNo(std::string_view prompt) {
  Write(prompt);
  const char answer = ReadYesNo();
  WriteLine(std::string(1, answer));
  return answer == 'Y';
}

void EditSettings() {
  for (const Operation kind : AllOperations) {
    const std::size_t k = KindIndex(kind);
    settings.enabled[k] = AskYesNo("Create " + std::string(Kinds[k].name) + " questions y/n: ");
  }
  Write("minimum number used to generate questions (1-10): ");
  settings.minNumber = ReadNumberInRange(1, 10);
  Write("maximum number used to generate questions (" + IntToText(settings.minNumber) + "-20): ");
  settings.maxNumber = ReadNumberInRange(settings.minNumber, 20);
  Write("duration of session in minutes (1-30): ");
  settings.durationMinutes = ReadNumberInRange(1, 30);
  settings.soundOn = AskYesNo("Turn sound on y/n: ");
}

// The entry is a number: an optional sign, then decimal digits only. Its
// value is compared with the bounds exactly, however many digits it has.
bool EntryInRange(std::string_view entry, int lo, int hi, int& value) {
  bool negative = false;
  if (!entry.empty() && (entry.front() == '+' || entry.front() == '-')) {
    negative = entry.front() == '-';
    entry.remove_prefix(1);
  }
  if (entry.empty()) return false;
  for (const char c : entry)
    if (!IsDigit(c)) return false;
  while (entry.size() > 1 && entry.front() == '0') entry.remove_prefix(1);
  if (entry.size() > 5) return false;  // beyond every 16-bit bound
  int magnitude = 0;
  for (const char c : entry) magnitude = magnitude * 10 + (c - '0');
  value = negative ? -magnitude : magnitude;
  return value >= lo && value <= hi;
}

}  // namespace

// Keys other than y, Y, n and N are ignored, an extended key with both its
// codes.
char ReadYesNo() {
  for (;;) {
    const uint8_t key = ReadKey();
    if (key == 0) {
      ReadKey();
      continue;
    }
    if (key == 'y' || key == 'Y') return 'Y';
    if (key == 'n' || key == 'N') return 'N';
  }
}

// Only the first word of a line counts; the rest of the line goes with it.
// Lines with no word are passed over, and a rejected entry is simply read
// again on the next line, with no message.
int16_t ReadNumberInRange(int16_t lo, int16_t hi) {
  for (;;) {
    const std::string line = ReadLine();
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size()) continue;
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    int value = 0;
    if (EntryInRange(std::string_view(line).substr(start, end - start), lo, hi, value))
      return static_cast<int16_t>(value);
  }
}

void RunSettingsScreen() {
  bool settingsChanged = false;
  for (;;) {
    WriteSummary();
    if (ReadYesNo() == 'Y') {
      settingsChanged = true;
      WriteLine("y");
      WriteLine();
      EditSettings();
      continue;
    }
    if (AnyKindEnabled(settings)) break;
    WriteLine();
    Write("*** you must select at least one question type - hit enter");
    ReadLine();
  }
  if (settingsChanged) {
    // One step: a stop from outside cannot leave the settings saved without
    // their parameter line. A change the file does not hold (a full disk, a
    // read-only file) is not logged as saved; the drill still runs with it.
    HoldStops();
    if (SaveSettings()) AppendParameterLine();
    ReleaseStops();
  }
  WriteLine();
  Write("Exit to DOS y/n (hit n to begin a TALVEK session): ");
  if (ReadYesNo() == 'Y') ExitProgram(0);
}
