// A custom TALVEK.FNT wider or taller than the shipped one: the question then
// reaches past the question box, and wiping the echo, at every edit and after
// a wrong answer, puts back only what the echo covered, so the question keeps
// its pixels outside the box and no white is left where the echo was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "clock/answer_entry.h"
#include "clock/elapsed_clock.h"
#include "core/drill_state.h"
#include "drill_fixture.h"
#include "fake/fake_platform.h"
#include "graphics/drill_screen.h"
#include "graphics/text_renderer.h"
#include "platform/shared/indexed_screen.h"

namespace {

using drill_fixture::PixelAt;
using drill_fixture::ReadUntilKeysRunOut;

constexpr const char* Question = "6 + 9 = ";
constexpr int QuestionColour = 4;

// A font whose glyphs are solid blocks `width` pixels wide and `height` rows
// high that advance by `advance` (less than the width: each glyph's ink
// overhangs the next one's cell); the blank has no ink and advances 12.
std::string BlockFont(int width, int height, int advance) {
  const int bytesPerRow = (width + 7) / 8;
  std::string bytes;
  bytes.push_back(static_cast<char>(width + 160));
  bytes.push_back(static_cast<char>(height));
  for (int code = 0; code < 256; ++code) bytes.push_back(static_cast<char>(code == ' ' ? 12 : advance));
  for (int code = 0; code <= 126; ++code)
    for (int row = 0; row < height; ++row)
      for (int byte = 0; byte < bytesPerRow; ++byte) {
        const int inkColumns = std::clamp(width - 8 * byte, 0, 8);
        const uint8_t bits = code == ' ' ? 0 : static_cast<uint8_t>(0xFF00 >> inkColumns);
        bytes.push_back(static_cast<char>(bits));
      }
  return bytes;
}
std::string BlockFont(int width, int height) { return BlockFont(width, height, width); }

using Pixels = std::array<uint8_t, ScreenWidth * ScreenHeight>;

// The drill screen opened with that font, the question drawn in its colour.
struct WideFontTest : ::testing::Test {
  TempDirectory directory;
  void Open(int width, int height) { OpenWith(BlockFont(width, height)); }
  void OpenWith(const std::string& font) { drill_fixture::AskOnAFreshDrillScreen(font, Question, QuestionColour); }
};

int EchoX() { return DrillLayout::AnswerEchoX + MeasureText(std::string(Question) + " "); }

// The screen as it was, with this text drawn over it in the question colour.
Pixels With(Pixels pixels, int x, std::string_view text) {
  ForEachInkPixel(static_cast<int16_t>(x), DrillLayout::AnswerY, text, [&](int16_t px, int16_t py) {
    if (px >= 0 && px < ScreenWidth && py >= 0 && py < ScreenHeight)
      pixels[static_cast<std::size_t>(py * ScreenWidth + px)] = QuestionColour;
  });
  return pixels;
}

// How many pixels outside the question box differ from the expected screen;
// the first of them in `first`.
int MismatchesOutsideTheBox(const Pixels& expected, std::string* first = nullptr) {
  const Rect box = DrillLayout::QuestionBox;
  int wrong = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) continue;
      const uint8_t want = expected[static_cast<std::size_t>(y * ScreenWidth + x)];
      if (PixelAt(x, y) == want) continue;
      if (first && wrong == 0)
        *first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(PixelAt(x, y)) + " for " +
                 std::to_string(want);
      ++wrong;
    }
  return wrong;
}

int QuestionPixelsRightOfTheBox() {
  int count = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = DrillLayout::QuestionBox.right + 1; x < ScreenWidth; ++x) count += PixelAt(x, y) == QuestionColour;
  return count;
}

TEST_F(WideFontTest, TheQuestionOfAWideFontReachesPastTheBox) {
  Open(40, 50);
  // "6 + 9 = ": four glyphs of 40 and four blanks of 12, from 270 to 446;
  // the "=" covers 426 to 465, so 35 of its columns lie right of the box.
  EXPECT_EQ(QuestionPixelsRightOfTheBox(), 35 * 50);
  EXPECT_EQ(EchoX(), 270 + 4 * 40 + 5 * 12);
}

