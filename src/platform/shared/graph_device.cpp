// The graphics services over the indexed screen. The window that shows the
// screen (graphics_window.h) only opens, closes and presents.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/exit.h"
#include "platform/graph.h"
#include "platform/shared/builtin_font.h"
#include "platform/shared/graphics_window.h"
#include "platform/shared/indexed_screen.h"

const BgiDriver EgaVgaDriver{"EGAVGA"};

namespace {

// Why the last InitGraph found no window, for the error report. Kept apart
// from the screen's record so that the record stays constant-initialized and
// TheScreen needs no guard for its first use.
std::string whyNotOpen;

// Every drawing or palette operation on a screen that did not open ends the
// program, as the graphics interface did.
void RequireOpenScreen() {
  const IndexedScreen& screen = TheScreen();
  if (screen.open) return;
  WriteLine("BGI Error: Graphics not initialized (use InitGraph)");
  if (!whyNotOpen.empty()) WriteLine(whyNotOpen);
  ExitProgram(ExitGraphicsNotInitialized);
}

// Clears every pixel to colour 0. A pixel already 0 is not written: the
// framebuffer of a program just started is all 0 and lies in pages still
// shared with the program's file, and a write to each would first copy it.
void ClearPixels(IndexedScreen& screen) {
  auto& pixels = screen.pixels;
  // Eight pixels a step, all of them looked at: a loop that stops at the
  // first pixel drawn would go one pixel a step.
  static_assert(ScreenWidth * ScreenHeight % 8 == 0);
  uint64_t drawn = 0;
  for (std::size_t at = 0; at < pixels.size(); at += 8) {
    uint64_t eight;
    std::memcpy(&eight, &pixels[at], sizeof eight);
    drawn |= eight;
  }
  if (drawn != 0) pixels.fill(0);
}

void Plot(IndexedScreen& screen, int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return;
  PixelAt(screen, x, y) = static_cast<uint8_t>(colour & 15);
  screen.dirty = true;
}

}  // namespace

int RegisterBGIdriver(const BgiDriver& driver) { return &driver == &EgaVgaDriver ? 0 : -1; }

void InitGraph(int /*driver*/, int /*mode*/, std::string_view /*driverPath*/) {
  IndexedScreen& screen = TheScreen();
  if (screen.open) return;
  whyNotOpen.clear();
  // The power-on state, set in place: a fresh record would be built on the
  // stack first and copied, its framebuffer and all.
  ClearPixels(screen);
  screen.registers.fill(RgbRegister{});
  // The power-on map: drawing colour i shows register i.
  for (int i = 0; i < 16; ++i) screen.paletteMap[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
  screen.drawColour = screen.fillColour = 15;
  screen.dirty = true;
  screen.open = OpenGraphicsWindow(whyNotOpen);
}

void CloseGraph() {
  IndexedScreen& screen = TheScreen();
  if (screen.open) CloseGraphicsWindow();
  screen.open = false;
  ClearScreen();  // text mode comes back with an empty screen
}

void ClearDevice() {
  RequireOpenScreen();
  IndexedScreen& screen = TheScreen();
  ClearPixels(screen);
  screen.dirty = true;
}

void SetColor(int colour) { TheScreen().drawColour = colour & 15; }

void SetFillStyle(int /*pattern*/, int colour) { TheScreen().fillColour = colour & 15; }

void Bar(int x1, int y1, int x2, int y2) {
  RequireOpenScreen();
  IndexedScreen& screen = TheScreen();
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), ScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), ScreenHeight - 1);
  if (left > right || top > bottom) return;
  // A row at a time: the question box alone is an eighth of the screen.
  const auto colour = static_cast<uint8_t>(screen.fillColour & 15);
  for (int y = top; y <= bottom; ++y) std::fill_n(&PixelAt(screen, left, y), right - left + 1, colour);
  screen.dirty = true;
}

void Line(int x1, int y1, int x2, int y2) {
  RequireOpenScreen();
  IndexedScreen& screen = TheScreen();
  // Bresenham, both ends included.
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Plot(screen, x1, y1, screen.drawColour);
    if (x1 == x2 && y1 == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

void PutPixel(int x, int y, int colour) {
  RequireOpenScreen();
  Plot(TheScreen(), x, y, colour);
}

void OutTextXY(int x, int y, std::string_view text) {
  RequireOpenScreen();
  IndexedScreen& screen = TheScreen();
  for (const char ch : text) {
    // A character whose cell is not wholly on the screen is left out.
    if (x >= 0 && y >= 0 && x + 8 <= ScreenWidth && y + 8 <= ScreenHeight) {
      const uint8_t* glyph = BuiltinGlyph8x8(static_cast<uint8_t>(ch));
      for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
          if (glyph[row] & (0x80 >> column)) Plot(screen, x + column, y + row, screen.drawColour);
    }
    x += 8;
  }
}

void SetRGBPalette(int index, int red, int green, int blue) {
  RequireOpenScreen();
  IndexedScreen& screen = TheScreen();
  screen.registers[static_cast<std::size_t>(index & 15)] =
      RgbRegister{static_cast<uint8_t>(red & 63), static_cast<uint8_t>(green & 63), static_cast<uint8_t>(blue & 63)};
  screen.dirty = true;
}

void SetAllPalette(const PaletteType& map) {
  RequireOpenScreen();
  IndexedScreen& screen = TheScreen();
  // A negative entry leaves that colour's register as it was.
  for (int i = 0; i < std::min<int>(map.size, 16); ++i)
    if (map.colors[i] >= 0) screen.paletteMap[static_cast<std::size_t>(i)] = static_cast<uint8_t>(map.colors[i] & 15);
  screen.dirty = true;
}
