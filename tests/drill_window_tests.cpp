// What the drill window tells the child outside its screen (the title), and
// what closing the window does: whole runs of the program on the fake
// platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/drill_title.h"
#include "drill_fixture.h"
#include "fake/fake_platform.h"
#include "platform/exit.h"
#include "start_banner.h"

namespace {

using namespace std::string_literals;

constexpr int64_t Second_ms = 1000;
constexpr int64_t Minute_ms = 60 * Second_ms;

const std::string Running1 = "TALVEK: type each answer and press Enter. The drill lasts 1 minute.";
const std::string TimeUp = "TALVEK: the time is up. The next right answer ends the drill.";
const std::string ClosedLine = "Drill stopped: its window was closed, and nothing was recorded.\n";
constexpr const char* StoredLog = "Results for TALVEK\r\n\r\nan old line\r\n";

// Count 7, addition only, both operands 2, sound off, and the drill's
// minutes: every question is "2 + 2 = ".
std::string SettingsBytes(int minutes) { return "\x07\x00\x01\x00\x00\x00\x02\x02"s + char(minutes) + "\x00"s; }

class DrillWindow : public testing::Test {
 protected:
  void SetUp() override {
    ResetFakeAndProgramState();
    SetFakeClock(2026, 3, 14, 9, 30, 0);
    drill_fixture::WriteFixtureFont();
    WriteFileBytes("RESULTS.TXT", StoredLog);
  }
  int64_t start_ms = 0;
  void StartAt() { start_ms = Fake().nowMs; }
  TempDirectory directory;
};

TEST(DrillTitle, SaysWhatToDoAndForHowLong) {
  EXPECT_EQ(DrillTitleText(3, false), "TALVEK: type each answer and press Enter. The drill lasts 3 minutes.");
  EXPECT_EQ(DrillTitleText(1, false), Running1);
  EXPECT_EQ(DrillTitleText(30, false), "TALVEK: type each answer and press Enter. The drill lasts 30 minutes.");
  EXPECT_EQ(DrillTitleText(3, true), TimeUp);
}

TEST_F(DrillWindow, TheTitleTellsOnceTheTimeIsUp) {
  WriteFileBytes("TALVEK.CFG", SettingsBytes(1));
  StartAt();
  PressKeysAt(start_ms + 30 * Second_ms, "4\r");  // right, but the minute is not over
  PressKeysAt(start_ms + 90 * Second_ms, "4\r");  // the next right answer ends the drill

  EXPECT_EQ(RunProgram({}), 0);

  // Set as the drill started, before its window opened, and once more when the
  // clock reached 01:00; never again for the seconds in between.
  EXPECT_EQ(Fake().windowTitles, (std::vector<std::string>{Running1, TimeUp}));
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), StoredLog + " 2026  3 14      add:(2/2)\r\n"s);
}

TEST_F(DrillWindow, AWrongAnswerAfterTheTimeDoesNotEndTheDrill) {
  WriteFileBytes("TALVEK.CFG", SettingsBytes(1));
  StartAt();
  PressKeysAt(start_ms + 70 * Second_ms, "5\r");  // wrong: the same question again
  PressKeysAt(start_ms + 80 * Second_ms, "4\r");

  EXPECT_EQ(RunProgram({}), 0);

  EXPECT_EQ(Fake().windowTitles, (std::vector<std::string>{Running1, TimeUp}));
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), StoredLog + " 2026  3 14      add:(1/2)\r\n"s);
}

TEST_F(DrillWindow, TheTitleFollowsTheClockRoundTheHour) {
  // The minutes count within the hour: an hour on, they read 0 again and
  // the drill goes on until they reach its length once more.
  WriteFileBytes("TALVEK.CFG", SettingsBytes(1));
  StartAt();
  PressKeysAt(start_ms + 60 * Minute_ms + 30 * Second_ms, "4\r");  // 00:30 on the clock: the drill goes on
  PressKeysAt(start_ms + 61 * Minute_ms + 30 * Second_ms, "4\r");

  EXPECT_EQ(RunProgram({}), 0);

  EXPECT_EQ(Fake().windowTitles, (std::vector<std::string>{Running1, TimeUp, Running1, TimeUp}));
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), StoredLog + " 2026  3 14      add:(2/2)\r\n"s);
}

TEST_F(DrillWindow, ADrillOfNoMinutesIsOverAtItsFirstRightAnswer) {
  WriteFileBytes("TALVEK.CFG", SettingsBytes(0));  // only from a hand-made file
  PressKeys("4\r");

  EXPECT_EQ(RunProgram({}), 0);

  EXPECT_EQ(Fake().windowTitles, std::vector<std::string>{TimeUp});
}

TEST_F(DrillWindow, ClosingTheWindowStopsTheDrillAndRecordsNothing) {
  const std::string settingsBytes = SettingsBytes(1);
  WriteFileBytes("TALVEK.CFG", settingsBytes);
  StartAt();
  PressKeysAt(start_ms + 5 * Second_ms, "4\r");  // one right answer
  PressKeysAt(start_ms + 8 * Second_ms, "1");    // half an answer typed
  Fake().windowClosedAtMs = start_ms + 9 * Second_ms;

  EXPECT_EQ(RunProgram({}), ExitWindowClosed);

  // No usage counted, no summary line; the console says so in one line
  // after the banner, and nothing else changed.
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), settingsBytes);
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), StoredLog);
  EXPECT_EQ(Fake().transcript, Banner + "\n"s + ClosedLine);
  EXPECT_EQ(Fake().nowMs, start_ms + 9 * Second_ms);
  EXPECT_EQ(Fake().sounds, (std::vector<SoundEvent>{drill_fixture::Pause(250)}));  // the right answer's, in silence
}

TEST_F(DrillWindow, ClosingTheWindowDuringTheFeedbackStopsTheDrillThere) {
  WriteFileBytes("TALVEK.CFG", "\x07\x00\x01\x00\x00\x00\x02\x02\x01\x01"s);  // sound on
  StartAt();
  PressKeysAt(start_ms + 5 * Second_ms, "4\r");
  Fake().windowClosedAtMs = start_ms + 5 * Second_ms + 100;  // while "correct" shows

  EXPECT_EQ(RunProgram({}), ExitWindowClosed);

  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), StoredLog);
  EXPECT_EQ(Fake().transcript, Banner + "\n"s + ClosedLine);
  // The tone was sounding when the window closed (the program's exit closes
  // the sound device).
  EXPECT_EQ(Fake().sounds, (std::vector<SoundEvent>{drill_fixture::Tone(880), drill_fixture::Pause(250)}));
}

TEST_F(DrillWindow, ClosingTheWindowWhileNothingIsTypedStopsTheDrill) {
  WriteFileBytes("TALVEK.CFG", SettingsBytes(1));
  StartAt();
  Fake().windowClosedAtMs = start_ms + 20 * Second_ms;  // no key pressed at all

  EXPECT_EQ(RunProgram({}), ExitWindowClosed);

  EXPECT_EQ(Fake().nowMs, start_ms + 20 * Second_ms);
  EXPECT_EQ(Fake().transcript, Banner + "\n"s + ClosedLine);
}

}  // namespace
