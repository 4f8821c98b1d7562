// Drawing texts in the bitmap font, one PutPixel for every ink pixel, and
// measuring them. Positions are 16-bit, as the screen's coordinates are.
#include "graphics/text_renderer.h"

#include "graphics/bitmap_font.h"
#include "platform/graph.h"

namespace {

// The font serves codes 31 to 126 only; any other character takes no room.
bool InFont(unsigned char code) { return code >= FirstFontCode && code <= LastFontCode; }

std::size_t IndexOf(unsigned char code) { return static_cast<std::size_t>(code - FirstFontCode); }

int16_t Add16(int a, int b) { return static_cast<int16_t>(a + b); }

}  // namespace

void DrawText(int16_t x, int16_t y, std::string_view text) {
  const int colour = FontColour;
  ForEachInkPixel(x, y, text, [colour](int16_t px, int16_t py) { PutPixel(px, py, colour); });
}

int16_t MeasureText(std::string_view text) {
  const std::string_view used = text.substr(0, ShortTextCapacity);
  int16_t total = 0;
  for (const char ch : used) {
    const auto code = static_cast<unsigned char>(ch);
    if (InFont(code)) total = Add16(total, bitmapFont.advance[IndexOf(code)] + FontSpacing);
  }
  return total;
}
