#pragma once
// The proportional bitmap font read from TALVEK.FNT, serving codes 31 to 126,
// and the two drawing settings that live beside it.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr int FirstFontCode = 31;
inline constexpr int LastFontCode = 126;
inline constexpr int FontCodeCount = LastFontCode - FirstFontCode + 1;  // 96

struct BitmapFont {
  uint8_t height = 0;
  uint16_t bytesPerRow = 0;
  uint8_t cellWidth = 0;
  std::array<uint8_t, FontCodeCount> advance{};              // index: code - 31
  std::array<std::vector<uint8_t>, FontCodeCount> glyphs{};  // index: code - 31
};

extern BitmapFont bitmapFont;
extern uint8_t FontColour;
extern int16_t FontSpacing;

inline constexpr const char* FontFileName = "TALVEK.FNT";

// Reads the font file of that name (its first 132 characters), from the
// current directory or else from the installed data (DataFilePath), which is
// opened by its whole path however long.
void LoadFont(std::string_view name);
