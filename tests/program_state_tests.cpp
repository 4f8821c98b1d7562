/*
 * Checks that a reset puts the program's global records back to their starting values. Both tests
 * follow one path: reset, fill the globals with used values, reset again, compare with the values
 * at the start. The filling and comparing helpers cover the same globals, so a field added to one
 * belongs in the other too, or a reset that misses it goes unnoticed. The first test calls the
 * program's own reset; the second calls the test platform's wider one and also looks at the fake's
 * transcript and screen.
 */
#include <gtest/gtest.h>

#include "clock/answer_entry.h"
#include "clock/elapsed_clock.h"
#include "core/drill_state.h"
#include "core/drill_title.h"
#include "core/operation.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "fake/fake_platform.h"
#include "graphics/bitmap_font.h"
#include "graphics/drill_screen.h"
#include "platform/files.h"
#include "platform/shared/indexed_screen.h"

namespace {

// Every program-wide record away from its start, as a run leaves them, and a
// checked file operation's failure not yet read.
void LeaveProgramStateUsed() {
  // A field left at its starting value here would pass the later check even if the reset skipped
  // it.
  settings = Settings{7, {true, false, true, false}, 2, 12, 5, true};
  operationTally.posed = {3, 0, 2, 0};
  operationTally.right = {2, 0, 1, 0};
  operationTally.wrong = {1, 0, 1, 0};
  drillState.operandA = 4;
  drillState.operandB = 5;
  drillState.expectedAnswer = 20;
  drillState.typedAnswer = 21;
  drillState.operation = Operation::Multiplication;
  drillState.questionColour = 9;
  drillState.questionText = "4 x 5 = ";
  drillState.typedText = "21";
  titleSaysTimeUp = true;
  startStamp = ClockStamp{2026, 12, 22, 2, 10, 5, 30, 0};
  currentStamp = ClockStamp{2026, 12, 22, 2, 10, 9, 0, 50};
  // The two stamps above are 10:05:30.00 and 10:09:00.50, so three minutes and 30 whole seconds
  // lie between them.
  elapsed = Elapsed{3, 30};
  clockDisplay.lastDrawn = "03:30";
  clockDisplay.lastComputed = "03:30";
  bitmapFont.height = 16;
  bitmapFont.bytesPerRow = 2;
  bitmapFont.cellWidth = 12;
  bitmapFont.advance[17] = 9;
  bitmapFont.glyphs[17] = {0xff, 0x80};
  FontColour = 14;
  FontSpacing = 1;
  PaletteMap.size = 16;
  PaletteMap.colors[3] = 11;
  ByteFile missing;
  // The open fails, and its error stays pending for IOResult, which must read 0 once the reset has
  // run.
  OpenByteFile(missing, "no such font file");
}

void ExpectProgramStateAsAtStart() {
  EXPECT_EQ(settings.usageCount, 0);
  EXPECT_EQ(settings.enabled, (std::array<bool, 4>{}));
  EXPECT_EQ(settings.minNumber, 0);
  EXPECT_EQ(settings.maxNumber, 0);
  EXPECT_EQ(settings.durationMinutes, 0);
  EXPECT_FALSE(settings.soundOn);
  EXPECT_EQ(operationTally.posed, (std::array<int16_t, 4>{}));
  EXPECT_EQ(operationTally.right, (std::array<int16_t, 4>{}));
  EXPECT_EQ(operationTally.wrong, (std::array<int16_t, 4>{}));
  EXPECT_EQ(drillState.operandA, 0);
  EXPECT_EQ(drillState.operandB, 0);
  EXPECT_EQ(drillState.expectedAnswer, 0);
  EXPECT_EQ(drillState.typedAnswer, 0);
  EXPECT_EQ(drillState.operation, Operation::Addition);
  EXPECT_EQ(drillState.questionColour, 0);
  EXPECT_EQ(drillState.questionText, "");
  EXPECT_EQ(drillState.typedText, "");
  EXPECT_FALSE(titleSaysTimeUp);
  EXPECT_EQ(startStamp.year, 0);
  EXPECT_EQ(startStamp.minute, 0);
  EXPECT_EQ(startStamp.second, 0);
  EXPECT_EQ(currentStamp.year, 0);
  EXPECT_EQ(currentStamp.minute, 0);
  EXPECT_EQ(currentStamp.hundredths, 0);
  EXPECT_EQ(elapsed.minutes, 0);
  EXPECT_EQ(elapsed.seconds, 0);
  // This text starts as 00:00, not empty like the computed one below, so a reset that blanked both
  // would fail here.
  EXPECT_EQ(clockDisplay.lastDrawn, "00:00");
  EXPECT_EQ(clockDisplay.lastComputed, "");
  EXPECT_EQ(bitmapFont.height, 0);
  EXPECT_EQ(bitmapFont.bytesPerRow, 0);
  EXPECT_EQ(bitmapFont.cellWidth, 0);
  // Entry 17 of the font tables and entry 3 of the palette are checked because the helper above
  // filled them.
  EXPECT_EQ(bitmapFont.advance[17], 0);
  EXPECT_TRUE(bitmapFont.glyphs[17].empty());
  EXPECT_EQ(FontColour, 0);
  EXPECT_EQ(FontSpacing, 0);
  EXPECT_EQ(PaletteMap.size, 0);
  EXPECT_EQ(PaletteMap.colors[3], 0);
  EXPECT_EQ(IOResult(), 0) << "the file services' last result is left over";
}

TEST(ProgramState, ResetPutsEveryRecordBackAsAtTheStart) {
  ResetFakeAndProgramState();
  TempDirectory directory;
  LeaveProgramStateUsed();
  ResetProgramState();
  ExpectProgramStateAsAtStart();
}

TEST(ProgramState, TheTestPlatformsResetResetsTheProgramStateAndItself) {
  ResetFakeAndProgramState();
  TempDirectory directory;
  LeaveProgramStateUsed();
  // From here the fake's own state is changed as well, which the first test does not look at.
  Fake().transcript = "left over";
  PixelAt(TheScreen(), 10, 10) = 4;
  TheScreen().open = true;
  ResetFakeAndProgramState();
  ExpectProgramStateAsAtStart();
  EXPECT_EQ(Fake().transcript, "");
  EXPECT_EQ(PixelAt(TheScreen(), 10, 10), 0);
  EXPECT_FALSE(TheScreen().open);
}

}  // namespace
