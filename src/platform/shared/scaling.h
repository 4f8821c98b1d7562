#pragma once
// How the 640 x 480 indexed screen lands in a window of any size: as large as
// fits with its 4:3 aspect kept, centred between black bars only where the
// window's aspect differs. Its pixels stay crisp: each screen pixel is in
// effect first enlarged by nearest neighbour to a whole factor (the least
// that reaches the final size), and that picture is then smoothed bilinearly
// to the final size, so an edge between two screen pixels blends over less
// than one window pixel, and at a whole factor it is nearest neighbour alone.
// Both steps are taken at once, from a table of samples for the columns and
// one for the lines, made when the size changes: a row of the screen is
// turned into one line of window pixels, and the lines of the picture are
// copies of those lines or blends of two. Kept free of any system's headers:
// the drill windows on Linux and on Windows both hand in their pixels, and
// the tests check it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graph.h"

namespace scaling {

// A 6-bit colour register level as an 8-bit level: 0 stays 0, 63 becomes 255.
constexpr uint8_t EightBitLevel(uint8_t sixBitLevel) {
  const unsigned level = sixBitLevel & 63u;
  return static_cast<uint8_t>((level << 2) | (level >> 4));
}

// Where the picture goes: its rectangle in the surface. A surface smaller
// than the screen shows it unscaled, cropped and centred (its corner is
// then negative), so no screen pixel is ever shrunk away.
struct Placement {
  int left = 0, top = 0;
  int width = ScreenWidth, height = ScreenHeight;
  constexpr bool operator==(const Placement&) const = default;
};

constexpr Placement PlaceScreen(int surfaceWidth, int surfaceHeight) {
  int width = surfaceWidth, height = surfaceWidth * ScreenHeight / ScreenWidth;
  if (height > surfaceHeight) {
    height = surfaceHeight;
    width = surfaceHeight * ScreenWidth / ScreenHeight;
  }
  if (width < ScreenWidth || height < ScreenHeight) width = ScreenWidth, height = ScreenHeight;
  return {(surfaceWidth - width) / 2, (surfaceHeight - height) / 2, width, height};
}

// The factor of a new window: the largest whose window, with room for the
// window's frame, fits the usable part of the desktop; at least 1.
inline constexpr int WindowFrameAllowance = 64;
constexpr int InitialFactor(int usableWidth, int usableHeight) {
  return std::max(1, std::min((usableWidth - WindowFrameAllowance) / ScreenWidth,
                              (usableHeight - WindowFrameAllowance) / ScreenHeight));
}

// A surface of 32-bit pixels, pitch in bytes. Each colour channel is one
// byte of a pixel, as blending takes them byte by byte.
struct PixelTarget {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;
};

// What one window pixel shows along one axis: the screen pixel it samples
// and how much of the next screen pixel it blends in, in 256ths (0: the one
// pixel alone).
struct Sample {
  uint16_t source = 0;
  uint16_t weight = 0;
  constexpr bool operator==(const Sample&) const = default;
};

// The sample of pixel i of a picture of pictureSize pixels showing screenSize
// screen pixels. The whole-factor enlargement is factor times the screen;
// the window pixel's centre, in the enlargement's pixels, falls between two
// of them, which are of one screen pixel (no blend) or of two neighbours.
constexpr Sample SampleOf(int i, int screenSize, int pictureSize) {
  const int64_t factor = std::max<int64_t>(1, (pictureSize + screenSize - 1) / screenSize);
  const int64_t enlarged = static_cast<int64_t>(screenSize) * factor;
  // The centre, in 256ths of an enlarged pixel, less half a pixel: from the
  // enlarged pixel at its left.
  const int64_t at = (2 * static_cast<int64_t>(i) + 1) * enlarged * 256 / (2 * static_cast<int64_t>(pictureSize)) - 128;
  const int64_t left = std::clamp<int64_t>(at >> 8, 0, enlarged - 1);
  const auto source = static_cast<uint16_t>(left / factor);
  const bool between = (at & 255) != 0 && left + 1 < enlarged && (left + 1) / factor != source;
  return {source, static_cast<uint16_t>(between ? at & 255 : 0)};
}

// The picture of one placement in one surface, with the tables of its
// visible columns and lines and room for two scaled rows.
struct Scaler {
  Placement place;
  int surfaceWidth = 0, surfaceHeight = 0;
  int firstColumn = 0, endColumn = 0;  // the surface's columns the picture covers
  int firstLine = 0, endLine = 0;      // and its lines
  std::vector<Sample> columns;         // one per covered column, from firstColumn
  std::vector<Sample> lines;           // one per covered line, from firstLine
  // Screen rows turned into lines of window pixels, each kept for the run of
  // equal screen rows it stands for (first to last; none while last < first).
  struct ScaledRow {
    int first = 0, last = -1;
    std::vector<uint32_t> pixels;
  } scaled[2];
  uint32_t rowColours[ScreenWidth + 1] = {};  // a row's colours, its last one twice
};

inline Scaler ScalerFor(int surfaceWidth, int surfaceHeight) {
  Scaler scaler;
  scaler.place = PlaceScreen(surfaceWidth, surfaceHeight);
  scaler.surfaceWidth = surfaceWidth;
  scaler.surfaceHeight = surfaceHeight;
  const Placement& place = scaler.place;
  scaler.firstColumn = std::clamp(place.left, 0, surfaceWidth);
  scaler.endColumn = std::clamp(place.left + place.width, scaler.firstColumn, surfaceWidth);
  scaler.firstLine = std::clamp(place.top, 0, surfaceHeight);
  scaler.endLine = std::clamp(place.top + place.height, scaler.firstLine, surfaceHeight);
  for (int x = scaler.firstColumn; x < scaler.endColumn; ++x)
    scaler.columns.push_back(SampleOf(x - place.left, ScreenWidth, place.width));
  for (int y = scaler.firstLine; y < scaler.endLine; ++y)
    scaler.lines.push_back(SampleOf(y - place.top, ScreenHeight, place.height));
  for (Scaler::ScaledRow& row : scaler.scaled)
    row.pixels.resize(static_cast<std::size_t>(scaler.endColumn - scaler.firstColumn));
  return scaler;
}

// The lines of the surface that screen rows firstRow to lastRow show in.
struct RowSpan {
  int first = 0, count = 0;
};
inline RowSpan SurfaceRowsOf(const Scaler& scaler, int firstRow, int lastRow) {
  // A line shows its sample's row, and the next one when it blends it in.
  const auto lastShown = [](const Sample& s) { return s.source + (s.weight != 0); };
  const auto begin = std::partition_point(scaler.lines.begin(), scaler.lines.end(),
                                          [&](const Sample& s) { return lastShown(s) < firstRow; });
  const auto end =
      std::partition_point(begin, scaler.lines.end(), [&](const Sample& s) { return s.source <= lastRow; });
  return {scaler.firstLine + static_cast<int>(begin - scaler.lines.begin()), static_cast<int>(end - begin)};
}

// Two pixels blended, each byte alike: weight 256ths of b, the rest of a.
constexpr uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t evenBytes = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
  const uint32_t oddBytes = ((a >> 8 & 0xFF00FFu) * keep + (b >> 8 & 0xFF00FFu) * weight) & 0xFF00FF00u;
  return evenBytes | oddBytes;
}

