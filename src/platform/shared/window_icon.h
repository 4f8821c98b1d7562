#pragma once
// The drill window's icon, drawn here rather than read from a file, so the
// window's start costs no file: on a black square, a white box like the
// drill's question box with its dark-grey shadow down and to the right, and
// in the box a bold plus sign in light blue. The desktop launcher's icon is
// the same design, on the same 64 x 64 grid:
//
//   the whole square     (0, 0)   64 x 64   black   #000000
//   the shadow           (10, 16) 48 x 36   grey    #7D7D7D  (the drill's colour 11)
//   the box, over it     (6, 12)  48 x 36   white   #FFFFFF  (colour 15)
//   the plus, upright    (26, 18)  8 x 24   blue    #007DFF  (colour 8)
//   the plus, across     (18, 26) 24 x  8   blue    #007DFF
//
// Kept free of any system's headers so the tests can check it; the window on
// Linux copies the pixels into an SDL surface, and the one on Windows draws
// them where the program has no icon among its resources.
#include <cstdint>

namespace window_icon {

inline constexpr int IconSize = 64;

struct IconRect {
  int left, top, width, height;
  constexpr bool Holds(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

inline constexpr IconRect Shadow{10, 16, 48, 36};
inline constexpr IconRect Box{6, 12, 48, 36};
inline constexpr IconRect PlusUpright{26, 18, 8, 24};
inline constexpr IconRect PlusAcross{18, 26, 24, 8};

// Colours as 0xAARRGGBB, all opaque.
inline constexpr uint32_t Black = 0xFF000000;
inline constexpr uint32_t ShadowGrey = 0xFF7D7D7D;
inline constexpr uint32_t BoxWhite = 0xFFFFFFFF;
inline constexpr uint32_t PlusBlue = 0xFF007DFF;

// The colour of the icon's pixel (x, y), 0 to IconSize - 1 each.
constexpr uint32_t IconPixel(int x, int y) {
  if (PlusUpright.Holds(x, y) || PlusAcross.Holds(x, y)) return PlusBlue;
  if (Box.Holds(x, y)) return BoxWhite;
  if (Shadow.Holds(x, y)) return ShadowGrey;
  return Black;
}

}  // namespace window_icon
