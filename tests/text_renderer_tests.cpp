// Drawing and measuring texts in the bitmap font: which pixels a glyph's
// bits light, how the pen moves, and how texts cut, overlap and erase.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "fake/fake_platform.h"
#include "graphics/bitmap_font.h"
#include "graphics/text_renderer.h"
#include "platform/graph.h"
#include "platform/shared/indexed_screen.h"

namespace {

using Pixel = std::pair<int, int>;

uint8_t At(int x, int y) { return PixelAt(TheScreen(), x, y); }

// Every pixel of the screen that is not colour 0.
std::set<Pixel> Lit() {
  // Ink drawn in colour 0 cannot be told from the background here, so the tests that expect ink
  // set a non-zero FontColour first.
  std::set<Pixel> lit;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (At(x, y) != 0) lit.insert({x, y});
  return lit;
}

// A font file: every code has the given advance and an empty bitmap, except
// those that `bitmap` fills (code, byte index) -> byte.
struct TestFont {
  // The file stores the cell width plus 160, so 168 stands for cells 8 pixels wide, with one byte
  // to a row.
  uint8_t widthByte = 168;
  uint8_t height = 4;
  std::function<int(int)> advance = [](int) { return 5; };
  std::function<int(int, std::size_t)> bitmap = [](int, std::size_t) { return 0; };

