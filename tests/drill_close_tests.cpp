#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/drill_close.h"
#include "drill_fixture.h"
#include "fake/fake_platform.h"
#include "platform/exit.h"

namespace {

using namespace drill_fixture;

constexpr int64_t Second_ms = 1000;

// Additions 1 to 20 for one minute: usage count (2 bytes), four kinds,
// minimum, maximum, minutes, sound.
std::string SettingsBytes(uint8_t countLow, uint8_t countHigh, bool soundOn) {
  return std::string{static_cast<char>(countLow),       static_cast<char>(countHigh), 1, 0, 0, 0, 1, 20, 1,
                     static_cast<char>(soundOn ? 1 : 0)};
}

// A run in a directory of its own with the fixture font, the clock at that
// time of 22 December 2026, and "6 + 9 = " as the first question.
struct WholeDrillTest : ::testing::Test {
  TempDirectory directory;
  void Prepare(const std::string& settingsBytes, int hour = 10, int minute = 0, int second = 0) {
    ResetFakeAndProgramState();
    WriteFixtureFont();
    WriteFileBytes("TALVEK.CFG", settingsBytes);
    SetFakeClock(2026, 12, 22, hour, minute, second);
    Fake().scriptedRandom = {5, 8, 0, 4};
  }
  int64_t Start() const { return Fake().nowMs; }
};

TEST_F(WholeDrillTest, ADrillCountsItselfPlaysTheTuneAndLogsItsSummary) {
  Prepare(SettingsBytes(4, 0, true));
  // Wrong twice, then right after the minute.
  PressKeysAt(Start() + 5 * Second_ms, "14\r");
  PressKeysAt(Start() + 10 * Second_ms, "3\r");
  PressKeysAt(Start() + 61 * Second_ms, "15\r");
  EXPECT_EQ(RunProgram({}), 0);

  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), SettingsBytes(5, 0, true));
  const std::string summary = " 2026 12 22      add:(1/3)";
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"),
            "Results for TALVEK\r\n"
            "\r\n"
            " 2026 12 22  Quest ( add )   min: 1  max: 20  dur: 1  sound: on\r\n" +
                summary + "\r\n");

  // Text mode starts on an empty screen; then an empty line and the summary
  // in yellow, and light grey after it.
  EXPECT_EQ(ScreenText(), "\n" + summary + "\n");
  const std::size_t summaryAt = Fake().transcript.rfind(summary);
  ASSERT_GE(Fake().colours.size(), 2u);
  const ColourMark yellow = Fake().colours[Fake().colours.size() - 2];
  const ColourMark grey = Fake().colours.back();
  EXPECT_EQ(yellow.colour, 14);
  EXPECT_EQ(yellow.offset, summaryAt);
  EXPECT_EQ(grey.colour, 7);
  EXPECT_EQ(grey.offset, Fake().transcript.size());
  EXPECT_EQ(Fake().textColour, 7);

  // The drill's feedback, then the closing tune with no gap between notes.
  EXPECT_EQ(Fake().sounds,
            (std::vector<SoundEvent>{Tone(110), Pause(500), Off, Tone(110), Pause(500), Off, Tone(880), Pause(250), Off,
                                     Tone(220), Pause(300), Tone(440), Pause(300), Tone(880), Pause(300), Off}));
  EXPECT_EQ(Fake().windowOpens, 1);
  EXPECT_EQ(Fake().windowCloses, 1);
}