// Bytes blended as Blend does, 16 at a time (a loop of a fixed count, which
// the compiler turns into vector instructions), the rest one by one. The
// three must not overlap.
inline void BlendBytes(uint8_t* __restrict to, const uint8_t* __restrict from, const uint8_t* __restrict next,
                       std::size_t count, uint32_t weight) {
  const auto keep = static_cast<uint16_t>(256 - weight), take = static_cast<uint16_t>(weight);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16)
    for (std::size_t j = i; j < i + 16; ++j) to[j] = static_cast<uint8_t>((from[j] * keep + next[j] * take) >> 8);
  for (; i < count; ++i) to[i] = static_cast<uint8_t>((from[i] * keep + next[i] * take) >> 8);
}

inline void BlendLines(uint32_t* out, const uint32_t* a, const uint32_t* b, std::size_t count, uint32_t weight) {
  BlendBytes(reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b),
             count * sizeof(uint32_t), weight);
}

namespace detail {

inline const uint8_t* ScreenRow(const uint8_t* screenPixels, int row) {
  return screenPixels + static_cast<std::ptrdiff_t>(row) * ScreenWidth;
}

// Screen row `row` as a line of window pixels, from the two kept: the one
// that holds it or a run of equal rows it extends, or else made anew in the
// place of the one that stands for the earlier rows.
inline const uint32_t* ScaledRowOf(Scaler& scaler, const uint8_t* screenPixels, const uint32_t (&colours)[16],
                                   int row) {
  for (Scaler::ScaledRow& kept : scaler.scaled) {
    if (row >= kept.first && row <= kept.last) return kept.pixels.data();
    if (kept.last >= kept.first && row == kept.last + 1 &&
        std::memcmp(ScreenRow(screenPixels, kept.last), ScreenRow(screenPixels, row), ScreenWidth) == 0) {
      kept.last = row;
      return kept.pixels.data();
    }
  }
  Scaler::ScaledRow& made = scaler.scaled[scaler.scaled[0].last <= scaler.scaled[1].last ? 0 : 1];
  made.first = made.last = row;
  const uint8_t* indexes = ScreenRow(screenPixels, row);
  for (int x = 0; x < ScreenWidth; ++x) scaler.rowColours[x] = colours[indexes[x] & 15];
  scaler.rowColours[ScreenWidth] = scaler.rowColours[ScreenWidth - 1];
  uint32_t* out = made.pixels.data();
  const Sample* columns = scaler.columns.data();
  for (std::size_t x = 0; x < scaler.columns.size(); ++x) {
    const Sample s = columns[x];
    const uint32_t here = scaler.rowColours[s.source];
    out[x] = s.weight == 0 ? here : Blend(here, scaler.rowColours[s.source + 1], s.weight);
  }
  return out;
}

}  // namespace detail

