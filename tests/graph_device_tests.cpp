/*
 * Checks what graphics calls leave on the screen, using a fake platform in place of a real
 * display. Each case resets the fake and the program state and then calls InitGraph, since both
 * are reached through functions without arguments and would carry over to the next case. The calls
 * under test then draw, clear or set the palette, and the result is read back from TheScreen as
 * pixels or palette entries. Where no window can open, the exit code and the transcript are
 * checked instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "fake/fake_platform.h"
#include "platform/graph.h"
#include "platform/shared/indexed_screen.h"

TEST(GraphicsDevice, DrawingOnAScreenThatDidNotOpenEndsTheProgram) {
  ResetFakeAndProgramState();
  Fake().windowAvailable = false;
  InitGraph(VGA, VGAHi, "");
  // Only the drawing runs inside ExitCodeOf, so InitGraph has to return normally without a window,
  // and it is PutPixel that must end the program with 1.
  EXPECT_EQ(ExitCodeOf([] { PutPixel(1, 1, 15); }), 1) << "the program went on";
  EXPECT_EQ(Fake().transcript,
            "BGI Error: Graphics not initialized (use InitGraph)\nNo window could be opened: there is no display.\n");
}

TEST(GraphicsDevice, BarFillsCornersIncludedAndLineDrawsBothEnds) {
  ResetFakeAndProgramState();
  InitGraph(VGA, VGAHi, "");
  SetFillStyle(SolidFill, 15);
  Bar(10, 20, 12, 21);
  SetColor(3);
  Line(0, 100, 4, 100);
  const IndexedScreen& screen = TheScreen();
  auto at = [&](int x, int y) { return PixelAt(screen, x, y); };
  EXPECT_EQ(at(10, 20), 15);
  EXPECT_EQ(at(12, 21), 15);
  // One column beyond the bar on the right, as (9, 20) is on the left. Columns 10 to 12 are three
  // pixels wide, so a width of x2 - x1 would come out one short.
  EXPECT_EQ(at(13, 21), 0);
  EXPECT_EQ(at(9, 20), 0);
  EXPECT_EQ(at(0, 100), 3);
  EXPECT_EQ(at(4, 100), 3);
  EXPECT_EQ(at(5, 100), 0);
}

TEST(GraphicsDevice, SetAllPaletteLeavesTheMapOfANegativeEntryAsItWas) {
  ResetFakeAndProgramState();
  InitGraph(VGA, VGAHi, "");
  PaletteType first;
  first.size = 16;
  // The reversed map differs from the plain one at every index, because 15 - i never equals i.
  // Entry 5 must therefore still be 10 after the second call, neither 5 nor a value made from
  // -128.
  for (int i = 0; i < 16; ++i) first.colors[i] = static_cast<int8_t>(15 - i);
  SetAllPalette(first);
  PaletteType second;
  second.size = 16;
  for (int i = 0; i < 16; ++i) second.colors[i] = static_cast<int8_t>(i);
  second.colors[0] = -3;
  second.colors[5] = -128;
  second.colors[15] = -1;
  second.colors[3] = 0;  // 0 is an entry like any other
  SetAllPalette(second);
  const IndexedScreen& screen = TheScreen();
  for (int i = 0; i < 16; ++i) {
    const bool negative = i == 0 || i == 5 || i == 15;
    const int expected = negative ? 15 - i : i == 3 ? 0 : i;
    EXPECT_EQ(screen.paletteMap[static_cast<std::size_t>(i)], expected) << i;
  }
}

TEST(GraphicsDevice, SetAllPaletteSetsOnlyAsManyEntriesAsItsSizeSays) {
  ResetFakeAndProgramState();
  InitGraph(VGA, VGAHi, "");
  PaletteType map;
  map.size = 3;
  // All sixteen entries hold 9 so that a call ignoring the size would show in entries 3 to 15.
  // Entry 9 proves nothing, as it is 9 either way.
  for (int i = 0; i < 16; ++i) map.colors[i] = static_cast<int8_t>(9);
  SetAllPalette(map);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(TheScreen().paletteMap[static_cast<std::size_t>(i)], i < 3 ? 9 : i) << i;
}

// Clearing leaves every pixel 0 whatever was drawn, wherever it was: by
// ClearDevice on the open screen, and by InitGraph on a screen drawn before it
// was closed.
TEST(GraphicsDevice, ClearDeviceAndAnotherInitGraphLeaveNoPixelDrawn) {
  struct Clearing {
    const char* name;
    void (*clear)();
  };
  const Clearing clearings[] = {
      {"ClearDevice", [] { ClearDevice(); }},
      {"CloseGraph then InitGraph",
       [] {
         CloseGraph();
         InitGraph(VGA, VGAHi, "");
       }},
  };
  const std::array<int, 2> drawnAt[] = {{0, 0}, {320, 240}, {639, 479}};
  for (const Clearing& clearing : clearings)
    for (const auto& [x, y] : drawnAt) {
      ResetFakeAndProgramState();
      InitGraph(VGA, VGAHi, "");
      PutPixel(x, y, 9);
      clearing.clear();
      const auto& pixels = TheScreen().pixels;
      EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()))
          << clearing.name << " after a pixel at " << x << ", " << y;
      EXPECT_TRUE(TheScreen().open) << clearing.name;
    }
}

// A bar covers the rectangle between its corners, given in either order, and
// whatever of it lies off the screen is left out.
TEST(GraphicsDevice, BarCoversItsRectangleClippedToTheScreen) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {100, 150, 539, 330}, {539, 330, 100, 150}, {5, 7, 5, 7},
      {-20, -5, 3, 2},      {630, 470, 700, 900}, {-9, 200, 900, 201},
      {700, 10, 800, 20},   {10, -30, 20, -1},    {0, 0, ScreenWidth - 1, ScreenHeight - 1},
  };
  for (const Case& c : cases) {
    ResetFakeAndProgramState();
    InitGraph(VGA, VGAHi, "");
    SetFillStyle(SolidFill, 0x1B);  // colour 11, from the low four bits
    Bar(c.x1, c.y1, c.x2, c.y2);
    const IndexedScreen& screen = TheScreen();
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x) {
        // The corners need no clipping here, because the loops visit on-screen pixels only. The
        // bar from (-20, -5) to (3, 2) leaves columns 0 to 3 of rows 0 to 2, 12 pixels.
        const bool inside = x >= std::min(c.x1, c.x2) && x <= std::max(c.x1, c.x2) && y >= std::min(c.y1, c.y2) &&
                            y <= std::max(c.y1, c.y2);
        ASSERT_EQ(PixelAt(screen, x, y), inside ? 11 : 0)
            << "bar " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " at " << x << "," << y;
      }
  }
}
