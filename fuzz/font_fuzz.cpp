// Any bytes as the font file TALVEK.FNT: LoadFont either loads it by the
// file's layout or stops with a run-time error of its table; never a crash,
// a leak or undefined behaviour. A loaded font then draws and measures texts
// (the renderer is fuzzed with it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "fake/fake_platform.h"
#include "fuzz_support.h"
#include "graphics/bitmap_font.h"
#include "graphics/text_renderer.h"
#include "platform/graph.h"
#include "platform/shared/indexed_screen.h"

namespace {

constexpr std::size_t HeaderBytes = 2 + 256;  // width byte, height, advances

// The stops the loader may make: the system's codes for a failed call, a
// short read, a file not open, the heap exhausted.
const std::set<int> FontErrorNumbers{2, 3, 4, 5, 100, 103, 203};

uint8_t ByteAt(const std::string& bytes, std::size_t offset) { return static_cast<uint8_t>(bytes[offset]); }

void CheckLoadedByTheLayout(const std::string& bytes) {
  const uint8_t cellWidth = static_cast<uint8_t>(ByteAt(bytes, 0) - 160);
  const std::size_t bytesPerRow = cellWidth / 8 + (cellWidth % 8 ? 1 : 0);
  const std::size_t glyphBytes = ByteAt(bytes, 1) * bytesPerRow;
  FUZZ_CHECK(bitmapFont.cellWidth == cellWidth);
  FUZZ_CHECK(bitmapFont.height == ByteAt(bytes, 1));
  FUZZ_CHECK(bitmapFont.bytesPerRow == bytesPerRow);
  FUZZ_CHECK(FontColour == 15 && FontSpacing == 0);
  for (int code = FirstFontCode; code <= LastFontCode; ++code) {
    const std::size_t index = static_cast<std::size_t>(code - FirstFontCode);
    FUZZ_CHECK(bitmapFont.advance[index] == ByteAt(bytes, 2 + static_cast<std::size_t>(code)));
    FUZZ_CHECK(bitmapFont.glyphs[index].size() == glyphBytes);
    // A bitmap the file holds in full is kept as it stands in the file.
    const std::size_t start = HeaderBytes + static_cast<std::size_t>(code) * glyphBytes;
    if (start + glyphBytes <= bytes.size())
      FUZZ_CHECK(std::string(bitmapFont.glyphs[index].begin(), bitmapFont.glyphs[index].end()) ==
                 bytes.substr(start, glyphBytes));
  }
}

// Only the loaded font's ink is drawn, in the colour asked for, on a screen
// that was all colour 0.
void DrawWithTheFont(const std::string& bytes) {
  InitGraph(VGA, VGAHi, "");
  const std::size_t n = bytes.size();
  const auto x = static_cast<int16_t>(ByteAt(bytes, n - 4) | ByteAt(bytes, n - 3) << 8);
  const auto y = static_cast<int16_t>(ByteAt(bytes, n - 2) | ByteAt(bytes, n - 1) << 8);
  // Any codes (those the font does not serve too), and a text longer than 132.
  const std::string anyCodes = bytes.substr(0, std::min<std::size_t>(n, 200));
  FontColour = 14;
  DrawText(x, y, anyCodes);
  DrawText(270, 230, "20 x 20 = 400");
  DrawText(static_cast<int16_t>(ScreenWidth - 3), static_cast<int16_t>(ScreenHeight - 3), "400 / 20 = 20");
  MeasureText(anyCodes);
  FUZZ_CHECK(MeasureText("") == 0);
  for (const uint8_t pixel : TheScreen().pixels) FUZZ_CHECK(pixel == 0 || pixel == 14);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ResetFakeAndProgramState();
  const std::string path = WriteScratchFile("TALVEK.FNT", bytes);
  const int firstFree = LowestFreeDescriptor();
  if (const std::optional<int> stop = ExitCodeOf([&] { LoadFont(path); })) {
    CloseDescriptorsFrom(firstFree);
    FUZZ_CHECK(FontErrorNumbers.count(*stop) == 1);
    char report[64];
    std::snprintf(report, sizeof report, "Runtime error %03d at ", *stop);
    FUZZ_CHECK(Fake().transcript.rfind(report, 0) == 0);
    // Only a file that ends before the glyph bitmaps is refused.
    FUZZ_CHECK(size < HeaderBytes && *stop == 100);
    return 0;
  }
  FUZZ_CHECK(LowestFreeDescriptor() == firstFree);  // the file was closed
  FUZZ_CHECK(size >= HeaderBytes);
  FUZZ_CHECK(Fake().transcript.empty());
  CheckLoadedByTheLayout(bytes);
  DrawWithTheFont(bytes);
  return 0;
}
