#pragma once
// The drill screen: its palette, its fixed layout, and its opening.
#include <array>
#include <cstdint>

#include "platform/graph.h"

struct Point {
  int16_t x, y;
};
struct Rect {
  int16_t left, top, right, bottom;
};
struct LineSegment {
  int16_t x1, y1, x2, y2;
};

struct RgbTriple {
  uint8_t red, green, blue;  // 0 to 63
};
using PaletteTable = std::array<RgbTriple, 16>;

// The drill's 16 colours, as colour registers 0 to 15 take them.
inline constexpr PaletteTable DrillPalette{{
    {0, 0, 0},     // 0 background; clock erase
    {31, 0, 0},    // 1
    {31, 0, 31},   // 2 title face
    {31, 0, 63},   // 3
    {63, 0, 0},    // 4
    {0, 32, 0},    // 5
    {0, 31, 31},   // 6
    {63, 0, 32},   // 7
    {0, 31, 63},   // 8
    {0, 46, 0},    // 9
    {31, 31, 0},   // 10
    {31, 31, 31},  // 11 title shadow
    {63, 30, 0},   // 12
    {0, 63, 63},   // 13
    {31, 63, 0},   // 14 never drawn
    {63, 63, 63},  // 15 question box, its shadow, the clock
}};

extern PaletteType PaletteMap;

// Programs colour registers 0 to 15 from the table and fills PaletteMap so
// that drawing colour i shows register i.
void ApplyPalette(PaletteTable table);

// Every place on the drill screen.
namespace DrillLayout {
inline constexpr Point TitleShadow{278, 51};
inline constexpr Point TitleFace{277, 50};
inline constexpr int TitleShadowColour = 11;
inline constexpr int TitleFaceColour = 2;
inline constexpr Rect QuestionBox{210, 160, 430, 320};
inline constexpr int BoxColour = 15;
inline constexpr int BackgroundColour = 0;  // the screen after ClearDevice
inline constexpr std::array<LineSegment, 4> BoxShadow{
    {{432, 162, 432, 322}, {212, 322, 432, 322}, {434, 164, 434, 324}, {214, 324, 434, 324}}};
inline constexpr Point QuestionStart{270, 230};
inline constexpr int AnswerEchoX = 270;  // plus MeasureText(question text + " ")
inline constexpr int16_t AnswerY = 230;
inline constexpr Point CorrectMark{282, 280};
inline constexpr Point IncorrectMark{270, 280};
inline constexpr Point ClockOrigin{590, 460};
inline constexpr int ClockColour = 15;
inline constexpr int ClockEraseColour = 0;
}  // namespace DrillLayout

inline constexpr const char* DrillTitle = "TALVEK";

// Registers the driver, loads the font, opens the screen, programs the
// palette and draws the title and the empty question box with its shadow.
void OpenDrillScreen();