  // Writes the file in the order two header bytes, 256 advances, then the bitmaps of codes 0 to
  // 126, each row by row from the top. With the default width and height that is 2 + 256 + 127 * 4
  // = 766 bytes.
  void Load() const {
    const int cellWidth = static_cast<uint8_t>(widthByte - 160);
    // Rows are rounded up to whole bytes: a width of 9 takes (9 + 7) / 8 = 2 bytes a row, so 8
    // bytes for 4 rows.
    const std::size_t glyphBytes = std::size_t{height} * static_cast<std::size_t>((cellWidth + 7) / 8);
    std::string bytes{static_cast<char>(widthByte), static_cast<char>(height)};
    for (int code = 0; code < 256; ++code) bytes += static_cast<char>(advance(code));
    for (int code = 0; code <= 126; ++code)
      for (std::size_t i = 0; i < glyphBytes; ++i) bytes += static_cast<char>(bitmap(code, i));
    WriteFileBytes("TALVEK.FNT", bytes);
    LoadFont("TALVEK.FNT");
  }
};

class TextRendererTest : public ::testing::Test {
 protected:
  // The reset comes first, so that the graphics mode and the cleared screen belong to this test
  // and Lit() starts out empty.
  void SetUp() override {
    ResetFakeAndProgramState();
    InitGraph(VGA, VGAHi, "");
    ClearDevice();
  }
  // As a member it is constructed before SetUp runs and destroyed only after the test body, so it
  // outlives the font file written by Load().
  TempDirectory directory;
};

TEST_F(TextRendererTest, AByteOfA5LightsColumnsZeroTwoFiveAndSeven) {
  TestFont font;
  // 0xA5 is 10100101 in binary and its highest bit is the leftmost column, which gives columns 0,
  // 2, 5 and 7. At one byte a row, byte 1 is the second row, hence y = 51.
  font.bitmap = [](int code, std::size_t i) { return code == 'A' && i == 1 ? 0xA5 : 0; };
  font.Load();
  FontColour = 9;
  DrawText(100, 50, "A");
  EXPECT_EQ(Lit(), (std::set<Pixel>{{100, 51}, {102, 51}, {105, 51}, {107, 51}}));
  EXPECT_EQ(At(100, 51), 9);
}

TEST_F(TextRendererTest, TheSecondByteOfARowCoversColumnsEightToFifteen) {
  TestFont font;
  font.widthByte = 176;  // cell width 16: two bytes a row
  // Byte 1 is the right half of row 0, where 0x81 lights columns 8 and 15, at x = 18 and 25. Byte
  // 2 starts row 1, where 0x40 lights column 1, at x = 11.
  font.bitmap = [](int code, std::size_t i) {
    if (code != 'A') return 0;
    return i == 1 ? 0x81 : i == 2 ? 0x40 : 0;  // row 0 byte 1; row 1 byte 0
  };
  font.Load();
  FontColour = 4;
  DrawText(10, 20, "A");
  EXPECT_EQ(Lit(), (std::set<Pixel>{{18, 20}, {25, 20}, {11, 21}}));
}

TEST_F(TextRendererTest, BitsBeyondTheCellWidthAreDrawnAndOverlapTheNextCharacter) {
  TestFont font;
  font.widthByte = 169;  // cell width 9 in two bytes: columns 9 to 15 exist only in the file
  font.advance = [](int) { return 10; };
  // Bit 0 of a row's second byte is column 15, past the 9-pixel cell. The second A starts at 10,
  // so the first one's pixel at 15 lies inside its cell, and its own is at 25.
  font.bitmap = [](int code, std::size_t i) { return code == 'A' && i == 1 ? 0x01 : 0; };
  font.Load();
  FontColour = 2;
  DrawText(0, 0, "AA");
  EXPECT_EQ(Lit(), (std::set<Pixel>{{15, 0}, {25, 0}}));
}

TEST_F(TextRendererTest, AnEmptyTextDrawsNothingAndMeasuresZero) {
  TestFont font;
  font.bitmap = [](int, std::size_t) { return 0xFF; };
  font.Load();
  DrawText(10, 10, "");
  EXPECT_TRUE(Lit().empty());
  EXPECT_EQ(MeasureText(""), 0);
}

TEST_F(TextRendererTest, OnlyTheFirst132CharactersAreDrawnAndMeasured) {
  TestFont font;
  font.advance = [](int) { return 3; };
  font.bitmap = [](int code, std::size_t i) { return code == 'I' && i == 0 ? 0x80 : 0; };
  font.Load();
  FontColour = 1;
  const std::string text(200, 'I');
  DrawText(0, 0, text);
  const std::set<Pixel> lit = Lit();
  EXPECT_EQ(lit.size(), 132u);
  EXPECT_TRUE(lit.count({131 * 3, 0}));
  EXPECT_FALSE(lit.count({132 * 3, 0}));
  EXPECT_EQ(MeasureText(text), 132 * 3);
  EXPECT_EQ(MeasureText(text), MeasureText(text.substr(0, 132)));
}

TEST_F(TextRendererTest, ABlankDrawsNothingButMovesThePenByItsAdvancePlusTheSpacing) {
  TestFont font;
  font.advance = [](int code) { return code == ' ' ? 11 : 6; };
  font.bitmap = [](int code, std::size_t i) { return code == 'H' && i == 0 ? 0x80 : 0; };
  font.Load();
  FontColour = 3;
  DrawText(40, 40, "H H");
  // The second H stands at 40 + 6 + 11 = 57, and the whole text measures 6 + 11 + 6 = 23.
  EXPECT_EQ(Lit(), (std::set<Pixel>{{40, 40}, {57, 40}}));
  EXPECT_EQ(MeasureText("H H"), 23);
  FontSpacing = 2;  // added once per character
  // Three characters add 3 * 2 to the measure, the last one included. The second H has two
  // spacings before it, so it moves by 4, from 57 to 61.
  EXPECT_EQ(MeasureText("H H"), 29);
  ClearDevice();
  DrawText(40, 40, "H H");
  EXPECT_EQ(Lit(), (std::set<Pixel>{{40, 40}, {61, 40}}));
}

TEST_F(TextRendererTest, CharactersOutsideTheFontDrawNothingAndTakeNoRoom) {
  TestFont font;
  font.advance = [](int) { return 7; };
  font.bitmap = [](int code, std::size_t i) { return i == 0 && (code == 'H' || code == 31) ? 0x80 : 0; };
  font.Load();
  FontColour = 5;
  // The file gives all these codes an advance of 7, yet only the two H's may count: the second
  // stands at 7 and the measure is 14. Code 1 has an empty bitmap, so only its missing advance
  // shows that it is skipped.
  DrawText(0, 0, std::string("H\x7F\x80\xFF\x01H"));
  EXPECT_EQ(Lit(), (std::set<Pixel>{{0, 0}, {7, 0}}));
  EXPECT_EQ(MeasureText(std::string("H\x7F\x80\xFF\x01H")), 14);
  // Code 31 is in the font.
  ClearDevice();
  DrawText(0, 0, std::string("\x1FH"));
  EXPECT_EQ(Lit(), (std::set<Pixel>{{0, 0}, {7, 0}}));
}

TEST_F(TextRendererTest, PositionsAndWidthsWrapIn16Bits) {
  TestFont font;
  // The largest advance a byte can hold; read as a signed byte it would be -1 and move the pen
  // left.
  font.advance = [](int) { return 255; };
  font.bitmap = [](int code, std::size_t i) { return code == 'A' && i == 0 ? 0x80 : 0; };
  font.Load();
  // 129 blanks of 255 from 32760: the pen wraps round to 119.
  const std::string text = std::string(129, ' ') + "A";
  FontColour = 6;
  // The sum is 32760 + 129 * 255 = 65655, and taking off 65536 leaves 119.
  DrawText(32760, 10, text);
  EXPECT_EQ(Lit(), (std::set<Pixel>{{119, 10}}));
  // 132 * 255 = 33660 does not fit in 16 signed bits, so the expected width is negative: -31876.
  EXPECT_EQ(MeasureText(std::string(132, ' ')), static_cast<int16_t>(132 * 255));
}

// The shipped font, for the callers' own uses of drawing.
class ShippedFontDrawingTest : public TextRendererTest {
 protected:
  // The base set-up has to run first, so that its reset comes before the shipped font is loaded
  // and not after.
  void SetUp() override {
    TextRendererTest::SetUp();
    WriteFileBytes("TALVEK.FNT", ReadFileBytes(std::string(TALVEK_BUILD_DIR) + "/TALVEK.FNT"));
    LoadFont("TALVEK.FNT");
  }
};

TEST_F(ShippedFontDrawingTest, DrawingATextAgainInTheBoxColourLeavesTheBoxAsItWas) {
  SetFillStyle(SolidFill, 15);
  Bar(210, 160, 430, 320);
  // Taken after the box is filled and before any text, so the last comparison covers the whole
  // screen and would also show ink left outside the box.
  const auto before = TheScreen().pixels;
  FontColour = 4;
  DrawText(270, 230, "17 x 19 = ");
  // Measured with two blanks after the equals sign although only one is drawn, so the number
  // starts one blank further right than the drawn text ends.
  DrawText(270 + MeasureText("17 x 19 =  "), 230, "323");
  // Without this the test would also pass if nothing had been drawn at all.
  EXPECT_NE(TheScreen().pixels, before);
  FontColour = 15;
  DrawText(270, 230, "17 x 19 = ");
  DrawText(270 + MeasureText("17 x 19 =  "), 230, "323");
  EXPECT_EQ(TheScreen().pixels, before);
}

TEST_F(ShippedFontDrawingTest, ATextDrawnOnePixelRightAndDownFirstLeavesAOnePixelShadow) {
  FontColour = 11;
  DrawText(278, 51, "TALVEK");
  const std::set<Pixel> shadow = Lit();
  ClearDevice();
  FontColour = 2;
  DrawText(277, 50, "TALVEK");
  const std::set<Pixel> face = Lit();
  ASSERT_FALSE(face.empty());
  // The same glyphs one pixel further right and down must give the same ink moved by (1, 1), with
  // no pixel missing.
  for (const Pixel& p : face) ASSERT_TRUE(shadow.count({p.first + 1, p.second + 1}));

  ClearDevice();
  FontColour = 11;
  DrawText(278, 51, "TALVEK");
  FontColour = 2;
  DrawText(277, 50, "TALVEK");
  int shadowShown = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      // The face is drawn last, so it wins where both have ink; the shadow's colour is expected
      // only where the face leaves it uncovered.
      const int want = face.count({x, y}) ? 2 : shadow.count({x, y}) ? 11 : 0;
      ASSERT_EQ(At(x, y), want) << x << "," << y;
      if (want == 11) {
        ++shadowShown;
        // Shadow shows only right of or below the face's ink.
        EXPECT_TRUE(face.count({x - 1, y - 1}));
      }
    }
  EXPECT_GT(shadowShown, 0);
}

TEST_F(ShippedFontDrawingTest, ATextReachingPastTheRightEdgeIsDrawnUpToTheEdge) {
  FontColour = 7;
  DrawText(0, 100, "88888");
  const std::set<Pixel> whole = Lit();
  ClearDevice();
  // The third 8 starts 6 pixels before the edge, so the edge cuts it.
  const int16_t x = static_cast<int16_t>(ScreenWidth - 6 - MeasureText("88"));
  DrawText(x, 100, "88888");
  std::set<Pixel> expected;
  // The expected picture is the uncut text moved by x, less the columns past the edge. Ink that
  // wrapped round to the left or a glyph dropped as a whole would both differ from it.
  for (const Pixel& p : whole)
    if (p.first + x < ScreenWidth) expected.insert({p.first + x, p.second});
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Lit(), expected);
  // Makes sure that ink really reaches the last column, so the comparison does test the cut at the
  // edge.
  EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](const Pixel& p) { return p.first == ScreenWidth - 1; }));
}

}  // namespace
