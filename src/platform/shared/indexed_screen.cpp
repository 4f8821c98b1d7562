/*
 * Owns the shared screen state and resolves its colours.
 */
#include "platform/shared/indexed_screen.h"

IndexedScreen& TheScreen() {
  static IndexedScreen screen;
  return screen;
}

RgbRegister ShownColour(const IndexedScreen& screen, int colour) {
  // Masking keeps both indexes in range: colour 17 reads map entry 1.
  return screen.registers[screen.paletteMap[static_cast<std::size_t>(colour & 15)] & 15];
}
