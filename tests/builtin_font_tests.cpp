// The graphics device's built-in 8 x 8 font, as the drill clock uses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "platform/graph.h"
#include "platform/shared/builtin_font.h"
#include "platform/shared/indexed_screen.h"

namespace {

// A glyph is eight bytes, one a row from the top. The cast keeps codes above 127 from becoming
// negative where char is signed.
std::vector<uint8_t> GlyphOf(char c) {
  const uint8_t* glyph = BuiltinGlyph8x8(static_cast<uint8_t>(c));
  return std::vector<uint8_t>(glyph, glyph + 8);
}

// Each set bit is one inked pixel, so the sum of the bit counts is the glyph's ink.
int InkPixels(const std::vector<uint8_t>& glyph) {
  int pixels = 0;
  for (const uint8_t row : glyph) pixels += __builtin_popcount(row);
  return pixels;
}

TEST(BuiltinFont, TheClockCharactersHaveInkApartFromTheirNeighbours) {
  const std::string characters = "0123456789:";
  std::vector<std::vector<uint8_t>> glyphs;
  for (const char c : characters) {
    const std::vector<uint8_t> glyph = GlyphOf(c);
    // The colon needs only its two dots, while a digit with fewer than 8 pixels would hardly be
    // readable.
    EXPECT_GE(InkPixels(glyph), c == ':' ? 2 : 8) << c;
    // The outer columns stay empty, so that "MM:SS" reads as five characters.
    for (const uint8_t row : glyph) EXPECT_EQ(row & 0x81, 0) << c;
    glyphs.push_back(glyph);
  }
  // Each differs from every other. (Compared in pairs, not gathered in an
  // ordered set: g++ 12 at -O3 reports a false -Wstringop-overread in the
  // ordering of vectors.)
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    for (std::size_t j = i + 1; j < glyphs.size(); ++j)
      EXPECT_NE(glyphs[i], glyphs[j]) << characters[i] << " and " << characters[j];
}

TEST(BuiltinFont, TheColonIsTwoDotsOneAboveTheOther) {
  const std::vector<uint8_t> colon = GlyphOf(':');
  std::vector<int> inkedRows;
  for (int row = 0; row < 8; ++row)
    if (colon[static_cast<std::size_t>(row)]) inkedRows.push_back(row);
  ASSERT_GE(inkedRows.size(), 2u);
  bool gap = false;
  // A gap is a step of more than one between inked rows that follow each other: with rows 1, 2, 5
  // and 6, the step from 2 to 5 counts. One tall bar would give none.
  for (std::size_t i = 1; i < inkedRows.size(); ++i) gap = gap || inkedRows[i] > inkedRows[i - 1] + 1;
  EXPECT_TRUE(gap);
}

TEST(BuiltinFont, PrintableCharactersHaveGlyphsAndOtherCodesAreBlank) {
  for (int code = 33; code <= 126; ++code) EXPECT_GT(InkPixels(GlyphOf(static_cast<char>(code))), 0) << code;
  EXPECT_EQ(InkPixels(GlyphOf(' ')), 0);
  // Codes from 128 up may turn negative as char, and GlyphOf casts them back to the same code.
  for (const int code : {0, 7, 31, 127, 128, 200, 255}) EXPECT_EQ(InkPixels(GlyphOf(static_cast<char>(code))), 0);
}

TEST(BuiltinFont, OutTextXYDrawsTheClockWithIt) {
  ResetFakeAndProgramState();
  InitGraph(VGA, VGAHi, "");
  SetColor(15);
  // Five characters of 8 pixels cover columns 590 to 629 and rows 460 to 467.
  OutTextXY(590, 460, "12:34");
  int lit = 0, expected = 0;
  for (int i = 0; i < 5; ++i) {
    const std::vector<uint8_t> glyph = GlyphOf("12:34"[i]);
    expected += InkPixels(glyph);
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        // The highest bit is the leftmost pixel, so column 0 tests 0x80 and column 7 tests 0x01.
        const bool ink = glyph[static_cast<std::size_t>(row)] & (0x80 >> column);
        EXPECT_EQ(TheScreen().pixels[static_cast<std::size_t>((460 + row) * ScreenWidth + 590 + 8 * i + column)],
                  ink ? 15 : 0);
      }
  }
  // The loop above looks only inside the five cells. Counting lit pixels over the whole screen
  // also catches ink drawn outside them.
  for (const uint8_t pixel : TheScreen().pixels) lit += pixel != 0;
  EXPECT_EQ(lit, expected);
}

}  // namespace
