#pragma once
// How the 640 x 480 indexed screen lands in a window of any size: scaled by a
// whole factor, nearest neighbour, centred between black bars. Kept free of
// SDL so the tests can check it; window.cpp hands in the surface's memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/graph.h"

namespace scaling {

// A 6-bit colour register level as an 8-bit level: 0 stays 0, 63 becomes 255.
constexpr uint8_t EightBitLevel(uint8_t sixBitLevel) {
  const unsigned level = sixBitLevel & 63u;
  return static_cast<uint8_t>((level << 2) | (level >> 4));
}

// Where the scaled screen goes: its top-left corner in the surface (negative
// when a surface smaller than the screen crops it) and the factor.
struct Placement {
  int factor = 1;
  int left = 0;
  int top = 0;
  constexpr bool operator==(const Placement&) const = default;
};

constexpr Placement PlaceScreen(int surfaceWidth, int surfaceHeight) {
  const int factor = std::max(1, std::min(surfaceWidth / ScreenWidth, surfaceHeight / ScreenHeight));
  return {factor, (surfaceWidth - ScreenWidth * factor) / 2, (surfaceHeight - ScreenHeight * factor) / 2};
}

// The factor of a new window: the largest whose window, with room for the
// window's frame, fits the usable part of the desktop; at least 1.
inline constexpr int WindowFrameAllowance = 64;
constexpr int InitialFactor(int usableWidth, int usableHeight) {
  return std::max(1, std::min((usableWidth - WindowFrameAllowance) / ScreenWidth,
                              (usableHeight - WindowFrameAllowance) / ScreenHeight));
}

// A surface of 32-bit pixels, pitch in bytes.
struct PixelTarget {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;
};

// The rows of the surface that screen rows firstRow to lastRow cover, clipped.
struct RowSpan {
  int first = 0, count = 0;
};
constexpr RowSpan SurfaceRowsOf(const Placement& place, int surfaceHeight, int firstRow, int lastRow) {
  const int first = std::max(0, place.top + firstRow * place.factor);
  const int end = std::min(surfaceHeight, place.top + (lastRow + 1) * place.factor);
  return {first, std::max(0, end - first)};
}

// True when the eight indexes from there are all the same.
inline bool OneColourOfEight(const uint8_t* indexes) {
  uint64_t word;
  std::memcpy(&word, indexes, sizeof word);
  return word == (word & 0xFFu) * 0x0101010101010101u;
}

// Draws screen rows firstRow to lastRow into the target, each index through
// colours (already in the target's pixel format).
inline void DrawScreenRows(const uint8_t* screenPixels, const uint32_t (&colours)[16], const PixelTarget& target,
                           const Placement& place, int firstRow, int lastRow) {
  const int f = place.factor;
  // The screen columns that show, clipped to the target.
  const int firstColumn = std::max(0, (-place.left + f - 1) / f);
  const int endColumn = std::min(ScreenWidth, (target.width - place.left + f - 1) / f);
  if (firstColumn >= endColumn) return;
  for (int row = firstRow; row <= lastRow; ++row) {
    const int firstLine = std::max(0, place.top + row * f);
    const int endLine = std::min(target.height, place.top + (row + 1) * f);
    if (firstLine >= endLine) continue;
    uint32_t* line = reinterpret_cast<uint32_t*>(target.pixels + static_cast<std::ptrdiff_t>(firstLine) * target.pitch);
    const uint8_t* indexes = screenPixels + static_cast<std::ptrdiff_t>(row) * ScreenWidth;
    const int lineStart = std::max(0, place.left + firstColumn * f);
    uint32_t* out = line + lineStart;
    // Eight columns at a time: eight of one colour, as most of a screen is,
    // are one fill; others go one lookup a pixel.
    for (int column = firstColumn; column < endColumn;) {
      const int group = std::min(8, endColumn - column);
      if (group == 8 && OneColourOfEight(indexes + column)) {
        const uint32_t colour = colours[indexes[column] & 15];
        if (f == 1) {
          for (int i = 0; i < 8; ++i) out[i] = colour;
          out += 8;
        } else {
          out = std::fill_n(out, line + std::min(target.width, place.left + (column + 8) * f) - out, colour);
        }
      } else if (f == 1) {
        for (int i = 0; i < group; ++i) *out++ = colours[indexes[column + i] & 15];
      } else {
        for (int i = 0; i < group; ++i) {
          const int to = std::min(target.width, place.left + (column + i + 1) * f);
          out = std::fill_n(out, line + to - out, colours[indexes[column + i] & 15]);
        }
      }
      column += group;
    }
    const std::size_t bytes = static_cast<std::size_t>(out - (line + lineStart)) * sizeof(uint32_t);
    for (int copy = firstLine + 1; copy < endLine; ++copy)
      std::memcpy(target.pixels + static_cast<std::ptrdiff_t>(copy) * target.pitch + lineStart * 4, line + lineStart,
                  bytes);
  }
}

// A fingerprint of one screen row, so the window can keep what it shows in
// 8 bytes a row rather than a copy of the whole screen. Each step is one to
// one in the fingerprint so far, so a change within any one 8 bytes of the
// row always changes it; wider changes go unseen with odds of 2^-64.
inline uint64_t RowFingerprint(const uint8_t* row) {
  static_assert(ScreenWidth % 8 == 0);
  uint64_t print = 0x9E3779B97F4A7C15u;
  for (int at = 0; at < ScreenWidth; at += 8) {
    uint64_t word;
    std::memcpy(&word, row + at, sizeof word);
    print = (print ^ word) * 0xFF51AFD7ED558CCDu;
    print ^= print >> 32;
  }
  return print;
}

// Fills the whole target with one colour.
inline void FillTarget(const PixelTarget& target, uint32_t colour) {
  for (int y = 0; y < target.height; ++y) {
    uint32_t* line = reinterpret_cast<uint32_t*>(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch);
    std::fill(line, line + target.width, colour);
  }
}

// Fills the bars around the screen's picture with one colour, and nothing
// the picture covers: a window the picture fills needs no pass at all.
inline void FillBars(const PixelTarget& target, const Placement& place, uint32_t colour) {
  const int top = std::clamp(place.top, 0, target.height);
  const int bottom = std::clamp(place.top + ScreenHeight * place.factor, top, target.height);
  const int left = std::clamp(place.left, 0, target.width);
  const int right = std::clamp(place.left + ScreenWidth * place.factor, left, target.width);
  for (int y = 0; y < target.height; ++y) {
    uint32_t* line = reinterpret_cast<uint32_t*>(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch);
    if (y < top || y >= bottom) {
      std::fill(line, line + target.width, colour);
    } else {
      std::fill(line, line + left, colour);
      std::fill(line + right, line + target.width, colour);
    }
  }
}

}  // namespace scaling
