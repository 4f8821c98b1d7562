// The drill window's picture on Windows: pixels in GDI's byte order, and the
// band of lines sent from it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/dib_pixels.h"

namespace {

// In memory, a DIB pixel is blue, green, red, then a byte GDI ignores.
TEST(DibPixels, ColourRegistersInGdiByteOrder) {
  const uint32_t pixel = dib_pixels::PixelOf({63, 32, 1});
  uint8_t bytes[4];
  std::memcpy(bytes, &pixel, sizeof bytes);
  EXPECT_EQ(bytes[0], 4);    // blue: 1 of 63
  EXPECT_EQ(bytes[1], 130);  // green: 32 of 63
  EXPECT_EQ(bytes[2], 255);  // red: full
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(dib_pixels::PixelOf({0, 0, 0}), 0u);
  EXPECT_EQ(dib_pixels::PixelOf({63, 63, 63}), 0x00FFFFFFu);
}

// The picture a scaler drew, sent as a band: the band's first line is the
// picture's line of that number, as drawn.
TEST(DibPixels, BandStartsAtItsFirstLine) {
  constexpr int width = 800, height = 600;
  std::vector<uint32_t> picture(static_cast<std::size_t>(width) * height, 0);
  scaling::Scaler scaler = scaling::ScalerFor(width, height);
  std::vector<uint8_t> screen(ScreenWidth * ScreenHeight, 0);
  // Rows 290 to 310 in colour 1, so the lines that show row 300 blend
  // nothing else in.
  for (int row = 290; row <= 310; ++row)
    for (int x = 0; x < ScreenWidth; ++x) screen[static_cast<std::size_t>(row * ScreenWidth + x)] = 1;
  const uint32_t colours[16] = {0, 0x00ABCDEF};
  const scaling::PixelTarget target{reinterpret_cast<uint8_t*>(picture.data()), width, height, width * 4};
  scaling::DrawScreenRows(screen.data(), colours, target, scaler, 300, 300);
  const scaling::RowSpan band = scaling::SurfaceRowsOf(scaler, 300, 300);
  ASSERT_GT(band.count, 0);
  const uint32_t* first = dib_pixels::BandStart(picture.data(), width, band.first);
  EXPECT_EQ(first[scaler.firstColumn], 0x00ABCDEFu);
  // The line before the band was not drawn.
  EXPECT_EQ(dib_pixels::BandStart(picture.data(), width, band.first - 1)[scaler.firstColumn], 0u);
  // The band's middle line shows row 300 in its colour across the picture.
  const uint32_t* middle = dib_pixels::BandStart(picture.data(), width, band.first + band.count / 2);
  EXPECT_EQ(middle[scaler.firstColumn], 0x00ABCDEFu);
  EXPECT_EQ(middle[scaler.endColumn - 1], 0x00ABCDEFu);
}

}  // namespace
