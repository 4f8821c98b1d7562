// Drawing texts in the bitmap font, one PutPixel for every ink pixel, and
// measuring them. Positions are 16-bit, as the screen's coordinates are.
#include "graphics/text_renderer.h"

#include "graphics/bitmap_font.h"
#include "platform/graph.h"

namespace {

constexpr std::size_t TextLimit = 132;

// The font serves codes 31 to 126 only; any other character draws nothing
// and takes no room.
bool InFont(unsigned char code) { return code >= FirstFontCode && code <= LastFontCode; }

std::size_t IndexOf(unsigned char code) { return static_cast<std::size_t>(code - FirstFontCode); }

int16_t Add16(int a, int b) { return static_cast<int16_t>(a + b); }

}  // namespace

void DrawText(int16_t x, int16_t y, std::string_view text) {
  const BitmapFont& font = bitmapFont;
  const std::string_view used = text.substr(0, TextLimit);
  int16_t pen = x;
  for (const char ch : used) {
    const auto code = static_cast<unsigned char>(ch);
    if (!InFont(code)) continue;
    const std::vector<uint8_t>& glyph = font.glyphs[IndexOf(code)];
    for (int row = 0; row < font.height; ++row) {
      const int16_t screenY = Add16(y, row);
      for (int byteIndex = 0; byteIndex < font.bytesPerRow; ++byteIndex) {
        const uint8_t bits = glyph[static_cast<std::size_t>(row * font.bytesPerRow + byteIndex)];
        // High nibble, then low; within a nibble from its rightmost lit
        // column to its leftmost. An empty nibble costs nothing.
        for (int nibble = 0; nibble < 2; ++nibble) {
          const int value = nibble == 0 ? bits >> 4 : bits & 0x0F;
          for (int column = 3; value != 0 && column >= 0; --column)
            if (value & (8 >> column)) PutPixel(Add16(pen, 8 * byteIndex + 4 * nibble + column), screenY, FontColour);
        }
      }
    }
    pen = Add16(pen, font.advance[IndexOf(code)] + FontSpacing);
  }
}

int16_t MeasureText(std::string_view text) {
  const std::string_view used = text.substr(0, TextLimit);
  int16_t total = 0;
  for (const char ch : used) {
    const auto code = static_cast<unsigned char>(ch);
    if (InFont(code)) total = Add16(total, bitmapFont.advance[IndexOf(code)] + FontSpacing);
  }
  return total;
}
