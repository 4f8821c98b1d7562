// The drill screen: its 16 colours, and its opening with the title and the
// empty question box.
#include "graphics/drill_screen.h"

#include "graphics/bitmap_font.h"
#include "graphics/text_renderer.h"
#include "platform/exit.h"

const PaletteTable DrillPalette{{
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

PaletteType PaletteMap;

void ApplyPalette(PaletteTable table) {
  for (int i = 0; i < 16; ++i) {
    const RgbTriple& entry = table[static_cast<std::size_t>(i)];
    PaletteMap.colors[i] = static_cast<int8_t>(i);
    SetRGBPalette(i, entry.red, entry.green, entry.blue);
  }
  PaletteMap.size = 16;
}

void OpenDrillScreen() {
  // A refused driver ends the drill quietly, still in text mode.
  if (RegisterBGIdriver(EgaVgaDriver) < 0) ExitProgram(0);
  LoadFont(FontFileName);
  InitGraph(VGA, VGAHi, "");
  ApplyPalette(DrillPalette);
  SetAllPalette(PaletteMap);
  ClearDevice();

  FontColour = DrillLayout::TitleShadowColour;
  DrawText(DrillLayout::TitleShadow.x, DrillLayout::TitleShadow.y, DrillTitle);
  FontColour = DrillLayout::TitleFaceColour;
  DrawText(DrillLayout::TitleFace.x, DrillLayout::TitleFace.y, DrillTitle);

  SetColor(DrillLayout::BoxColour);
  SetFillStyle(SolidFill, DrillLayout::BoxColour);
  const Rect& box = DrillLayout::QuestionBox;
  Bar(box.left, box.top, box.right, box.bottom);
  for (const LineSegment& line : DrillLayout::BoxShadow) Line(line.x1, line.y1, line.x2, line.y2);
}
