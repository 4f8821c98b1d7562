// The text console on a terminal: text goes to standard output, the PC's 16
// text colours become ANSI colour sequences, and a line is read with the
// terminal's own echo and editing. Sequences go only to a terminal that takes
// them, so output sent to a file, a pipe or a dumb terminal holds the text
// alone. The text itself is shown in the locale's character set, and none of
// it can drive the terminal. Output waits in the console's buffer until the
// program waits, ends, opens its window or ends a held step, so a viewer's
// page reaches the terminal in one write.
#include "platform/console.h"

#include <cstdio>
#include <string>

#include "platform/shared/line_input.h"
#include "platform/term/console_output.h"
#include "platform/term/terminal_state.h"

namespace {

// The PC's colour order (blue before red) in ANSI's (red before blue).
constexpr int AnsiColourOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

void ClearScreen() {
  if (OutputTakesSequences()) AppendToConsole("\x1b[H\x1b[2J");
}

void TextColor(int colour) {
  if (!OutputTakesSequences()) return;
  const int pc_colour = colour & 15;
  // The eight dark colours are SGR 30-37, the eight bright ones 90-97.
  const int sgr = (pc_colour < 8 ? 30 : 90) + AnsiColourOfPc[pc_colour & 7];
  char sequence[8];
  const int length = std::snprintf(sequence, sizeof sequence, "\x1b[%dm", sgr);
  AppendToConsole({sequence, static_cast<std::size_t>(length)});
  NoteColoursChanged();
}

void Write(std::string_view text) {
  if (text.empty()) return;
  // Nothing in printable ASCII needs a stand-in, in any character set.
  if (AllPrintableAscii(text)) {
    AppendToConsole(text);
    return;
  }
  AppendToConsole(ShownOnTerminal(text, OutputCharset()));
}

void WriteLine(std::string_view text) {
  Write(text);
  AppendToConsole("\n");  // the terminal's CR LF (see console_output.cpp)
}

std::string ReadLine() {
  const InputModeScope lines(InputMode::Lines);
  return line_input::NextLine(PendingInput(), InputHasEnded, [] { AwaitInput(-1); });
}
