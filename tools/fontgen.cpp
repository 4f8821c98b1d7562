// fontgen: rasterises an outline font with FreeType, in monochrome, into
// TALVEK's bitmap fonts.
//
//   fontgen font OUTLINE.ttf PIXEL_SIZE BLANK_ADVANCE OUT.FNT
//     The drill's proportional font file: width byte (cell width + 160),
//     height, 256 advances, the bitmaps of codes 0 to 126 (0 to 31 empty),
//     rows top first, most significant bit left. Every glyph stands on one
//     baseline row; the blank's advance is given, the others are the hinted
//     advances of the outline font. The hyphen is drawn as the minus sign.
//     Prints the metrics it chose.
//
//   fontgen builtin OUTLINE.ttf PIXEL_SIZE BASELINE_ROW OUT.cpp
//     The graphics device's built-in 8 x 8 font as C++ source: codes 32 to
//     126, each glyph centred in its 8 columns, its baseline under the given
//     row. Ink that does not fit the cell is cut and reported.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int FirstPrintable = 32;
constexpr int LastPrintable = 126;
constexpr int BitmapCodes = 127;  // the file holds the bitmaps of codes 0 to 126
constexpr FT_ULong MinusSign = 0x2212;

// One rendered character: its ink as rows of pixels, placed against the pen.
struct RenderedGlyph {
  int left = 0;  // columns from the pen to the first ink column
  int top = 0;   // rows from the first ink row up to the baseline
  int width = 0, rows = 0;
  int advance = 0;                     // hinted advance in whole pixels
  std::vector<std::vector<bool>> ink;  // [row][column]
};

struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  FreeTypeFace(const std::string& path, int pixelSize) {
    if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType did not start");
    if (FT_New_Face(library, path.c_str(), 0, &face)) throw std::runtime_error("cannot open the outline font " + path);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)))
      throw std::runtime_error("the outline font has no size " + std::to_string(pixelSize));
  }
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  std::string Name() const {
    return std::string(face->family_name ? face->family_name : "?") + " " + (face->style_name ? face->style_name : "");
  }

  // The character of that code, or another character's picture for it.
  RenderedGlyph Render(int code, FT_ULong character) const {
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
      throw std::runtime_error("cannot render code " + std::to_string(code));
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
      throw std::runtime_error("FreeType did not render code " + std::to_string(code) + " in monochrome");
    RenderedGlyph glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.ink.assign(static_cast<size_t>(glyph.rows), std::vector<bool>(static_cast<size_t>(glyph.width)));
    for (int row = 0; row < glyph.rows; ++row) {
      const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
      for (int column = 0; column < glyph.width; ++column)
        glyph.ink[static_cast<size_t>(row)][static_cast<size_t>(column)] = (line[column / 8] >> (7 - column % 8)) & 1;
    }
    return glyph;
  }
};

bool HasInk(const RenderedGlyph& glyph) {
  for (const auto& row : glyph.ink)
    if (std::find(row.begin(), row.end(), true) != row.end()) return true;
  return false;
}

