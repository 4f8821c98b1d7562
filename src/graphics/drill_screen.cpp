// The drill screen: its palette programmed, and its opening with the title
// and the empty question box.
#include "graphics/drill_screen.h"

#include "graphics/bitmap_font.h"
#include "graphics/text_renderer.h"
#include "platform/exit.h"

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
