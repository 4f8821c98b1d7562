// The text console on Windows: text goes to standard output, the PC's 16
// text colours are the console's own attributes, and a line is read with the
// console's own echo and editing. On a console the text is written as UTF-16,
// so it shows as it is whatever the console's code page; to a pipe or a file
// it goes as UTF-8 bytes with no colours, as on Linux. Either way no byte of
// a file or a name can drive the console: a control byte and each byte of a
// malformed sequence show as '?'. Output waits in the console's buffer until
// the program waits, ends, opens its window or ends a held step, so a
// viewer's page reaches the console in one write; a colour or a clearing
// writes out what came before it.
#include "platform/console.h"

#include <windows.h>

#include <string>

#include "platform/printable_ascii.h"
#include "platform/shared/line_input.h"
#include "platform/shared/output_buffer.h"
#include "platform/shared/terminal_text.h"
#include "platform/win32/console_state.h"

namespace {

output_buffer::OutputBuffer buffered;
constexpr DWORD ConsoleWriteUnits = 1 << 14;

HANDLE Output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

void WriteBytes(std::string_view bytes) {
  const HANDLE output = Output();
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD asked = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
    if (!WriteFile(output, bytes.data(), asked, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

// The console takes UTF-16; the text is well-formed UTF-8 by now.
void WriteToConsole(std::string_view bytes) {
  static wchar_t wide[1 << 16];
  const HANDLE output = Output();
  while (!bytes.empty()) {
    // A piece that ends at a character's first byte, so no character is cut.
    std::size_t piece = bytes.size() < sizeof wide / sizeof wide[0] ? bytes.size() : sizeof wide / sizeof wide[0];
    while (piece > 0 && piece < bytes.size() && (static_cast<unsigned char>(bytes[piece]) & 0xC0) == 0x80) --piece;
    if (piece == 0) piece = bytes.size() < sizeof wide / sizeof wide[0] ? bytes.size() : sizeof wide / sizeof wide[0];
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(piece), wide,
                                          static_cast<int>(sizeof wide / sizeof wide[0]));
    bytes.remove_prefix(piece);
    const wchar_t* next = wide;
    DWORD left = units > 0 ? static_cast<DWORD>(units) : 0;
    while (left > 0) {
      // Older consoles refuse a write of much more than 16 K units at once.
      const DWORD asked = left < ConsoleWriteUnits ? left : ConsoleWriteUnits;
      DWORD written = 0;
      if (!WriteConsoleW(output, next, asked, &written, nullptr) || written == 0) return;
      next += written;
      left -= written;
    }
  }
}

void WriteOut(std::string_view bytes) {
  if (OutputIsConsole())
    WriteToConsole(bytes);
  else
    WriteBytes(bytes);
}

void AppendToConsole(std::string_view bytes) { output_buffer::Append(buffered, bytes, WriteOut); }

}  // namespace

void ClearScreen() {
  if (!OutputIsConsole()) return;
  FlushConsole();
  const HANDLE output = Output();
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!GetConsoleScreenBufferInfo(output, &screen)) return;
  const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  const COORD origin = {0, 0};
  DWORD done = 0;
  FillConsoleOutputCharacterW(output, L' ', cells, origin, &done);
  FillConsoleOutputAttribute(output, screen.wAttributes, cells, origin, &done);
  SetConsoleCursorPosition(output, origin);
}

void TextColor(int colour) {
  if (!OutputIsConsole()) return;
  FlushConsole();  // what came before keeps its colour
  const auto background = static_cast<WORD>(StartingAttributes() & 0xF0);
  SetConsoleTextAttribute(Output(), static_cast<WORD>(background | (colour & 15)));
  NoteColoursChanged();
}

void Write(std::string_view text) {
  if (text.empty()) return;
  // Nothing in printable ASCII needs a stand-in.
  if (AllPrintableAscii(text)) {
    AppendToConsole(text);
    return;
  }
  AppendToConsole(ShownOnTerminal(text, TerminalCharset::Utf8));
}

void WriteLine(std::string_view text) {
  Write(text);
  AppendToConsole("\r\n");
}

std::string ReadLine() {
  const InputModeScope lines(InputMode::Lines);
  return line_input::NextLine(PendingInput(), InputHasEnded, [] {
    // Bytes there already are taken before the output goes out.
    if (!InputIsConsole() && FetchBytes(0)) return;
    FlushConsole();
    if (InputIsConsole())
      FetchConsoleLine();
    else
      FetchBytes(-1);
  });
}

void FlushConsole() { output_buffer::Flush(buffered, WriteOut); }
