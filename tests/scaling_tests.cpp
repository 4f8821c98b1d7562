// The indexed screen scaled into a window surface of any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/shared/scaling.h"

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

TEST(Scaling, TheScreenFillsTheLargest4By3RectangleThatFits) {
  struct Case {
    int width, height;
    Placement expected;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1279, 959, {0, 0, 1279, 959}},
      // A common laptop: bars left and right.
      {1366, 768, {171, 0, 1024, 768}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {3840, 2160, {480, 0, 2880, 2160}},
      {2000, 500, {667, 0, 666, 500}},
      // Bars above and below.
      {900, 700, {0, 12, 900, 675}},
      {1280, 1024, {0, 32, 1280, 960}},
      // Smaller than the screen: unscaled, cropped, centred.
      {600, 400, {-20, -40, 640, 480}},
      {700, 400, {30, -40, 640, 480}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceScreen(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(Scaling, AtAWholeFactorEachWindowPixelSamplesOneScreenPixel) {
  for (const auto& [screen, picture] : {std::pair{640, 640}, {480, 960}, {640, 1920}, {480, 1920}})
    for (int i = 0; i < picture; ++i)
      ASSERT_EQ(SampleOf(i, screen, picture), (Sample{static_cast<uint16_t>(i / (picture / screen)), 0}))
          << screen << " in " << picture << " at " << i;
}

// Along one axis at an uneven size: the screen pixels follow one another,
// each edge between two of them blends in at most one window pixel, and it
// lies where the exact scale puts it, within that pixel.
TEST(Scaling, AtAnUnevenSizeEachEdgeBlendsInOneWindowPixelAtItsPlace) {
  for (const auto& [screen, picture] : {std::pair{640, 1024},
                                        {480, 768},
                                        {640, 900},
                                        {480, 675},
                                        {640, 641},
                                        {480, 959},
                                        {640, 1440},
                                        {480, 1080},
                                        {640, 2881}}) {
    std::vector<int> blendsAtEdge(static_cast<std::size_t>(screen), 0);
    int lastSource = 0;
    for (int i = 0; i < picture; ++i) {
      const Sample s = SampleOf(i, screen, picture);
      ASSERT_GE(s.source, lastSource) << screen << " in " << picture << " at " << i;
      ASSERT_LE(s.source, lastSource + 1) << screen << " in " << picture << " at " << i;
      ASSERT_LT(s.source + (s.weight != 0), screen) << screen << " in " << picture << " at " << i;
      lastSource = s.source;
      // The centre of window pixel i, in screen pixels, and its distance
      // from the nearest edge between two, in window pixels.
      const double centre = (i + 0.5) * screen / picture;
      const double edge = std::round(centre);
      const double fromEdge = std::abs(centre - edge) * picture / screen;
      if (s.weight != 0) {
        ++blendsAtEdge[static_cast<std::size_t>(s.source + 1)];
        ASSERT_EQ(s.source + 1, edge) << screen << " in " << picture << " at " << i;
        ASSERT_LT(fromEdge, 0.5) << screen << " in " << picture << " at " << i;
        // The further past the edge, the more of the next pixel: half of
        // it at the edge, all of it half an enlarged pixel on.
        const int factor = (picture + screen - 1) / screen;
        ASSERT_NEAR(s.weight / 256.0, 0.5 + (centre - edge) * factor, 2 / 256.0)
            << screen << " in " << picture << " at " << i;
      } else {
        ASSERT_EQ(s.source, static_cast<int>(centre)) << screen << " in " << picture << " at " << i;
      }
    }
    EXPECT_LE(*std::max_element(blendsAtEdge.begin(), blendsAtEdge.end()), 1) << screen << " in " << picture;
  }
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

// Colours of every kind, so a blend of two shows in each byte.
const uint32_t colours[16] = {0x000000, 0x7C0000, 0x7C007C, 0x7C00FF, 0xFF0000, 0x008000, 0x007C7C, 0xFF0080,
                              0x007CFF, 0x00B800, 0x7C7C00, 0x7C7C7C, 0xFF7800, 0x00FFFF, 0x7CFF00, 0xFFFFFF};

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

// Draws the whole screen into a fresh surface of that size, padded rows,
// with the bars filled.
Surface DrawnWhole(const std::vector<uint8_t>& screen, int width, int height) {
  Surface surface(width, height, 12);
  Scaler scaler = ScalerFor(width, height);
  FillTarget(surface.Target(), 0x010203);
  DrawScreenRows(screen.data(), colours, surface.Target(), scaler, 0, ScreenHeight - 1);
  return surface;
}

void ExpectPaddingUntouched(const Surface& surface) {
  for (int y = 0; y < surface.height; ++y)
    for (int b = surface.width * 4; b < surface.pitch; ++b)
      ASSERT_EQ(surface.bytes[y * surface.pitch + b], 0xAB) << "padding of line " << y;
}

TEST(Scaling, AtAWholeFactorEachScreenPixelBecomesASharpSquare) {
  const std::vector<uint8_t> screen = PatternScreen();
  // 1 x; 2 x between bars of 10 columns; 3 x between bars of 30 lines.
  for (const auto& [width, height, factor] : {std::tuple{640, 480, 1}, {1300, 960, 2}, {1920, 1500, 3}}) {
    const Surface surface = DrawnWhole(screen, width, height);
    const int left = (width - ScreenWidth * factor) / 2, top = (height - ScreenHeight * factor) / 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool inside = x >= left && x < left + ScreenWidth * factor && y >= top && y < top + ScreenHeight * factor;
        const uint32_t expected = inside ? PatternColour((x - left) / factor, (y - top) / factor) : 0x010203u;
        ASSERT_EQ(surface.At(x, y), expected) << width << "x" << height << " " << x << "," << y;
      }
    ExpectPaddingUntouched(surface);
  }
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

// Where window pixel i of a picture of pictureSize falls along one axis of
// screenSize: the screen pixel under its centre, and the screen pixel across
// the nearest edge when that edge is less than half a window pixel away.
struct Under {
  int pixel, across;
};
Under UnderCentre(int i, int screenSize, int pictureSize) {
  const double centre = (i + 0.5) * screenSize / pictureSize;
  const int pixel = static_cast<int>(centre);
  const double edge = std::round(centre);
  const bool nearEdge = std::abs(centre - edge) * pictureSize / screenSize < 0.5 && edge > 0 && edge < screenSize;
  return {pixel, nearEdge ? (edge > centre ? pixel + 1 : pixel - 1) : pixel};
}

uint8_t Byte(uint32_t pixel, int byte) { return static_cast<uint8_t>(pixel >> (8 * byte)); }

// At an uneven size every window pixel whose centre lies at least half a
// window pixel inside one screen pixel shows that pixel's colour exactly;
// one nearer an edge shows, byte by byte, a colour between those on the two
// sides (the four around a corner). So the picture is the indexed screen,
// each edge in its place and never wider than one window pixel.
TEST(Scaling, AtAnUnevenSizeThePictureIsTheScreenWithEdgesInPlace) {
  const std::vector<uint8_t> screen = RunsScreen();
  // 1366 x 768: 1024 x 768 between bars; 900 x 700: 900 x 675 between bars
  // above and below; 1920 x 1080 full screen; just over a whole factor.
  for (const auto& [width, height] : {std::pair{1366, 768}, {900, 700}, {1920, 1080}, {1281, 961}}) {
    const Surface surface = DrawnWhole(screen, width, height);
    const Placement place = PlaceScreen(width, height);
    int exact = 0, blended = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t shown = surface.At(x, y);
        if (x < place.left || x >= place.left + place.width || y < place.top || y >= place.top + place.height) {
          ASSERT_EQ(shown, 0x010203u) << width << "x" << height << " bar at " << x << "," << y;
          continue;
        }
        const Under across = UnderCentre(x - place.left, ScreenWidth, place.width);
        const Under down = UnderCentre(y - place.top, ScreenHeight, place.height);
        const uint32_t near[4] = {
            colours[RunIndex(across.pixel, down.pixel)], colours[RunIndex(across.across, down.pixel)],
            colours[RunIndex(across.pixel, down.across)], colours[RunIndex(across.across, down.across)]};
        if (std::all_of(near, near + 4, [&](uint32_t c) { return c == near[0]; })) {
          ASSERT_EQ(shown, near[0]) << width << "x" << height << " at " << x << "," << y;
          ++exact;
          continue;
        }
        for (int byte = 0; byte < 4; ++byte) {
          uint8_t low = 255, high = 0;
          for (const uint32_t c : near) low = std::min(low, Byte(c, byte)), high = std::max(high, Byte(c, byte));
          ASSERT_GE(Byte(shown, byte), low) << width << "x" << height << " at " << x << "," << y;
          ASSERT_LE(Byte(shown, byte), high) << width << "x" << height << " at " << x << "," << y;
        }
        ++blended;
      }
    // Both kinds are there: the smooth step did smooth.
    EXPECT_GT(exact, 0) << width << "x" << height;
    EXPECT_GT(blended, 0) << width << "x" << height;
    ExpectPaddingUntouched(surface);
  }
}

// The smooth step really smooths: an edge near a window pixel's centre
// shows there a colour of neither side, and one on a window pixel's border
// shows none.
TEST(Scaling, AnEdgeNearAWindowPixelsCentreBlendsBothSides) {
  const auto edgeAt = [](int column) {
    std::vector<uint8_t> screen(ScreenWidth * ScreenHeight, 0);
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = column; x < ScreenWidth; ++x) screen[static_cast<std::size_t>(y * ScreenWidth + x)] = 15;
    return screen;
  };
  // 1024 wide (1.6 times): the edge at 5 falls at window column 8, on a
  // border; at 900 wide (1.40625 times) the edge at 4 falls at 5.625, near
  // the centre of column 5.
  const Surface onBorder = DrawnWhole(edgeAt(5), 1024, 768);
  EXPECT_EQ(onBorder.At(7, 100), colours[0]);
  EXPECT_EQ(onBorder.At(8, 100), colours[15]);
  const Surface nearCentre = DrawnWhole(edgeAt(4), 900, 675);
  EXPECT_EQ(nearCentre.At(4, 100), colours[0]);
  EXPECT_NE(nearCentre.At(5, 100), colours[0]);
  EXPECT_NE(nearCentre.At(5, 100), colours[15]);
  EXPECT_EQ(nearCentre.At(6, 100), colours[15]);
}

TEST(Scaling, TheBarsAloneAreFilledAroundThePicture) {
  // Surfaces with bars on two sides either way, none, and cropped.
  for (const auto& [width, height] : {std::pair{1366, 768}, {900, 700}, {640, 480}, {1290, 960}, {601, 401}}) {
    Surface surface(width, height, 8);
    const Scaler scaler = ScalerFor(width, height);
    const Placement place = scaler.place;
    FillBars(surface.Target(), scaler, 0x010203);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool inPicture =
            x >= place.left && x < place.left + place.width && y >= place.top && y < place.top + place.height;
        ASSERT_EQ(surface.At(x, y), inPicture ? 0xABABABABu : 0x010203u)
            << width << "x" << height << " " << x << "," << y;
      }
    ExpectPaddingUntouched(surface);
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

// Drawing only the rows that changed gives the lines a whole drawing of the
// changed screen gives, and touches no other line; every line that a change
// of those rows alters is among them.
TEST(Scaling, ABandOfRowsDrawsExactlyTheLinesItShowsIn) {
  std::vector<uint8_t> before = RunsScreen();
  std::vector<uint8_t> after = before;
  for (int x = 0; x < ScreenWidth; ++x)
    for (const int row : {100, 101}) after[static_cast<std::size_t>(row * ScreenWidth + x)] = (x / 3) % 2 ? 4 : 13;
  for (const auto& [width, height] : {std::pair{1920, 1440}, {1366, 768}, {900, 700}}) {
    Scaler scaler = ScalerFor(width, height);
    const RowSpan lines = SurfaceRowsOf(scaler, 100, 101);
    Surface band(width, height, 4);
    DrawScreenRows(after.data(), colours, band.Target(), scaler, 100, 101);
    const Surface wholeBefore = DrawnWhole(before, width, height), wholeAfter = DrawnWhole(after, width, height);
    for (int y = 0; y < height; ++y) {
      const bool inBand = y >= lines.first && y < lines.first + lines.count;
      for (int x = 0; x < width; ++x) {
        if (x < scaler.firstColumn || x >= scaler.endColumn) continue;
        if (!inBand) {
          ASSERT_EQ(band.At(x, y), 0xABABABABu) << width << "x" << height << " " << x << "," << y;
          ASSERT_EQ(wholeAfter.At(x, y), wholeBefore.At(x, y)) << width << "x" << height << " " << x << "," << y;
        } else {
          ASSERT_EQ(band.At(x, y), wholeAfter.At(x, y)) << width << "x" << height << " " << x << "," << y;
        }
      }
    }
  }
  // At 3 x the two rows are six lines.
  const RowSpan threeTimes = SurfaceRowsOf(ScalerFor(1920, 1440), 100, 101);
  EXPECT_EQ(threeTimes.first, 300);
  EXPECT_EQ(threeTimes.count, 6);
}

TEST(Scaling, ASurfaceSmallerThanTheScreenShowsItsMiddleUncut) {
  const std::vector<uint8_t> screen = PatternScreen();
  const Surface surface = DrawnWhole(screen, 601, 401);
  const Placement place = PlaceScreen(surface.width, surface.height);
  for (int y = 0; y < surface.height; ++y)
    for (int x = 0; x < surface.width; ++x)
      ASSERT_EQ(surface.At(x, y), PatternColour(x - place.left, y - place.top)) << x << "," << y;
  EXPECT_EQ(SurfaceRowsOf(ScalerFor(601, 401), 0, ScreenHeight - 1).count, 401);
}

}  // namespace