// Draws the surface lines that show screen rows firstRow to lastRow, each
// index through colours (already in the target's pixel format). The target
// is the surface the scaler was made for.
inline void DrawScreenRows(const uint8_t* screenPixels, const uint32_t (&colours)[16], const PixelTarget& target,
                           Scaler& scaler, int firstRow, int lastRow) {
  for (Scaler::ScaledRow& kept : scaler.scaled) kept.first = 0, kept.last = -1;  // the screen may have changed
  const RowSpan span = SurfaceRowsOf(scaler, firstRow, lastRow);
  const std::size_t count = scaler.columns.size();
  for (int y = span.first; y < span.first + span.count; ++y) {
    const Sample s = scaler.lines[static_cast<std::size_t>(y - scaler.firstLine)];
    uint32_t* line =
        reinterpret_cast<uint32_t*>(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch) + scaler.firstColumn;
    const uint32_t* row = detail::ScaledRowOf(scaler, screenPixels, colours, s.source);
    const uint32_t* next = s.weight == 0 ? row : detail::ScaledRowOf(scaler, screenPixels, colours, s.source + 1);
    if (next == row)
      std::memcpy(line, row, count * sizeof(uint32_t));
    else
      BlendLines(line, row, next, count, s.weight);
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

// Fills the bars around the picture with one colour, and nothing the picture
// covers: a window the picture fills needs no pass at all.
inline void FillBars(const PixelTarget& target, const Scaler& scaler, uint32_t colour) {
  for (int y = 0; y < target.height; ++y) {
    uint32_t* line = reinterpret_cast<uint32_t*>(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch);
    if (y < scaler.firstLine || y >= scaler.endLine) {
      std::fill(line, line + target.width, colour);
    } else {
      std::fill(line, line + scaler.firstColumn, colour);
      std::fill(line + scaler.endColumn, line + target.width, colour);
    }
  }
}

}  // namespace scaling
