#pragma once
// The state behind the graphics services, which the window that shows it
// reads: the colour-index framebuffer, the 16 colour registers (6-bit red,
// green, blue) and the palette map from drawing colour to register.
#include <array>
#include <cstdint>

#include "platform/graph.h"

struct RgbRegister {
  uint8_t red = 0, green = 0, blue = 0;  // 0 to 63 each
};

// Every member starts at zero, so that the program's one screen lies in
// zero-filled storage: the parts of it that are only ever read (a black
// screen's) cost no memory. InitGraph sets the power-on state.
struct IndexedScreen {
  bool open = false;  // InitGraph opened it and CloseGraph has not closed it
  // Each row starts on a cache line (a row is ten), wherever the screen
  // lies: the conversion to the window's pixels reads whole rows.
  alignas(64) std::array<uint8_t, ScreenWidth * ScreenHeight> pixels{};
  std::array<RgbRegister, 16> registers{};
  std::array<uint8_t, 16> paletteMap{};  // drawing colour -> register
  int drawColour = 0;                    // 15 from InitGraph
  int fillColour = 0;                    // 15 from InitGraph
  bool dirty = false;                    // something changed since the last present
};

// The colour index of one pixel; (x, y) must lie on the screen.
inline uint8_t& PixelAt(IndexedScreen& screen, int x, int y) {
  return screen.pixels[static_cast<std::size_t>(y * ScreenWidth + x)];
}
inline uint8_t PixelAt(const IndexedScreen& screen, int x, int y) {
  return screen.pixels[static_cast<std::size_t>(y * ScreenWidth + x)];
}

// The one screen of the program.
IndexedScreen& TheScreen();

// The colour a drawing colour shows now, through the map and the registers.
RgbRegister ShownColour(const IndexedScreen& screen, int colour);
