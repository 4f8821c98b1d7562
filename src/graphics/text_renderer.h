#pragma once
// Drawing and measuring texts in the loaded bitmap font. Both use at most the
// first ShortTextCapacity (132) characters of a text.
#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/bitmap_font.h"
#include "platform/text_capacity.h"

// Draws the ink pixels of the text in FontColour, the top-left corner of the
// first character's cell at (x, y).
void DrawText(int16_t x, int16_t y, std::string_view text);
// The width in pixels: the sum of the advances plus FontSpacing.
int16_t MeasureText(std::string_view text);

// Calls visit(px, py) for every ink pixel that DrawText (x, y, text) draws,
// in the order it draws them: for a caller that puts back, pixel by pixel,
// what a text covered.
template <typename Visit>
void ForEachInkPixel(int16_t x, int16_t y, std::string_view text, Visit&& visit) {
  const BitmapFont& font = bitmapFont;
  const std::string_view used = text.substr(0, ShortTextCapacity);
  const auto add16 = [](int a, int b) { return static_cast<int16_t>(a + b); };
  int16_t pen = x;
  for (const char ch : used) {
    const auto code = static_cast<unsigned char>(ch);
    // The font serves codes 31 to 126 only; any other character draws
    // nothing and takes no room.
    if (code < FirstFontCode || code > LastFontCode) continue;
    const std::size_t index = static_cast<std::size_t>(code - FirstFontCode);
    const std::vector<uint8_t>& glyph = font.glyphs[index];
    for (int row = 0; row < font.height; ++row) {
      const int16_t screenY = add16(y, row);
      for (int byteIndex = 0; byteIndex < font.bytesPerRow; ++byteIndex) {
        const uint8_t bits = glyph[static_cast<std::size_t>(row * font.bytesPerRow + byteIndex)];
        // High nibble, then low; within a nibble from its rightmost lit
        // column to its leftmost. An empty nibble costs nothing.
        for (int nibble = 0; nibble < 2; ++nibble) {
          const int value = nibble == 0 ? bits >> 4 : bits & 0x0F;
          for (int column = 3; value != 0 && column >= 0; --column)
            if (value & (8 >> column)) visit(add16(pen, 8 * byteIndex + 4 * nibble + column), screenY);
        }
      }
    }
    pen = add16(pen, font.advance[index] + FontSpacing);
  }
}