// Packs a glyph into rows of bytesPerRow bytes, most significant bit left,
// its pen at column penColumn and its baseline under row baselineRow.
// Returns the number of ink pixels that fell outside the cell.
int PackGlyph(const RenderedGlyph& glyph, int penColumn, int baselineRow, int height, int bytesPerRow,
              std::vector<uint8_t>& out) {
  out.assign(static_cast<size_t>(height * bytesPerRow), 0);
  int cut = 0;
  for (int row = 0; row < glyph.rows; ++row)
    for (int column = 0; column < glyph.width; ++column) {
      if (!glyph.ink[static_cast<size_t>(row)][static_cast<size_t>(column)]) continue;
      const int y = baselineRow - glyph.top + row;
      const int x = penColumn + glyph.left + column;
      if (y < 0 || y >= height || x < 0 || x >= 8 * bytesPerRow) {
        ++cut;
        continue;
      }
      out[static_cast<size_t>(y * bytesPerRow + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  return cut;
}

int MakeFontFile(const std::string& outlinePath, int pixelSize, int blankAdvance, const std::string& outPath) {
  const FreeTypeFace face(outlinePath, pixelSize);
  std::array<RenderedGlyph, LastPrintable + 1> glyphs{};
  int ascent = 0, descent = 0, cellWidth = 0, shifted = 0;
  for (int code = FirstPrintable; code <= LastPrintable; ++code) {
    RenderedGlyph& glyph = glyphs[static_cast<size_t>(code)];
    // The hyphen stands for minus in the questions: it gets the minus
    // sign's picture, as wide as the plus, so "20 - 8" reads at a glance.
    glyph = face.Render(code, code == '-' ? MinusSign : static_cast<FT_ULong>(code));
    if (code == ' ') glyph.advance = blankAdvance;
    if (!HasInk(glyph)) continue;
    // Ink left of the pen cannot be drawn (the cell starts at the pen): such
    // a glyph moves right to start at the pen.
    if (glyph.left < 0) {
      glyph.left = 0;
      ++shifted;
    }
    ascent = std::max(ascent, glyph.top);
    descent = std::max(descent, glyph.rows - glyph.top);
    cellWidth = std::max(cellWidth, glyph.left + glyph.width);
  }
  const int height = ascent + descent;
  if (height > 255 || cellWidth > 255) throw std::runtime_error("the glyphs are too large for the font file");
  const int bytesPerRow = (cellWidth + 7) / 8;
  const int glyphBytes = height * bytesPerRow;

  std::string file;
  file += static_cast<char>((cellWidth + 160) % 256);
  file += static_cast<char>(height);
  for (int code = 0; code < 256; ++code)
    file += static_cast<char>(
        code >= FirstPrintable && code <= LastPrintable ? glyphs[static_cast<size_t>(code)].advance : 0);
  std::vector<uint8_t> packed;
  for (int code = 0; code < BitmapCodes; ++code) {
    if (code >= FirstPrintable)
      PackGlyph(glyphs[static_cast<size_t>(code)], 0, ascent, height, bytesPerRow, packed);
    else
      packed.assign(static_cast<size_t>(glyphBytes), 0);
    file.append(packed.begin(), packed.end());
  }
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + outPath);

  std::cout << "fontgen: " << face.Name() << " at " << pixelSize << " px: height " << height << " (baseline row "
            << ascent << ", " << descent << " rows below), cell width " << cellWidth << " (" << bytesPerRow
            << " bytes a row), advances: digits " << glyphs['0'].advance << ", blank " << blankAdvance << ", 'x' "
            << glyphs['x'].advance << ", '=' " << glyphs['='].advance << "; " << shifted
            << " glyphs moved right to the pen; " << file.size() << " bytes\n";
  return 0;
}

int MakeBuiltinSource(const std::string& outlinePath, int pixelSize, int baselineRow, const std::string& outPath,
                      const std::string& command) {
  const FreeTypeFace face(outlinePath, pixelSize);
  std::ostringstream source;
  source << "// The graphics device's built-in 8 x 8 font (OutTextXY, the drill clock):\n"
         << "// codes 32 to 126, every other code blank. Eight bytes a character, top\n"
         << "// row first, most significant bit left.\n"
         << "//\n"
         << "// Generated by tools/fontgen from " << face.Name() << " (the fonts-dejavu-core\n"
         << "// package, free licence: /usr/share/doc/fonts-dejavu-core/copyright) at\n"
         << "// " << pixelSize << " px, monochrome, ink above the baseline in rows 0 to " << baselineRow - 1
         << ", each glyph centred in\n"
         << "// its 8 columns; ink wholly below the baseline is raised into the\n"
         << "// bottom row, other ink outside the cell is cut. Do not edit by hand;\n"
         << "// regenerate with\n"
         << "//   cmake --build BUILD --target builtin_font_source\n"
         << "// which runs\n"
         << "//   " << command << "\n"
         << "#include \"platform/shared/builtin_font.h\"\n\n"
         << "#include <array>\n\n"
         << "namespace {\n\n"
         << "constexpr int FirstGlyphCode = 32;\n"
         << "constexpr int LastGlyphCode = 126;\n\n"
         << "constexpr std::array<std::array<uint8_t, 8>, LastGlyphCode - FirstGlyphCode + 1> Glyphs{{\n";
  int totalCut = 0;
  std::vector<uint8_t> packed;
  for (int code = FirstPrintable; code <= LastPrintable; ++code) {
    const RenderedGlyph glyph = face.Render(code, static_cast<FT_ULong>(code));
    // Centre the ink in the cell; the pen column is where the ink's left
    // edge must go less the glyph's own left bearing.
    const int penColumn = (8 - glyph.width) / 2 - glyph.left;
    // Ink wholly below the baseline (the underscore) would fall out of the
    // cell: it is raised to end in the cell's bottom row.
    const int glyphBaseline = glyph.top <= 0 ? 8 - glyph.rows + glyph.top : baselineRow;
    const int cut = HasInk(glyph) ? PackGlyph(glyph, penColumn, glyphBaseline, 8, 1, packed) : 0;
    if (!HasInk(glyph)) packed.assign(8, 0);
    if (cut > 0)
      std::cerr << "fontgen: code " << code << " ('" << static_cast<char>(code) << "'): " << cut
                << " ink pixels outside the 8 x 8 cell\n";
    totalCut += cut;
    source << "    {{";
    for (size_t row = 0; row < 8; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", packed[row]);
      source << hex << (row < 7 ? ", " : "");
    }
    const std::string shown = code == ' '    ? "blank"
                              : code == '\\' ? "backslash"
                                             : std::string(1, static_cast<char>(code));
    source << "}},  // " << code << " " << shown << "\n";
  }
  source << "}};\n\n"
         << "constexpr std::array<uint8_t, 8> Blank{};\n\n"
         << "}  // namespace\n\n"
         << "const uint8_t* BuiltinGlyph8x8(uint8_t code) {\n"
         << "  if (code < FirstGlyphCode || code > LastGlyphCode) return Blank.data();\n"
         << "  return Glyphs[code - FirstGlyphCode].data();\n"
         << "}\n";
  std::ofstream out(outPath, std::ios::trunc);
  out << source.str();
  if (!out.flush()) throw std::runtime_error("cannot write " + outPath);
  std::cout << "fontgen: " << face.Name() << " at " << pixelSize << " px into 8 x 8 cells; " << totalCut
            << " ink pixels cut\n";
  return 0;
}

int Usage() {
  std::cerr << "usage: fontgen font OUTLINE.ttf PIXEL_SIZE BLANK_ADVANCE OUT.FNT\n"
               "       fontgen builtin OUTLINE.ttf PIXEL_SIZE BASELINE_ROW OUT.cpp\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc != 6) return Usage();
    const std::string mode = argv[1];
    const int size = std::stoi(argv[3]);
    const int extra = std::stoi(argv[4]);
    if (mode == "font") return MakeFontFile(argv[2], size, extra, argv[5]);
    if (mode == "builtin") {
      // The output's path on a line of its own, so the comment stays within
      // the line length.
      const std::string command =
          std::string("tools/fontgen builtin ") + argv[2] + " " + argv[3] + " " + argv[4] + "\n//     " + argv[5];
      return MakeBuiltinSource(argv[2], size, extra, argv[5], command);
    }
    return Usage();
  } catch (const std::exception& error) {
    std::cerr << "fontgen: " << error.what() << "\n";
    return 1;
  }
}
