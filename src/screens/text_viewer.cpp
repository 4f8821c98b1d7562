// The paged viewer of /S and of the documentation: 21 lines a page, Enter
// between pages, then the end of the program.
#include "screens/text_viewer.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/printable_ascii.h"
#include "platform/text_capacity.h"

namespace {

constexpr int LinesPerPage = 21;
// 43 blanks, then the words: 67 characters.
constexpr const char* PagePrompt = "                                           hit enter to continue...";

// The characters a PC screen showed for the control bytes 0 to 31 (0 is an
// empty cell) ...
constexpr std::array<char32_t, 32> ControlGlyphs{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t DeleteGlyph = 0x2302;  // byte 127
// ... and for the bytes 128 to 255 (code page 437).
constexpr std::array<char32_t, 128> UpperGlyphs{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void AppendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Appends the line as VisibleText gives it.
void AppendVisibleText(std::string& text, std::string_view line) {
  std::size_t at = 0;
  while (at < line.size()) {
    // A run of printable ASCII, the common case, is taken whole.
    const std::size_t run = PrintableAsciiRun(line.substr(at));
    text.append(line, at, run);
    at += run;
    if (at == line.size()) break;
    const auto byte = static_cast<uint8_t>(line[at]);
    ++at;
    if (byte < 32)
      AppendUtf8(text, ControlGlyphs[byte]);
    else if (byte == 127)
      AppendUtf8(text, DeleteGlyph);
    else
      AppendUtf8(text, UpperGlyphs[byte - 128]);
  }
}

}  // namespace

std::string VisibleText(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  AppendVisibleText(text, line);
  return text;
}

// The prompt stands right below a full page and is written only when another
// line follows, so the last page stays on the screen.
void ViewTextFile(std::string_view name) {
  ClearScreen();
  TextReader reader;
  if (!OpenTextForReading(reader, name)) {
    WriteLine("talvek: cannot open " + std::string(name));
    ExitProgram(0);
  }
  int linesOnPage = 0;
  std::string shown;  // a line's visible text, its room kept from line to line
  while (!TextAtEnd(reader)) {
    const std::string_view line = NextTextLine(reader, LineCapacity);
    ++linesOnPage;
    if (linesOnPage == LinesPerPage + 1) {
      WriteLine(PagePrompt);
      ReadLine();
      ClearScreen();
      linesOnPage = 1;
    }
    // A line of printable ASCII, nearly every line, is shown as it is.
    if (AllPrintableAscii(line)) {
      WriteLine(line);
    } else {
      shown.clear();
      AppendVisibleText(shown, line);
      WriteLine(shown);
    }
  }
  CloseText(reader);
  WriteLine();
  ExitProgram(0);
}
