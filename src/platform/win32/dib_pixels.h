#pragma once
// The drill window's picture as GDI takes it: a 32-bit DIB, top line first,
// each pixel blue, green, red and an unused byte in memory (0x00RRGGBB as a
// little-endian word). Kept free of Windows' headers so the tests can check
// it anywhere.
#include <cstddef>
#include <cstdint>

#include "platform/shared/indexed_screen.h"
#include "platform/shared/scaling.h"

namespace dib_pixels {

// A colour register as a pixel of the picture.
constexpr uint32_t PixelOf(RgbRegister colour) {
  return static_cast<uint32_t>(scaling::EightBitLevel(colour.red)) << 16 |
         static_cast<uint32_t>(scaling::EightBitLevel(colour.green)) << 8 | scaling::EightBitLevel(colour.blue);
}

// The lines of a picture of `width` pixels a line that a band of lines
// starting at `firstLine` is sent from: a top-down DIB of the band's own
// height starts at its first line.
inline const uint32_t* BandStart(const uint32_t* picture, int width, int firstLine) {
  return picture + static_cast<std::ptrdiff_t>(firstLine) * width;
}

}  // namespace dib_pixels
