/*
 * Runs the program through RunProgram with different parameters and files and checks which way it
 * goes: settings screen, log, manual, drill or refusal. A run is judged by its return value, the
 * console transcript, the counters of the fake and the files left behind. Files are written to the
 * test's own directory and keys are queued before the run that uses them. Refusals are provoked by
 * settings that permit no drill and by a lock held in another process; the last tests play a drill
 * to its end.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/settings.h"
#include "drill_fixture.h"
#include "fake/fake_platform.h"
#include "lock_holder.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "start_banner.h"

namespace {

using namespace std::string_literals;

// Count 7, addition and multiplication, 2 to 12, 5 minutes, sound on.
const std::string StoredBytes = "\x07\x00\x01\x00\x01\x00\x02\x0C\x05\x01"s;
// Stored with CR LF but shown with LF alone, so the expected screen text differs from this.
constexpr const char* StoredLog = "Results for TALVEK\r\n\r\nan old line\r\n";

// A set, because directory_iterator gives the entries in no fixed order.
std::set<std::string> DirectoryEntries() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

class Startup : public testing::Test {
 protected:
  void SetUp() override {
    ResetFakeAndProgramState();
    SetFakeClock(2026, 3, 14, 9, 30, 0);
  }
  TempDirectory directory;
};

TEST_F(Startup, TheBannerComesFirstInEveryRunBeforeTheScreenIsCleared) {
  WriteFileBytes("TALVEK.CFG", StoredBytes);
  WriteFileBytes("RESULTS.TXT", StoredLog);
  for (const std::vector<std::string>& parameters : std::vector<std::vector<std::string>>{{"/S"}, {"HELP"}, {"/C"}}) {
    // Each round needs an empty transcript and fresh keys; the files stay, as the reset leaves the
    // directory alone.
    ResetFakeAndProgramState();
    PressKeys("ny");
    EXPECT_EQ(RunProgram(parameters), 0);
    EXPECT_EQ(Fake().transcript.substr(0, std::string(Banner).size() + 1), Banner + "\f"s) << parameters[0];
  }
}

struct DispatchCase {
  std::vector<std::string> parameters;
  const char* shows;  // "settings", "log" or "manual"
};

// Startup is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StartupDispatch : public Startup, public testing::WithParamInterface<DispatchCase> {};

TEST_P(StartupDispatch, OnlyTheFirstParameterCountsUpperCased) {
  WriteFileBytes("TALVEK.CFG", StoredBytes);
  WriteFileBytes("RESULTS.TXT", StoredLog);
  WriteFileBytes("TALVEK.DOC", "the manual\n");
  PressKeys("ny");  // no change, then leave: only the settings screen reads keys

  EXPECT_EQ(RunProgram(GetParam().parameters), 0);

  const std::string shows = GetParam().shows;
  const std::string screen = ScreenText();
  // 31 characters reach up to the count, which is enough to know the settings screen.
  if (shows == "settings")
    EXPECT_EQ(screen.substr(0, 31), "TALVEK   Number of times used: ");
  else if (shows == "log")
    EXPECT_EQ(screen, "Results for TALVEK\n\nan old line\n\n");
  else
    EXPECT_EQ(screen, "the manual\n\n");
  // None of the three ways may write here: the log gets no line and the settings are not saved.
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), StoredLog);
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), StoredBytes);
}

// The first parameter has to equal /C or /S as a whole, in either case: /CS, a blank in front or
// 200 blanks behind lead to the manual, as do the other words here. Later parameters do not count,
// so /S /C shows the log.
INSTANTIATE_TEST_SUITE_P(Parameters, StartupDispatch,
                         testing::Values(DispatchCase{{"/C"}, "settings"}, DispatchCase{{"/c"}, "settings"},
                                         DispatchCase{{"/C", "/S"}, "settings"},
                                         DispatchCase{{"/c", "extra", "words"}, "settings"},
                                         DispatchCase{{"/S"}, "log"}, DispatchCase{{"/s"}, "log"},
                                         DispatchCase{{"/S", "/C"}, "log"}, DispatchCase{{"/CS"}, "manual"},
                                         DispatchCase{{"-C"}, "manual"}, DispatchCase{{"/X"}, "manual"},
                                         DispatchCase{{"help"}, "manual"}, DispatchCase{{"HELP", "/C"}, "manual"},
                                         DispatchCase{{""}, "manual"}, DispatchCase{{" /C"}, "manual"},
                                         DispatchCase{{"/C" + std::string(200, ' ')}, "manual"}));

TEST_F(Startup, TheManualComesFromTheInstalledDataWhenTheDirectoryHasNone) {
  WriteFileBytes("TALVEK.CFG", StoredBytes);
  const TempDirectory installed;  // becomes the current directory while it lives
  WriteFileBytes("TALVEK.DOC", "installed manual\n");
  Fake().dataDir = installed.path;
  // Creating installed moved the current directory there; without the way back the manual would be
  // found at once and dataDir would not be put to use.
  std::filesystem::current_path(directory.path);

  EXPECT_EQ(RunProgram({"anything"}), 0);
  EXPECT_EQ(ScreenText(), "installed manual\n\n");
}

TEST_F(Startup, SlashSOnAFirstRunShowsTheLogJustCreated) {
  EXPECT_EQ(RunProgram({"/S"}), 0);
  // With no settings file the record is all zeros, so the first log line names no kind. The log is
  // made before it is shown.
  EXPECT_EQ(Fake().transcript, Banner +
                                   "\fResults for TALVEK\n"
                                   "\n"
                                   " 2026  3 14  Quest ( )   min: 0  max: 0  dur: 0  sound: off\n"
                                   "\n"s);
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"),
            "Results for TALVEK\r\n\r\n 2026  3 14  Quest ( )   min: 0  max: 0  dur: 0  sound: off\r\n");
  // Showing the log leaves neither a settings file nor a file for a lock behind.
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"RESULTS.TXT"});
}

TEST_F(Startup, TheManualWithoutAFileSaysSoAndEndsWithZero) {
  EXPECT_EQ(RunProgram({"/?"}), 0);
  EXPECT_EQ(ScreenText(), "talvek: cannot open TALVEK.DOC\n");
}

// hasFile tells a missing file from an empty one: both load as zeros, but they get different
// lines.
struct RefusalCase {
  const char* what;
  bool hasFile;
  std::string bytes;
  const char* line;
};

class StartupRefusal : public Startup, public testing::WithParamInterface<RefusalCase> {};

TEST_P(StartupRefusal, SettingsThatAllowNoQuestionStartNoDrillAndChangeNoFile) {
  if (GetParam().hasFile) WriteFileBytes("TALVEK.CFG", GetParam().bytes);
  const std::set<std::string> before = DirectoryEntries();

  EXPECT_EQ(RunProgram({}), 1);

  EXPECT_EQ(Fake().transcript, Banner + std::string(GetParam().line) + "\n");
  EXPECT_EQ(Fake().windowOpens, 0);
  // The settings are judged before the window opens and before the randomize call.
  EXPECT_EQ(Fake().randomizeCalls, 0);
  EXPECT_EQ(DirectoryEntries(), before);
  if (GetParam().hasFile) {
    EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), GetParam().bytes);
  }
}

// The 0x0F is a minimum of 15 against a maximum of 5, a maximum of 0 is still below a minimum of
// 2, and 0x3C is 60 minutes, the shortest drill that is refused.
INSTANTIATE_TEST_SUITE_P(
    Settings, StartupRefusal,
    testing::Values(
        RefusalCase{"a first run", false, "", "No drill: there are no settings here yet. Run  talvek /C  to set them."},
        RefusalCase{"an empty file", true, "",
                    "No drill: the settings enable no kind of question. Run  talvek /C  to set them."},
        RefusalCase{"no kind enabled", true, "\x07\x00\x00\x00\x00\x00\x02\x0C\x05\x01"s,
                    "No drill: the settings enable no kind of question. Run  talvek /C  to set them."},
        RefusalCase{"a minimum above the maximum", true, "\x07\x00\x01\x00\x00\x00\x0F\x05\x05\x01"s,
                    "No drill: the minimum is above the maximum. Run  talvek /C  to set them."},
        RefusalCase{"a minimum above 1 with a maximum of 0", true, "\x07\x00\x01\x00\x00\x00\x02\x00\x05\x01"s,
                    "No drill: the minimum is above the maximum. Run  talvek /C  to set them."},
        // The clock counts within the hour: its minutes never reach 60.
        RefusalCase{"a drill of 60 minutes", true, "\x07\x00\x01\x00\x00\x00\x02\x0C\x3C\x01"s,
                    "No drill: a drill of 60 minutes never ends, as the clock counts within the hour. Run  talvek /C "
                    " to set them."},
        RefusalCase{"a drill of 255 minutes", true, "\x07\x00\x01\x00\x00\x00\x02\x0C\xFF\x01"s,
                    "No drill: a drill of 255 minutes never ends, as the clock counts within the hour. Run  talvek /C "
                    " to set them."}));

TEST_F(Startup, ADrillOfFiftyNineMinutesStarts) {
  // 0x3B is 59 minutes, one less than the first length refused.
  WriteFileBytes("TALVEK.CFG", "\x07\x00\x01\x00\x00\x00\x02\x0C\x3B\x00"s);
  drill_fixture::WriteFixtureFont();
  EXPECT_EQ(RunProgram({}), ExitEndOfInput);  // no key: the drill waits at its question
  EXPECT_EQ(Fake().windowOpens, 1);
}

TEST_F(Startup, ADamagedDrillLengthKeptThroughTheSettingsScreenStartsNoDrill) {
  // 0x50 is 80 minutes. The settings screen lets it pass when nothing is changed, so it is the
  // start of the drill that refuses it.
  const std::string bytes = "\x07\x00\x01\x00\x00\x00\x02\x0C\x50\x01"s;
  WriteFileBytes("TALVEK.CFG", bytes);
  WriteFileBytes("RESULTS.TXT", StoredLog);
  PressKeys("nn");  // no change, then begin a drill
  EXPECT_EQ(RunProgram({"/C"}), 1);
  EXPECT_NE(Fake().transcript.find("No drill: a drill of 80 minutes never ends"), std::string::npos);
  EXPECT_EQ(Fake().windowOpens, 0);
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), bytes);
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), StoredLog);
}

// Another process holds the directory's lock (a drill or /C running there):
// a drill and /C are refused in one line before anything is read or written;
// /S and the manual need no lock.
TEST_F(Startup, ASecondWriterInTheDirectoryIsRefused) {
  WriteFileBytes("TALVEK.CFG", StoredBytes);
  WriteFileBytes("TALVEK.DOC", "the manual\n");
  LockHolder holder;
  // Without a running holder the refusal expected below would name no process.
  ASSERT_GT(holder.pid, 0);
  const std::string refusal =
      "Not now: another talvek (process " + std::to_string(holder.pid) +
      ") is drilling or changing the settings in this directory. Try again when it has ended.\n";
  for (const std::vector<std::string>& parameters : std::vector<std::vector<std::string>>{{}, {"/C"}, {"/c", "x"}}) {
    ResetFakeAndProgramState();
    PressKeys("ny");
    EXPECT_EQ(RunProgram(parameters), 1);
    EXPECT_EQ(Fake().transcript, Banner + refusal);
    // Checked before the /S run below, which creates RESULTS.TXT when there is none.
    EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"TALVEK.CFG", "TALVEK.DOC"}));
    EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), StoredBytes);
  }
  for (const std::vector<std::string>& parameters : std::vector<std::vector<std::string>>{{"/S"}, {"HELP"}}) {
    ResetFakeAndProgramState();
    EXPECT_EQ(RunProgram(parameters), 0);
  }
  holder.Release();
  // Its holder gone, the directory is free.
  ResetFakeAndProgramState();
  PressKeys("ny");
  EXPECT_EQ(RunProgram({"/C"}), 0);
}

TEST_F(Startup, ADamagedRangeKeptThroughTheSettingsScreenStartsNoDrill) {
  const std::string bytes = "\x07\x00\x01\x00\x00\x00\x0F\x05\x05\x01"s;
  WriteFileBytes("TALVEK.CFG", bytes);
  WriteFileBytes("RESULTS.TXT", StoredLog);
  PressKeys("nn");  // no change, then begin a drill

  EXPECT_EQ(RunProgram({"/C"}), 1);

  // The n is not echoed: a line break ends the question and the refusal follows.
  const std::string ending =
      "Exit to DOS y/n (hit n to begin a TALVEK session): \n"
      "No drill: the minimum is above the maximum. Run  talvek /C  to set them.\n";
  // With a shorter transcript the subtraction below would wrap round, as sizes are unsigned.
  ASSERT_GE(Fake().transcript.size(), ending.size());
  EXPECT_EQ(Fake().transcript.substr(Fake().transcript.size() - ending.size()), ending);
  EXPECT_EQ(Fake().windowOpens, 0);
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), bytes);
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), StoredLog);
}

}  // namespace

namespace {

// Addition only, both operands 2, one minute, sound off: every question is
// "2 + 2 = ", and the first right answer after a minute ends the drill.
const std::string OneMinuteBytes = "\x07\x00\x01\x00\x00\x00\x02\x02\x01\x00"s;

TEST_F(Startup, NoParameterRunsADrillAndItsCloseCountsIt) {
  WriteFileBytes("TALVEK.CFG", OneMinuteBytes);
  WriteFileBytes("RESULTS.TXT", StoredLog);
  drill_fixture::WriteFixtureFont();
  // At 61 seconds the minute is over, so this right answer to 2 + 2 is also the last one.
  PressKeysAt(Fake().nowMs + 61000, "4\r");

  EXPECT_EQ(RunProgram({}), 0);

  EXPECT_EQ(Fake().windowOpens, 1);
  EXPECT_EQ(Fake().randomizeCalls, 1);
  // The count goes from 7 to 8 and the other bytes stay.
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), "\x08\x00\x01\x00\x00\x00\x02\x02\x01\x00"s);
  // The log was there already, so it gets the result line but no title or parameter line.
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), StoredLog + " 2026  3 14      add:(1/1)\r\n"s);
  // Back in text mode the screen is clear; the summary stands on a new line.
  EXPECT_EQ(Fake().transcript, Banner + "\f\n 2026  3 14      add:(1/1)\n"s);
}

TEST_F(Startup, SettingsChangedOnTheScreenApplyToTheDrillThatFollows) {
  WriteFileBytes("TALVEK.CFG", StoredBytes);
  drill_fixture::WriteFixtureFont();
  // The first y asks for changes and the next four keys answer the kinds; the lines give minimum,
  // maximum and minutes.
  PressKeys(
      "y"
      "ynnn");  // addition only
  TypeLine("2");
  TypeLine("2");
  TypeLine("1");
  PressKeys(
      "n"
      "n"
      "n");  // sound off, no more changes, begin a drill
  PressKeysAt(Fake().nowMs + 61000, "4\r");

  EXPECT_EQ(RunProgram({"/C"}), 0);

  EXPECT_EQ(Fake().windowOpens, 1);
  // Saving on the screen keeps the count at 7; the drill makes it 8.
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), "\x08\x00\x01\x00\x00\x00\x02\x02\x01\x00"s);
  // Three lines in the order of events: the parameters as loaded, written with the new log, then
  // the change, then the result.
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"),
            "Results for TALVEK\r\n\r\n"
            " 2026  3 14  Quest ( add mul )   min: 2  max: 12  dur: 5  sound: on\r\n"
            " 2026  3 14  Quest ( add )   min: 2  max: 2  dur: 1  sound: off\r\n"
            " 2026  3 14      add:(1/1)\r\n");
}

}  // namespace
