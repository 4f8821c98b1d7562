// Single keys from the console, as the PC's key codes. On a console they are
// its key events, taken one at a time, so that what was typed for a later
// line stays for the line input; from a pipe or a file they are its bytes,
// decoded as a terminal's. A key that gives several codes (an extended key,
// a character beyond ASCII) gives the first now and the others at the next
// reads.
#include "platform/win32/console_keyboard.h"

#include <windows.h>

#include <cstdint>
#include <deque>

#include "platform/console.h"
#include "platform/exit.h"
#include "platform/shared/key_sequences.h"
#include "platform/win32/console_keys.h"
#include "platform/win32/console_state.h"

namespace {

// How long the rest of an escape sequence from a pipe may take to arrive
// before a lone ESC counts as the Escape key.
constexpr int SequenceGap_ms = 50;

std::deque<uint8_t> codesWaiting;
char16_t highSurrogate = 0;

HANDLE Input() { return GetStdHandle(STD_INPUT_HANDLE); }

PcKeyCodes CodesOf(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT) return {{0, 0, 0, 0}, 0};
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  return TranslateConsoleKey({key.bKeyDown != 0, key.wVirtualKeyCode, static_cast<char16_t>(key.uChar.UnicodeChar),
                              static_cast<uint32_t>(key.dwControlKeyState)},
                             highSurrogate);
}

// Takes the console's events up to the first that gives codes, and that one's
// codes (as often as the key repeated) into codesWaiting. False when no such
// event waits; the events of no key are gone then.
bool TakeConsoleKey() {
  const HANDLE input = Input();
  for (;;) {
    DWORD waiting = 0;
    INPUT_RECORD record;
    if (!GetNumberOfConsoleInputEvents(input, &waiting)) {
      NoteInputEnded();
      return false;
    }
    if (waiting == 0) return false;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) {
      NoteInputEnded();
      return false;
    }
    const PcKeyCodes codes = CodesOf(record);
    if (codes.count == 0) continue;
    const WORD presses = record.Event.KeyEvent.wRepeatCount > 0 ? record.Event.KeyEvent.wRepeatCount : 1;
    for (WORD press = 0; press < presses; ++press)
      codesWaiting.insert(codesWaiting.end(), codes.codes, codes.codes + codes.count);
    return true;
  }
}

// Looks at the console's events without taking a key: the events of no key
// before the first key are taken away.
bool ConsoleKeyWaits() {
  const HANDLE input = Input();
  for (;;) {
    DWORD got = 0;
    INPUT_RECORD record;
    if (!PeekConsoleInputW(input, &record, 1, &got)) {
      NoteInputEnded();
      return false;
    }
    if (got == 0) return false;
    // A key whose codes would be none is taken away; the high half of a
    // surrogate pair is taken too, as it belongs to the key after it.
    const char16_t unchanged = highSurrogate;
    if (CodesOf(record).count > 0) {
      highSurrogate = unchanged;
      return true;
    }
    ReadConsoleInputW(input, &record, 1, &got);
    CodesOf(record);
  }
}

void StopIfInputEnded() {
  if (InputHasEnded() && PendingInput().empty() && codesWaiting.empty()) StopAtEndOfInput();
}

// A key from the bytes of a pipe or a file (at least one waits).
void TakeKeyFromBytes() {
  std::string& input = PendingInput();
  DecodedKey key = DecodeKey(input, !InputHasEnded());
  while (key.kind == DecodedKey::NeedMore) {
    const bool more = FetchBytes(SequenceGap_ms);
    key = DecodeKey(input, more && !InputHasEnded());
  }
  input.erase(0, key.consumed);
  if (key.kind == DecodedKey::Plain) codesWaiting.push_back(key.code);
  if (key.kind == DecodedKey::Extended) codesWaiting.insert(codesWaiting.end(), {uint8_t{0}, key.code});
}

bool KeyWaits() {
  if (!codesWaiting.empty()) return true;
  if (InputIsConsole()) return ConsoleKeyWaits();
  if (PendingInput().empty()) FetchBytes(0);
  return !PendingInput().empty();
}

}  // namespace

bool ConsoleKeyPressed() { return ConsoleWaitForKey(0); }

bool ConsoleWaitForKey(int timeout_ms) {
  if (KeyWaits()) return true;
  StopIfInputEnded();
  FlushConsole();
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms > 0 ? timeout_ms : 0);
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= end) break;
    const auto left = static_cast<int>(end - now);
    if (InputIsConsole()) {
      const InputModeScope keys(InputMode::SingleKeys);
      WaitForSingleObject(Input(), static_cast<DWORD>(left));
    } else {
      FetchBytes(left);
    }
    if (KeyWaits()) return true;
    StopIfInputEnded();
  }
  StopIfInputEnded();
  return false;
}

uint8_t ConsoleReadKey() {
  while (codesWaiting.empty()) {
    if (InputIsConsole()) {
      if (TakeConsoleKey()) break;
      StopIfInputEnded();
      FlushConsole();
      const InputModeScope keys(InputMode::SingleKeys);
      WaitForSingleObject(Input(), INFINITE);
      continue;
    }
    if (PendingInput().empty() && !FetchBytes(0)) {
      StopIfInputEnded();
      FlushConsole();
      FetchBytes(-1);
      continue;
    }
    TakeKeyFromBytes();
  }
  const uint8_t code = codesWaiting.front();
  codesWaiting.pop_front();
  return code;
}

void StartIgnoringConsoleKeys() {
  FlushConsole();  // what the console wrote shows before the window takes over
}

void StopIgnoringConsoleKeys() { DiscardTypedKeys(); }
