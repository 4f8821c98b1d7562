// Single keys from the terminal, as the PC's key codes. The terminal reads
// single keys only while the program waits for one; an extended key gives 0
// now and its scan code at the next read.
#include <cstdio>

#include "platform/exit.h"
#include "platform/shared/key_sequences.h"
#include "platform/term/terminal.h"
#include "platform/term/terminal_state.h"

namespace {

// How long the rest of an escape sequence may take to arrive before a lone
// ESC counts as the Escape key.
constexpr int SequenceGap_ms = 50;

bool scanCodeWaiting = false;
uint8_t waitingScanCode = 0;

bool KeyWaits() { return scanCodeWaiting || !PendingInput().empty(); }

void StopIfInputEnded() {
  if (InputHasEnded() && PendingInput().empty()) StopAtEndOfInput();
}

// Takes the next key from the pending bytes (at least one), waiting briefly
// for the rest of a sequence. False when the bytes were a sequence of no key.
bool TakeKey(uint8_t& code) {
  std::string& input = PendingInput();
  DecodedKey key = DecodeKey(input, !InputHasEnded());
  while (key.kind == DecodedKey::NeedMore) {
    const bool more = FetchInput(SequenceGap_ms);
    key = DecodeKey(input, more && !InputHasEnded());
  }
  input.erase(0, key.consumed);
  switch (key.kind) {
    case DecodedKey::Plain:
      code = key.code;
      return true;
    case DecodedKey::Extended:
      scanCodeWaiting = true;
      waitingScanCode = key.code;
      code = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TerminalKeyPressed() { return TerminalWaitForKey(0); }

bool TerminalWaitForKey(int timeout_ms) {
  if (KeyWaits()) return true;
  StopIfInputEnded();
  {
    const InputModeScope keys(InputMode::SingleKeys);
    AwaitInput(timeout_ms);
  }
  if (KeyWaits()) return true;
  StopIfInputEnded();
  return false;
}

uint8_t TerminalReadKey() {
  if (scanCodeWaiting) {
    scanCodeWaiting = false;
    return waitingScanCode;
  }
  const InputModeScope keys(InputMode::SingleKeys);
  for (;;) {
    while (PendingInput().empty()) {
      StopIfInputEnded();
      AwaitInput(-1);
    }
    uint8_t code = 0;
    if (TakeKey(code)) return code;
  }
}