// The keys of the edits typed so far.
class WideFontEdits : public WideFontTest, public testing::WithParamInterface<std::string> {};

TEST_P(WideFontEdits, EveryEchoRefreshKeepsTheQuestionRightOfTheBox) {
  // Each edit wipes the echo before it and draws the new one.
  const std::string& keys = GetParam();
  SCOPED_TRACE(keys);
  Open(40, 50);
  const Pixels opened = TheScreen().pixels;
  PressKeys(keys);
  EXPECT_FALSE(ReadUntilKeysRunOut());
  std::string echo;
  for (const char key : keys)
    if (key == '\b')
      echo.pop_back();
    else
      echo.push_back(key);
  std::string first;
  EXPECT_EQ(MismatchesOutsideTheBox(With(opened, EchoX(), echo), &first), 0) << first;
  EXPECT_EQ(QuestionPixelsRightOfTheBox(), 35 * 50 + static_cast<int>(echo.size()) * 40 * 50);
}

INSTANTIATE_TEST_SUITE_P(Keys, WideFontEdits, testing::Values("1", "12", "12\b", "12\b\b7"));

TEST_F(WideFontTest, TheWipeAfterAnAnswerPutsBackOnlyWhatTheEchoCovered) {
  Open(40, 50);
  const Pixels opened = TheScreen().pixels;
  PressKeys("14\r");
  EXPECT_EQ(ReadUntilKeysRunOut(), 14);
  // As the drill loop does after the feedback of every try, a wrong one too;
  // only then is the box cleared and the question drawn again.
  WipeEcho();
  std::string first;
  EXPECT_EQ(MismatchesOutsideTheBox(opened, &first), 0) << first;
  EXPECT_EQ(QuestionPixelsRightOfTheBox(), 35 * 50);
}

TEST_F(WideFontTest, ATallFontsEchoLeavesNoWhiteBelowTheBox) {
  // Rows 230 to 329: the echo runs below the box (to 320) and across the
  // shadow's lower lines (322 and 324).
  Open(8, 100);
  const Pixels opened = TheScreen().pixels;
  PressKeys("12\b\b");
  EXPECT_FALSE(ReadUntilKeysRunOut());
  std::string first;
  EXPECT_EQ(MismatchesOutsideTheBox(opened, &first), 0) << first;
  PressKeys("3\r");
  EXPECT_EQ(ReadUntilKeysRunOut(), 3);
  WipeEcho();
  EXPECT_EQ(MismatchesOutsideTheBox(opened, &first), 0) << first;
  // Inside the box the echo is gone too: white where it was.
  for (int y = DrillLayout::AnswerY; y <= DrillLayout::QuestionBox.bottom; ++y)
    for (int x = EchoX(); x < EchoX() + 8; ++x) ASSERT_EQ(PixelAt(x, y), 15) << x << "," << y;
}

TEST_F(WideFontTest, AnEchoWhoseInkOverhangsPastTheBoxIsWipedWhereItsInkLies) {
  // Glyphs of 24 columns that advance 8: seven digits from 362 end their
  // advances at 418, inside the box, but the last one's ink reaches 433,
  // past the box's edge (430) and across the shadow's line at 432.
  OpenWith(BlockFont(24, 20, 8));
  ASSERT_EQ(EchoX(), 362);
  const Pixels opened = TheScreen().pixels;
  PressKeys("1234567");
  EXPECT_FALSE(ReadUntilKeysRunOut());
  EXPECT_EQ(QuestionPixelsRightOfTheBox(), 3 * 20);
  WipeEcho();
  std::string first;
  EXPECT_EQ(MismatchesOutsideTheBox(opened, &first), 0) << first;
  EXPECT_EQ(QuestionPixelsRightOfTheBox(), 0);
  for (int y = DrillLayout::AnswerY; y < DrillLayout::AnswerY + 20; ++y)
    for (int x = EchoX(); x <= DrillLayout::QuestionBox.right; ++x) ASSERT_EQ(PixelAt(x, y), 15) << x << "," << y;
}

}  // namespace