// The close is one step: a stop from outside during the closing tune cuts the
// tune short, and ends the program only after the count and the summary line
// are written, with 128 plus its number.
TEST_F(WholeDrillTest, AStopDuringTheClosingTuneCutsItShortAndTheCloseStillEnds) {
  Prepare(SettingsBytes(4, 0, true));
  Fake().stopSignal = 15;
  Fake().stopAtPause = 1;  // the "correct" feedback's is the first
  PressKeysAt(Start() + 60 * Second_ms, "15\r");
  EXPECT_EQ(RunProgram({}), ExitInterruptBase + 15);
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), SettingsBytes(5, 0, true));
  const std::string summary = " 2026 12 22      add:(1/1)";
  const std::string log = ReadFileBytes("RESULTS.TXT");
  EXPECT_EQ(log.substr(log.size() - summary.size() - 2), summary + "\r\n");
  EXPECT_EQ(ScreenText(), "\n" + summary + "\n");
  EXPECT_EQ(Fake().textColour, 7);
  EXPECT_EQ(Fake().sounds, (std::vector<SoundEvent>{Tone(880), Pause(250), Off, Tone(220), Pause(0), Off}));
  EXPECT_EQ(Fake().heldSteps, 1);
}

// A stop before the close (here during the "correct" feedback) changes no file.
TEST_F(WholeDrillTest, AStopBeforeTheCloseChangesNoFile) {
  Prepare(SettingsBytes(4, 0, true));
  Fake().stopSignal = 2;
  Fake().stopAtPause = 0;
  PressKeysAt(Start() + 60 * Second_ms, "15\r");
  EXPECT_EQ(RunProgram({}), ExitInterruptBase + 2);
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), SettingsBytes(4, 0, true));
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT").find("add:("), std::string::npos);
  EXPECT_EQ(Fake().heldSteps, 0);
}

TEST_F(WholeDrillTest, SoundOffPlaysNoTuneAndTheCountWrapsToZero) {
  Prepare(SettingsBytes(0xFF, 0xFF, false));
  PressKeysAt(Start() + 60 * Second_ms, "15\r");
  EXPECT_EQ(RunProgram({}), 0);
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), SettingsBytes(0, 0, false));
  EXPECT_EQ(Fake().sounds, (std::vector<SoundEvent>{Pause(250)}));
  EXPECT_EQ(ScreenText(), "\n 2026 12 22      add:(1/1)\n");
}

// The summary carries the date of the time check that ended the drill.
TEST_F(WholeDrillTest, ADrillPastMidnightIsLoggedOnTheDayItEnded) {
  Prepare(SettingsBytes(1, 0, false), 23, 59, 30);
  PressKeysAt(Start() + 61 * Second_ms, "15\r");
  EXPECT_EQ(RunProgram({}), 0);
  const std::string log = ReadFileBytes("RESULTS.TXT");
  EXPECT_NE(log.find(" 2026 12 22  Quest ( add )"), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.rfind("\r\n", log.size() - 3) + 2), " 2026 12 23      add:(1/1)\r\n");
}

TEST_F(WholeDrillTest, ADrillStoppedBeforeItsEndChangesNoFile) {
  Prepare(SettingsBytes(4, 0, true));
  const std::string log = "Results for TALVEK\r\n\r\n 2026 12 21      add:(3/4)\r\n";
  WriteFileBytes("RESULTS.TXT", log);
  // One wrong answer, then the keyboard input ends while the same question waits.
  PressKeysAt(Start() + 5 * Second_ms, "14\r");
  EXPECT_EQ(RunProgram({}), ExitEndOfInput);
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), SettingsBytes(4, 0, true));
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), log);
}

TEST_F(WholeDrillTest, ADrillThatEndsInTimeButNotOnItsLastKeyStillChangesNoFile) {
  Prepare(SettingsBytes(4, 0, true));
  const std::string log = "Results for TALVEK\r\n\r\n";
  WriteFileBytes("RESULTS.TXT", log);
  // A right answer before the minute, then nothing more.
  PressKeysAt(Start() + 30 * Second_ms, "15\r");
  EXPECT_EQ(RunProgram({}), ExitEndOfInput);
  EXPECT_EQ(ReadFileBytes("TALVEK.CFG"), SettingsBytes(4, 0, true));
  EXPECT_EQ(ReadFileBytes("RESULTS.TXT"), log);
}

}  // namespace
