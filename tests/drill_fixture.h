#pragma once
// A small font for the drill's tests, written into the current directory as
// TALVEK.FNT, so that pixel checks are exact and do not depend on the shipped
// font. Every glyph is 8 pixels wide and advances 8, except the space (no ink,
// advance 12). Digit d is a solid block of d + 1 rows, so each digit shows
// which it is. Every other character is a block of rows 0 to 9 with a foot in
// rows 47 to 49: drawn at the verdict's place, the foot lies just below the
// question box, so the verdict stays visible after the box is cleared.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "clock/answer_entry.h"
#include "clock/elapsed_clock.h"
#include "core/drill_state.h"
#include "fake/fake_platform.h"
#include "graphics/drill_screen.h"
#include "graphics/text_renderer.h"
#include "platform/exit.h"
#include "platform/graph.h"
#include "platform/shared/builtin_font.h"
#include "platform/shared/indexed_screen.h"

namespace drill_fixture {

inline constexpr int GlyphWidth = 8;
inline constexpr int FontHeight = 50;
inline constexpr int DigitAdvance = 8;
inline constexpr int SpaceAdvance = 12;
inline constexpr int FootTop = 47;

inline bool GlyphRowInked(char c, int row) {
  if (c == ' ') return false;
  if (c >= '0' && c <= '9') return row <= c - '0';
  return row <= 9 || row >= FootTop;
}

inline int Advance(char c) { return c == ' ' ? SpaceAdvance : DigitAdvance; }

inline int Width(std::string_view text) {
  int width = 0;
  for (const char c : text) width += Advance(c);
  return width;
}

// The file: width byte (cell width + 160), height, 256 advances, then the
// bitmaps of codes 0 to 126, one byte a row.
inline std::string FontFileBytes() {
  std::string bytes;
  bytes.push_back(static_cast<char>(GlyphWidth + 160));
  bytes.push_back(static_cast<char>(FontHeight));
  for (int code = 0; code < 256; ++code)
    bytes.push_back(static_cast<char>(code >= 31 && code <= 126 ? Advance(static_cast<char>(code)) : 0));
  for (int code = 0; code <= 126; ++code)
    for (int row = 0; row < FontHeight; ++row)
      bytes.push_back(code >= 31 && GlyphRowInked(static_cast<char>(code), row) ? '\xFF' : '\0');
  return bytes;
}

inline void WriteFixtureFont() { WriteFileBytes("TALVEK.FNT", FontFileBytes()); }

// What the answer entry finds when a question is asked: a fresh drill screen
// opened with the given font file at 10:00, the clock started, the question
// drawn in its colour.
inline void AskOnAFreshDrillScreen(const std::string& fontFileBytes, const char* question, int colour) {
  ResetFakeAndProgramState();
  WriteFileBytes("TALVEK.FNT", fontFileBytes);
  SetFakeClock(2026, 12, 22, 10, 0, 0);
  MarkStart();
  OpenDrillScreen();
  ResetClockDisplay();
  drillState.questionText = question;
  drillState.questionColour = colour;
  FontColour = colour;
  DrawText(DrillLayout::QuestionStart.x, DrillLayout::QuestionStart.y, question);
}

// ReadAnswer's value, or nothing when the scripted keys ran out first (the
// screen then shows the entry as it stood).
inline std::optional<int32_t> ReadUntilKeysRunOut() {
  std::optional<int32_t> value;
  const std::optional<int> exitCode = ExitCodeOf([&] { value = ReadAnswer(); });
  if (exitCode) {
    EXPECT_EQ(*exitCode, ExitEndOfInput);
  }
  return value;
}

// The sound events as the drill makes them: a tone, a pause, the tone off.
inline SoundEvent Tone(int hz) { return {SoundEvent::Tone, hz}; }
inline SoundEvent Pause(int ms) { return {SoundEvent::Pause, ms}; }
inline constexpr SoundEvent Off{SoundEvent::Off, 0};

inline uint8_t PixelAt(int x, int y) { return PixelAt(TheScreen(), x, y); }

// What the screen should hold: texts drawn in order over a starting colour.
using PixelMap = std::map<std::pair<int, int>, int>;

inline void DrawInto(PixelMap& map, std::string_view text, int x, int y, int colour) {
  for (const char c : text) {
    for (int row = 0; row < FontHeight; ++row)
      if (GlyphRowInked(c, row))
        for (int column = 0; column < GlyphWidth; ++column) map[{x + column, y + row}] = colour;
    x += Advance(c);
  }
}

// Counts the pixels of the rectangle that differ from the map, where a pixel
// not in the map should be `otherwise`.
inline int Mismatches(const PixelMap& expected, Rect area, int otherwise) {
  int wrong = 0;
  for (int y = area.top; y <= area.bottom; ++y)
    for (int x = area.left; x <= area.right; ++x) {
      const auto found = expected.find({x, y});
      const int want = found == expected.end() ? otherwise : found->second;
      if (PixelAt(x, y) != want) ++wrong;
    }
  return wrong;
}

// The box holds exactly these texts over white.
inline int BoxMismatches(const PixelMap& expected) {
  return Mismatches(expected, DrillLayout::QuestionBox, DrillLayout::BoxColour);
}

// The corner around ClockOrigin, where nothing but the clock is drawn.
inline constexpr Rect ClockArea{582, 452, ScreenWidth - 1, ScreenHeight - 1};

// The clock area as the built-in font draws this text in 15 over the black
// background; an empty text: nothing drawn.
inline int ClockMismatches(std::string_view text) {
  PixelMap map;
  const Point origin = DrillLayout::ClockOrigin;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = BuiltinGlyph8x8(static_cast<uint8_t>(text[i]));
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column)
        if (glyph[row] & (0x80 >> column)) map[{origin.x + 8 * static_cast<int>(i) + column, origin.y + row}] = 15;
  }
  return Mismatches(map, ClockArea, 0);
}

}  // namespace drill_fixture
