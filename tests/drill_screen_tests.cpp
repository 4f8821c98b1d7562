// The drill screen as it opens: palette, title, question box and its shadow;
// and that the shipped font keeps every question of screen-range settings,
// its answer and the verdicts inside the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "graphics/bitmap_font.h"
#include "graphics/drill_screen.h"
#include "graphics/text_renderer.h"
#include "platform/graph.h"
#include "platform/shared/indexed_screen.h"

namespace {

uint8_t At(int x, int y) { return PixelAt(TheScreen(), x, y); }

// Checks the red, green and blue that a drawing colour ends up showing, not its index. A pixel can
// hold index 15 and still look wrong if the palette is wrong, so tests pair this with At. Full
// white is 63, 63, 63.
bool Shows(int colour, int red, int green, int blue) {
  const RgbRegister shown = ShownColour(TheScreen(), colour);
  return shown.red == red && shown.green == green && shown.blue == blue;
}

// All four edges count as inside, as they do for Bar, which fills its corner coordinates too.
bool InBox(int x, int y) {
  const Rect& box = DrillLayout::QuestionBox;
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// The drill screen opened with the shipped font, found where the installed
// data lies.
class DrillScreenTest : public ::testing::Test {
 protected:
  // The data directory is set after the reset, so the reset cannot undo it. It names the build
  // directory, where the shipped TALVEK.FNT lies.
  void SetUp() override {
    ResetFakeAndProgramState();
    Fake().dataDir = TALVEK_BUILD_DIR;
  }
  // An empty exit code means OpenDrillScreen returned instead of ending the program. The check is
  // not fatal, so a test goes on to its own checks even after a failed opening.
  void Open() {
    EXPECT_EQ(ExitCodeOf(OpenDrillScreen), std::nullopt) << "the drill screen stopped: " << Fake().transcript;
  }
  // Built with the fixture object, before SetUp runs, and alive until the test body is over. Each
  // test gets one of its own.
  TempDirectory directory;
};

TEST_F(DrillScreenTest, TheBoxAndItsShadowLieOnABlackScreen) {
  Open();
  EXPECT_EQ(Fake().windowOpens, 1);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_TRUE(Shows(At(0, 0), 0, 0, 0));
  EXPECT_EQ(At(300, 200), 15);
  EXPECT_TRUE(Shows(At(300, 200), 63, 63, 63));

  // Both samples cross the box's edge outwards. In the row, 430 is the last box column, 432 and
  // 434 are the shadow lines, and 431, 433 and 435 are black.
  std::vector<int> row, column;
  for (int x = 430; x <= 435; ++x) row.push_back(At(x, 200));
  for (int y = 320; y <= 324; ++y) column.push_back(At(300, y));
  EXPECT_EQ(row, (std::vector<int>{15, 0, 15, 0, 15, 0}));
  EXPECT_EQ(column, (std::vector<int>{15, 0, 15, 0, 15}));
  // The pairs from here on pin where the shadow lines start: the last black pixel, then the first
  // white one. The second line starts two pixels further along than the first, at 164 against 162
  // and at 214 against 212.
  EXPECT_EQ(At(432, 161), 0);
  EXPECT_EQ(At(211, 322), 0);
  EXPECT_EQ(At(432, 162), 15);
  EXPECT_EQ(At(212, 322), 15);
  EXPECT_EQ(At(434, 163), 0);
  EXPECT_EQ(At(434, 164), 15);
  EXPECT_EQ(At(213, 324), 0);
  EXPECT_EQ(At(214, 324), 15);
  EXPECT_EQ(At(434, 324), 15);
  EXPECT_EQ(At(435, 325), 0);
}

TEST_F(DrillScreenTest, TheWholeScreenHoldsOnlyTheTitleTheBoxAndTheShadow) {
  Open();
  // The title as the two drawings give it, on a black screen of its own.
  const auto opened = TheScreen().pixels;
  // The opened screen's pixels were copied above, so wiping the screen does not disturb them.
  ClearDevice();
  // The shadow goes first and the face over it, one pixel up and left. In the other order the
  // shadow would cover parts of the face and the comparison would fail.
  FontColour = 11;
  DrawText(278, 51, "TALVEK");
  FontColour = 2;
  DrawText(277, 50, "TALVEK");
  const auto title = TheScreen().pixels;

  int titlePixels = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      // Two L shapes, each a vertical and a horizontal line that share their lower right corner:
      // (432, 322) and (434, 324).
      const bool shadowLine = (x == 432 && y >= 162 && y <= 322) || (y == 322 && x >= 212 && x <= 432) ||
                              (x == 434 && y >= 164 && y <= 324) || (y == 324 && x >= 214 && x <= 434);
      const uint8_t titleColour = title[static_cast<std::size_t>(y * ScreenWidth + x)];
      titlePixels += titleColour != 0;
      const int want = InBox(x, y) || shadowLine ? 15 : titleColour;
      // A fatal check, so one misplaced shape gives one message and not one for each pixel.
      ASSERT_EQ(opened[static_cast<std::size_t>(y * ScreenWidth + x)], want) << x << "," << y;
    }
  // Without this, a font with no ink would pass, as both drawings would be equally empty.
  EXPECT_GT(titlePixels, 0);
}

TEST_F(DrillScreenTest, TheTitleFaceIsColourTwoOverAShadowOfColourEleven) {
  Open();
  int face = 0, shadow = 0;
  for (int y = 0; y < DrillLayout::QuestionBox.top; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      face += At(x, y) == 2;
      shadow += At(x, y) == 11;
      // The shadow is the same text one pixel right and down, so a shadow pixel at (301, 61) needs
      // face ink at (300, 60). That face pixel is on top, being drawn last.
      if (At(x, y) == 11) {
        EXPECT_EQ(At(x - 1, y - 1), 2) << x << "," << y;
      }
    }
  EXPECT_GT(face, 0);
  EXPECT_GT(shadow, 0);
  EXPECT_TRUE(Shows(2, 31, 0, 31));
  EXPECT_TRUE(Shows(11, 31, 31, 31));
}

TEST_F(DrillScreenTest, EveryDrawingColourShowsItsDrillPaletteEntry) {
  Open();
  EXPECT_TRUE(Shows(6, 0, 31, 31));
  EXPECT_TRUE(Shows(14, 31, 63, 0));
  for (int i = 0; i < 16; ++i) {
    const RgbTriple& entry = DrillPalette[static_cast<std::size_t>(i)];
    EXPECT_TRUE(Shows(i, entry.red, entry.green, entry.blue)) << i;
    EXPECT_EQ(PaletteMap.colors[i], i);
  }
  EXPECT_EQ(PaletteMap.size, 16);
  // The loop above compares the screen with DrillPalette itself and would follow a change to it.
  // This separate copy of the values makes such a change fail.
  const std::vector<std::vector<int>> table{
      {0, 0, 0},   {31, 0, 0}, {31, 0, 31}, {31, 0, 63},  {63, 0, 0},  {0, 32, 0},  {0, 31, 31}, {63, 0, 32},
      {0, 31, 63}, {0, 46, 0}, {31, 31, 0}, {31, 31, 31}, {63, 30, 0}, {0, 63, 63}, {31, 63, 0}, {63, 63, 63}};
  for (std::size_t i = 0; i < 16; ++i)
    EXPECT_EQ((std::vector<int>{DrillPalette[i].red, DrillPalette[i].green, DrillPalette[i].blue}), table[i]) << i;
}

// Opening leaves these settings behind for whatever draws next. The font colour is 2 because the
// title's face is drawn after its shadow in 11.
TEST_F(DrillScreenTest, ItLeavesTheLineAndFillColourWhiteAndTheFontColourAtTheTitleFace) {
  Open();
  EXPECT_EQ(TheScreen().drawColour, 15);
  EXPECT_EQ(TheScreen().fillColour, 15);
  EXPECT_EQ(FontColour, 2);
  EXPECT_EQ(FontSpacing, 0);
}

// Calls InitGraph directly, without the drill screen, so the registers have to come from the table
// built here. Entry 5, for instance, is 5, 58, 10, which would expose swapped channels or a
// shifted index.
TEST_F(DrillScreenTest, ApplyPaletteProgramsTheRegistersFromTheTableItIsGiven) {
  InitGraph(VGA, VGAHi, "");
  PaletteTable table{};
  for (std::size_t i = 0; i < 16; ++i)
    table[i] = RgbTriple{static_cast<uint8_t>(i), static_cast<uint8_t>(63 - i), static_cast<uint8_t>(2 * i)};
  // Emptied so that the one-to-one map and the size of 16 checked below must come from
  // ApplyPalette.
  PaletteMap = PaletteType{};
  ApplyPalette(table);
  for (std::size_t i = 0; i < 16; ++i) {
    const RgbRegister& reg = TheScreen().registers[i];
    EXPECT_EQ((std::vector<int>{reg.red, reg.green, reg.blue}),
              (std::vector<int>{static_cast<int>(i), static_cast<int>(63 - i), static_cast<int>(2 * i)}));
    EXPECT_EQ(PaletteMap.colors[i], static_cast<int8_t>(i));
  }
  EXPECT_EQ(PaletteMap.size, 16);
}

TEST_F(DrillScreenTest, AMissingFontStopsWithErrorTwoBeforeTheWindowOpens) {
  // With no data directory and no font written by this test, the search has nothing to find.
  Fake().dataDir.clear();
  EXPECT_EQ(ExitCodeOf(OpenDrillScreen), 2) << "the drill screen opened without a font";
  EXPECT_EQ(Fake().windowOpens, 0);
  EXPECT_FALSE(TheScreen().open);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // What follows the colon is left open.
  EXPECT_EQ(Fake().transcript.rfind("Runtime error 002 at 0000:", 0), 0u) << Fake().transcript;
}

TEST_F(DrillScreenTest, AFontInTheCurrentDirectoryComesFirst) {
  // One with no ink at all: the title disappears.
  std::string blank{static_cast<char>(168), static_cast<char>(8)};
  // Adds 256 + 1016 = 1272 zero bytes to the two above. The data directory still offers the
  // shipped font, whose title has ink, so a black title area shows that this file was used.
  blank += std::string(256 + 127 * 8, '\0');
  WriteFileBytes("TALVEK.FNT", blank);
  Open();
  for (int y = 0; y < DrillLayout::QuestionBox.top; ++y)
    for (int x = 0; x < ScreenWidth; ++x) ASSERT_EQ(At(x, y), 0) << x << "," << y;
}

TEST_F(DrillScreenTest, TheInstalledFontIsFoundUnderAnInstallPathOfThreeHundredCharacters) {
  // As cmake --install --prefix puts it: PREFIX/share/talvek/TALVEK.FNT.
  std::filesystem::path installed = directory.path;
  // Six names of 49 characters, each with its separator, add 300 characters to the path while
  // every single name stays short.
  for (int level = 0; level < 6; ++level) installed /= std::string(49, static_cast<char>('a' + level));
  installed /= "share/talvek";
  std::filesystem::create_directories(installed);
  std::filesystem::copy_file(std::string(TALVEK_BUILD_DIR) + "/TALVEK.FNT", installed / "TALVEK.FNT");
  // Guards the test's premise: with a shorter path the checks below would say nothing about long
  // ones.
  ASSERT_GT((installed / "TALVEK.FNT").string().size(), 300u);
  Fake().dataDir = installed;
  Open();
  EXPECT_EQ(Fake().windowOpens, 1);
  EXPECT_EQ(At(300, 200), 15);
  int face = 0;
  for (int y = 0; y < DrillLayout::QuestionBox.top; ++y)
    for (int x = 0; x < ScreenWidth; ++x) face += At(x, y) == DrillLayout::TitleFaceColour;
  EXPECT_GT(face, 0);
}

// --- the shipped font against the layout --------------------------------

struct Question {
  std::string text, answer;
};

// Every question that settings from the settings screen can pose: operands 1
// to 20, the four kinds, as the question generator writes them.
std::vector<Question> ScreenRangeQuestions() {
  // Ends up with 20 x 20 x 4 = 1600 questions. Subtraction puts the larger operand first, so no
  // answer is negative. Division starts from the product, so it comes out even: 3 and 4 give "12 /
  // 3 = " with the answer 4.
  std::vector<Question> questions;
  for (int a = 1; a <= 20; ++a)
    for (int b = 1; b <= 20; ++b) {
      const std::string sa = std::to_string(a), sb = std::to_string(b);
      questions.push_back({sa + " + " + sb + " = ", std::to_string(a + b)});
      questions.push_back({std::to_string(std::max(a, b)) + " - " + std::to_string(std::min(a, b)) + " = ",
                           std::to_string(std::max(a, b) - std::min(a, b))});
      questions.push_back({sa + " x " + sb + " = ", std::to_string(a * b)});
      questions.push_back({std::to_string(a * b) + " / " + sa + " = ", sb});
    }
  return questions;
}

// Colour-1 ink drawn on a cleared screen with the box: where it lies. The
// whole screen is counted; the box is searched for the ink's extent.
struct InkBounds {
  // The -1 values stand until ink is found inside the box.
  int pixels = 0, outsideBox = 0, right = -1, bottom = -1;
};

// Relies on colour 1 being used for the tested text alone; the title is in 2 and 11, the box and
// shadow in 15. Ink outside the box is the whole screen's count less the box's.
InkBounds InkOfColourOne() {
  const auto& pixels = TheScreen().pixels;
  const Rect& box = DrillLayout::QuestionBox;
  InkBounds bounds;
  bounds.pixels = static_cast<int>(std::count(pixels.begin(), pixels.end(), 1));
  int inBox = 0;
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x)
      if (At(x, y) == 1) {
        ++inBox;
        bounds.right = std::max(bounds.right, x);
        bounds.bottom = std::max(bounds.bottom, y);
      }
  bounds.outsideBox = bounds.pixels - inBox;
  return bounds;
}

