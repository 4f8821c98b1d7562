#pragma once
// The drill's graphics screen: 640 x 480 pixels, 16 colour indexes, palette
// registers and a palette map. Every drawing goes into an indexed framebuffer;
// the window backend turns it into pixels only when it presents.
#include <cstdint>
#include <string_view>

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;
inline constexpr int VGA = 9;    // graphics driver number
inline constexpr int VGAHi = 2;  // its 640 x 480, 16-colour mode
inline constexpr int SolidFill = 1;

// The driver for EGA and VGA displays that is part of the program.
struct BgiDriver {
  const char* name;
};
extern const BgiDriver EgaVgaDriver;

// A palette record as SetAllPalette takes it: a count and that many entries.
struct PaletteType {
  uint8_t size = 0;
  int8_t colors[16] = {};
};

int RegisterBGIdriver(const BgiDriver& driver);  // negative: refused
void InitGraph(int driver, int mode, std::string_view driverPath);
void CloseGraph();
void ClearDevice();
void SetColor(int colour);
void SetFillStyle(int pattern, int colour);
void Bar(int x1, int y1, int x2, int y2);
void Line(int x1, int y1, int x2, int y2);
void PutPixel(int x, int y, int colour);
void OutTextXY(int x, int y, std::string_view text);
void SetRGBPalette(int index, int red, int green, int blue);
void SetAllPalette(const PaletteType& map);
