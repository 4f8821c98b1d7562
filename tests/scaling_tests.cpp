// The indexed screen scaled into a window surface of any size.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/scaling.h"

using namespace scaling;

namespace {

// The range 0 to 63 must reach both ends of 0 to 255. A plain shift left by two would stop at 252
// for 63 and give 128 for 32, where 255 and 130 are expected.
TEST(Scaling, SixBitLevelsSpreadOverEightBits) {
  EXPECT_EQ(EightBitLevel(0), 0);
  EXPECT_EQ(EightBitLevel(63), 255);
  EXPECT_EQ(EightBitLevel(32), 130);
  EXPECT_EQ(EightBitLevel(1), 4);
}

// The factor is the smaller of width / 640 and height / 480 in whole numbers, at least 1, and the
// space left over is halved. For 1920x1080 that is min(3, 2) = 2, so left is (1920 - 1280) / 2 =
// 320 and top (1080 - 960) / 2 = 60. 1279x959 and 1280x960 stand on either side of the step to
// factor 2.
TEST(Scaling, TheScreenIsCentredAtTheLargestWholeFactor) {
  struct Case {
    int width, height;
    Placement expected;
  } cases[] =
      {
          {640, 480, {1, 0, 0}},      {1279, 959, {1, 319, 239}},  {1280, 960, {2, 0, 0}},
          {1920, 1080, {2, 320, 60}}, {3840, 2160, {4, 640, 120}}, {2000, 500, {1, 680, 10}},
          {600, 400, {1, -20, -40}},  // smaller than the screen: cropped, centred
      };
  for (const Case& c : cases) EXPECT_EQ(PlaceScreen(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

// 1280x1024 would hold the picture at factor 2, but its 1280 columns leave nothing for a frame, so
// 1 is expected. A desktop smaller than the screen, as 320x200, still gets 1.
TEST(Scaling, ANewWindowFitsTheDesktopWithRoomForItsFrame) {
  EXPECT_EQ(InitialFactor(1920, 1080), 2);
  EXPECT_EQ(InitialFactor(1280, 1024), 1);
  EXPECT_EQ(InitialFactor(3840, 2160), 4);
  EXPECT_EQ(InitialFactor(800, 600), 1);
  EXPECT_EQ(InitialFactor(320, 200), 1);
}

// A window surface in memory, 4 bytes a pixel, with optional padding after each row. Its bytes
// start as 0xAB, so one that was not written can be recognised. pitch must be declared before
// bytes: members are initialised in declaration order, and the size of bytes needs it.
struct Surface {
  int width, height, pitch;
  std::vector<uint8_t> bytes;
  Surface(int w, int h, int padding = 0) : width(w), height(h), pitch(w * 4 + padding), bytes(pitch * h, 0xAB) {}
  PixelTarget Target() { return {bytes.data(), width, height, pitch}; }
  uint32_t At(int x, int y) const {
    uint32_t value;
    std::memcpy(&value, &bytes[y * pitch + x * 4], 4);
    return value;
  }
};

// Sixteen different greys, so a wrong index shows as a wrong colour; neither the bar colour
// 0x010203 nor the untouched 0xABABABAB is among them.
const uint32_t colours[16] = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777,
                              0x888888, 0x999999, 0xAAAAAA, 0xBBBBBB, 0xCCCCCC, 0xDDDDDD, 0xEEEEEE, 0xFFFFFF};

// A screen where each pixel's index comes from its position.
std::vector<uint8_t> PatternScreen() {
  // Steps of 7 along a row and 3 down a column make neighbouring pixels differ, so a shift by one
  // shows: (0,0) is 0, (1,0) is 7, (0,1) is 3.
  std::vector<uint8_t> pixels(ScreenWidth * ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) pixels[y * ScreenWidth + x] = static_cast<uint8_t>((x * 7 + y * 3) % 16);
  return pixels;
}

// Repeats the formula of PatternScreen, so the two must change together.
uint32_t PatternColour(int x, int y) { return colours[(x * 7 + y * 3) % 16]; }

TEST(Scaling, EachScreenPixelBecomesASharpSquareBetweenBlackBars) {
  const std::vector<uint8_t> screen = PatternScreen();
  Surface surface(1400, 1000, 12);  // factor 2, bars of 60 and 20 pixels, padded rows
  const Placement place = PlaceScreen(surface.width, surface.height);
  ASSERT_EQ(place, (Placement{2, 60, 20}));
  FillTarget(surface.Target(), 0x010203);
  DrawScreenRows(screen.data(), colours, surface.Target(), place, 0, ScreenHeight - 1);
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x) {
      const bool inside = x >= 60 && x < 60 + 1280 && y >= 20 && y < 20 + 960;
      // Halving maps each 2x2 block to one screen pixel: x 60 and 61 show column 0, x 62 shows
      // column 1.
      const uint32_t expected = inside ? PatternColour((x - 60) / 2, (y - 20) / 2) : 0x010203u;
      ASSERT_EQ(surface.At(x, y), expected) << x << "," << y;
    }
  // The padding after each row is never written.
  for (int y = 0; y < surface.height; ++y)
    for (int b = surface.width * 4; b < surface.pitch; ++b) ASSERT_EQ(surface.bytes[y * surface.pitch + b], 0xAB);
}

// A screen of runs of one colour, from 1 to 24 pixels long as the row goes,
// starting anywhere: every fifth row is one colour whole.
int RunIndex(int x, int y) { return y % 5 == 0 ? y % 16 : (x / (y % 24 + 1) + y) % 16; }

std::vector<uint8_t> RunsScreen() {
  std::vector<uint8_t> pixels(ScreenWidth * ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) pixels[y * ScreenWidth + x] = static_cast<uint8_t>(RunIndex(x, y));
  return pixels;
}

TEST(Scaling, RunsOfOneColourShowPixelForPixelAtEveryFactorAndCrop) {
  const std::vector<uint8_t> screen = RunsScreen();
  // Factor 1 whole; factors 2 and 3 between bars, one with an odd left bar;
  // cropped on the left by an odd number of columns.
  for (const auto& [width, height] : {std::pair{640, 480}, {1400, 1000}, {1925, 1441}, {1290, 960}, {633, 477}}) {
    Surface surface(width, height, 4);
    const Placement place = PlaceScreen(width, height);
    FillTarget(surface.Target(), 0x010203);
    DrawScreenRows(screen.data(), colours, surface.Target(), place, 0, ScreenHeight - 1);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Both are negative in a left or top bar. The range test has to come before the division,
        // since -1 / 2 truncates to 0 and would pass for the first column.
        const int screenX = x - place.left, screenY = y - place.top;
        const bool inPicture = screenX >= 0 && screenX < ScreenWidth * place.factor && screenY >= 0 &&
                               screenY < ScreenHeight * place.factor;
        const uint32_t expected =
            inPicture ? colours[RunIndex(screenX / place.factor, screenY / place.factor)] : 0x010203u;
        ASSERT_EQ(surface.At(x, y), expected) << width << "x" << height << " " << x << "," << y;
      }
    for (int y = 0; y < height; ++y)
      for (int b = width * 4; b < surface.pitch; ++b) ASSERT_EQ(surface.bytes[y * surface.pitch + b], 0xAB);
  }
}

TEST(Scaling, TheBarsAloneAreFilledAroundThePicture) {
  // Surfaces with bars on every side, on two sides, none, and cropped.
  for (const auto& [width, height] : {std::pair{1400, 1000}, {1280, 1000}, {640, 480}, {1290, 960}, {601, 401}}) {
    Surface surface(width, height, 8);
    const Placement place = PlaceScreen(width, height);
    // Nothing draws the picture here, so its area must still hold the 0xAB fill; at 601x401, where
    // the picture covers the whole surface, that means every pixel.
    FillBars(surface.Target(), place, 0x010203);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool inPicture = x >= place.left && x < place.left + ScreenWidth * place.factor && y >= place.top &&
                               y < place.top + ScreenHeight * place.factor;
        ASSERT_EQ(surface.At(x, y), inPicture ? 0xABABABABu : 0x010203u)
            << width << "x" << height << " " << x << "," << y;
      }
    for (int y = 0; y < height; ++y)
      for (int b = width * 4; b < surface.pitch; ++b) ASSERT_EQ(surface.bytes[y * surface.pitch + b], 0xAB);
  }
}

