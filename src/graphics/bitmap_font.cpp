// Reading TALVEK.FNT into the font in memory. Every step of the file is
// checked at once; a failure stops the program with its error number, while
// the screen is still in text mode.
#include "graphics/bitmap_font.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "platform/data_files.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/text_capacity.h"

BitmapFont bitmapFont;
uint8_t FontColour = 0;
int16_t FontSpacing = 0;

namespace {

constexpr int OutOfMemory = 203;

// Where a check failed, for the run-time error report: one place per step.
enum LoadPlace : uint16_t {
  AtOpen = 0x0F02,
  AtWidthByte = 0x0F03,
  AtHeight = 0x0F04,
  AtGlyphStore = 0x0F06,
  AtLowAdvances = 0x0F07,
  AtAdvances = 0x0F08,
  AtHighAdvances = 0x0F09,
  AtBitmaps = 0x0F0A,
  AtClose = 0x0F0B,
};

void Check(LoadPlace place) {
  const int result = IOResult();
  if (result != 0) RunError(result, place);
}

// Codes 0 to 31 share the block of code 31, so that only code 31's own
// bitmap, the last of them, is left there.
std::vector<uint8_t>& BlockOf(int code) {
  return bitmapFont.glyphs[static_cast<std::size_t>(std::max(code, FirstFontCode) - FirstFontCode)];
}

}  // namespace

void LoadFont(std::string_view name) {
  BitmapFont& font = bitmapFont;
  FontColour = 15;
  FontSpacing = 0;

  ByteFile file;
  // The name asked for counts up to its capacity; where the file is then
  // found (the current directory or the installed data) is a path of any length.
  OpenByteFile(file, DataFilePath(name.substr(0, ShortTextCapacity)));
  Check(AtOpen);

  uint8_t widthByte = 0;
  BlockRead(file, &widthByte, 1);
  Check(AtWidthByte);
  BlockRead(file, &font.height, 1);
  Check(AtHeight);

  font.cellWidth = static_cast<uint8_t>(widthByte - 160);
  font.bytesPerRow = static_cast<uint16_t>(font.cellWidth / 8 + (font.cellWidth % 8 > 0 ? 1 : 0));
  const std::size_t glyphBytes = std::size_t{font.height} * font.bytesPerRow;

  try {
    for (std::vector<uint8_t>& block : font.glyphs) block.assign(glyphBytes, 0);
  } catch (const std::bad_alloc&) {
    RunError(OutOfMemory, AtGlyphStore);
  }

  std::array<uint8_t, 129> discarded{};
  BlockReadExact(file, discarded.data(), FirstFontCode);
  Check(AtLowAdvances);
  BlockReadExact(file, font.advance.data(), FontCodeCount);
  Check(AtAdvances);
  BlockReadExact(file, discarded.data(), 256 - FirstFontCode - FontCodeCount);
  Check(AtHighAdvances);

  // A glyph whose bitmap the file holds only in part keeps the bytes read
  // and is blank after them; one the file does not reach at all is blank.
  for (int code = 0; code <= LastFontCode; ++code) {
    std::vector<uint8_t>& block = BlockOf(code);
    const std::size_t bytesRead = BlockRead(file, block.data(), glyphBytes);
    Check(AtBitmaps);
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(std::min(bytesRead, glyphBytes)), block.end(), 0);
  }

  CloseByteFile(file);
  Check(AtClose);
}