TEST_F(DrillScreenTest, EveryScreenRangeQuestionAndItsAnswerFitTheBoxAboveTheVerdict) {
  Open();
  const int height = bitmapFont.height;
  // The question's cells end above the verdict's row.
  EXPECT_LE(DrillLayout::AnswerY + height, DrillLayout::CorrectMark.y);
  EXPECT_LE(MeasureText("20 x 20 =  400"), 159);
  EXPECT_LE(MeasureText("400 / 20 =  20"), 159);

  const Rect& box = DrillLayout::QuestionBox;
  for (const Question& q : ScreenRangeQuestions()) {
    // Wipes the previous question. Only the box is repainted, which is enough because ink outside
    // it has already ended the test.
    SetFillStyle(SolidFill, 15);
    Bar(box.left, box.top, box.right, box.bottom);
    FontColour = 1;
    DrawText(DrillLayout::QuestionStart.x, DrillLayout::QuestionStart.y, q.text);
    // The added space follows the one that ends the question's text, hence the two spaces in the
    // strings measured above.
    const int echoX = DrillLayout::AnswerEchoX + MeasureText(q.text + " ");
    DrawText(static_cast<int16_t>(echoX), DrillLayout::AnswerY, q.answer);
    EXPECT_LE(echoX + MeasureText(q.answer), box.right - 1) << q.text << q.answer;

    const InkBounds ink = InkOfColourOne();
    // Text that drew nothing would pass all the bounds below.
    ASSERT_GT(ink.pixels, 0);
    ASSERT_EQ(ink.outsideBox, 0) << q.text << q.answer;
    ASSERT_LT(ink.right, box.right) << q.text << q.answer;
    ASSERT_LT(ink.bottom, DrillLayout::CorrectMark.y) << q.text << q.answer;
  }
}