TEST(Scaling, ARowsFingerprintChangesWithAnyOnePixel) {
  const std::vector<uint8_t> screen = PatternScreen();
  std::vector<uint8_t> row(screen.begin(), screen.begin() + ScreenWidth);
  const uint64_t shown = RowFingerprint(row.data());
  // A copy at another address must give the same value: the contents count, not the pointer.
  EXPECT_EQ(RowFingerprint(std::vector<uint8_t>(row).data()), shown);
  for (int x = 0; x < ScreenWidth; ++x)
    for (const uint8_t colour : {uint8_t{0}, uint8_t{1}, uint8_t{15}}) {
      std::vector<uint8_t> changed = row;
      if (changed[x] == colour) continue;
      changed[x] = colour;
      ASSERT_NE(RowFingerprint(changed.data()), shown) << x << " " << int{colour};
    }
  // Rows that differ only in where a run of colour stands.
  std::vector<uint8_t> early(ScreenWidth, 15), late(ScreenWidth, 15);
  // Both rows hold 40 pixels of 2 and 600 of 15 and differ only at 100 and 140, so a sum that
  // ignored position could not tell them apart.
  std::fill(early.begin() + 100, early.begin() + 140, 2);
  std::fill(late.begin() + 101, late.begin() + 141, 2);
  EXPECT_NE(RowFingerprint(early.data()), RowFingerprint(late.data()));
}

TEST(Scaling, ABandOfRowsTouchesOnlyItsOwnLines) {
  const std::vector<uint8_t> screen = PatternScreen();
  Surface surface(1920, 1440);  // factor 3
  const Placement place = PlaceScreen(surface.width, surface.height);
  DrawScreenRows(screen.data(), colours, surface.Target(), place, 100, 101);
  const RowSpan rows = SurfaceRowsOf(place, surface.height, 100, 101);
  EXPECT_EQ(rows.first, 300);
  EXPECT_EQ(rows.count, 6);
  for (int y = 0; y < surface.height; ++y) {
    const bool drawn = y >= 300 && y < 306;
    // A step of 7 still meets all three columns of an enlarged pixel, as 7 leaves 1 when divided
    // by 3.
    for (int x = 0; x < surface.width; x += 7)
      ASSERT_EQ(surface.At(x, y), drawn ? PatternColour(x / 3, y / 3) : 0xABABABABu) << x << "," << y;
  }
}

TEST(Scaling, ASurfaceSmallerThanTheScreenShowsItsMiddleUncut) {
  const std::vector<uint8_t> screen = PatternScreen();
  Surface surface(601, 401);
  const Placement place = PlaceScreen(surface.width, surface.height);
  DrawScreenRows(screen.data(), colours, surface.Target(), place, 0, ScreenHeight - 1);
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x)
      ASSERT_EQ(surface.At(x, y), PatternColour(x - place.left, y - place.top)) << x << "," << y;
  // 480 rows are asked for, but the span is cut to the 401 lines the surface has.
  EXPECT_EQ(SurfaceRowsOf(place, surface.height, 0, ScreenHeight - 1).count, 401);
}

}  // namespace