TEST_F(DrillScreenTest, TheVerdictsFitTheBoxAndTheyAndTheTitleStandAboutCentred) {
  Open();
  const Rect& box = DrillLayout::QuestionBox;
  EXPECT_LE(DrillLayout::CorrectMark.y + bitmapFont.height, box.bottom);
  struct Text {
    const char* text;
    Point at;
  };
  for (const Text& t : {Text{"correct", DrillLayout::CorrectMark}, Text{"incorrect", DrillLayout::IncorrectMark},
                        Text{"TALVEK", DrillLayout::TitleFace}}) {
    // Blackens the whole screen, not just the box, because the title is among the texts and lies
    // above the box.
    SetFillStyle(SolidFill, 0);
    Bar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    SetFillStyle(SolidFill, 15);
    Bar(box.left, box.top, box.right, box.bottom);
    FontColour = 1;
    DrawText(t.at.x, t.at.y, t.text);
    int left = ScreenWidth, right = -1, bottom = -1, outsideBox = 0, pixels = 0;
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        if (At(x, y) == 1) {
          ++pixels;
          outsideBox += !InBox(x, y);
          left = std::min(left, x);
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
    ASSERT_GT(pixels, 0) << t.text;
    // Only the verdicts must lie in the box; the title starts above its top edge and skips these
    // checks.
    if (t.at.y >= box.top) {
      EXPECT_EQ(outsideBox, 0) << t.text;
      EXPECT_LT(bottom, box.bottom) << t.text;
      EXPECT_LT(right, box.right) << t.text;
    }
    // The centre is taken from the ink, not from the measured cells: ink from 290 to 352 gives
    // 321. Up to 8 pixels off the middle is accepted.
    const int centre = (left + right) / 2;
    EXPECT_NEAR(centre, ScreenWidth / 2, 8) << t.text << " ink from " << left << " to " << right;
  }
}

}  // namespace
