#pragma once
// Turns a key event of the Windows console into the PC's key codes: Enter 13,
// Backspace 8, Escape 27, a character as its UTF-8 bytes (as a terminal sends
// it), and for the arrows, the editing keys, the function keys and Alt with a
// letter, digit or sign a 0 followed by the PC's scan code. Plain C++ with the
// few virtual-key values it looks at, so that it is tested anywhere.
#include <cstdint>

#include "platform/shared/key_sequences.h"

// The fields of a console key event that decide its codes.
struct ConsoleKey {
  bool keyDown;
  uint16_t virtualKey;
  char16_t character;    // the UTF-16 unit the key types, 0 for none
  uint32_t controlKeys;  // the console's modifier flags
};

struct PcKeyCodes {
  uint8_t codes[4];
  uint8_t count;
};

namespace console_keys_detail {

// The console's modifier flags and the virtual keys the translation knows.
inline constexpr uint32_t RightAltPressed = 0x0001, LeftAltPressed = 0x0002;
inline constexpr uint32_t RightCtrlPressed = 0x0004, LeftCtrlPressed = 0x0008;
inline constexpr uint16_t VkMenu = 0x12, VkEscape = 0x1B;
inline constexpr uint16_t VkPageUp = 0x21, VkPageDown = 0x22, VkEnd = 0x23, VkHome = 0x24;
inline constexpr uint16_t VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28;
inline constexpr uint16_t VkInsert = 0x2D, VkDelete = 0x2E, VkF1 = 0x70, VkF10 = 0x79, VkF11 = 0x7A, VkF12 = 0x7B;

// The PC's scan code of a key that gives 0 first, 0 for any other key.
constexpr uint8_t ExtendedScanCode(uint16_t virtualKey) {
  switch (virtualKey) {
    case VkUp:
      return ScanUp;
    case VkDown:
      return ScanDown;
    case VkLeft:
      return ScanLeft;
    case VkRight:
      return ScanRight;
    case VkHome:
      return ScanHome;
    case VkEnd:
      return ScanEnd;
    case VkPageUp:
      return ScanPageUp;
    case VkPageDown:
      return ScanPageDown;
    case VkInsert:
      return ScanInsert;
    case VkDelete:
      return ScanDelete;
    case VkF11:
      return ScanF11;
    case VkF12:
      return ScanF12;
    default:
      return virtualKey >= VkF1 && virtualKey <= VkF10 ? static_cast<uint8_t>(ScanF1 + (virtualKey - VkF1)) : 0;
  }
}

// Alt with a key: the letters and digits by their virtual key (the layout's
// letter, whatever Shift does to it), the signs by the character they type.
constexpr uint8_t AltScanCode(uint16_t virtualKey, char16_t character) {
  if (virtualKey >= 'A' && virtualKey <= 'Z')
    return key_sequences_detail::AltScanCode(static_cast<char>(virtualKey - 'A' + 'a'));
  if (virtualKey >= '0' && virtualKey <= '9') return key_sequences_detail::AltScanCode(static_cast<char>(virtualKey));
  if (character > 32 && character < 127) return key_sequences_detail::AltScanCode(static_cast<char>(character));
  return 0;
}

constexpr PcKeyCodes NoCodes() { return {{0, 0, 0, 0}, 0}; }
constexpr PcKeyCodes OneCode(uint8_t code) { return {{code, 0, 0, 0}, 1}; }
constexpr PcKeyCodes ExtendedCodes(uint8_t scan) { return {{0, scan, 0, 0}, 2}; }

// A character as the bytes of UTF-8; '?' for a lone half of a surrogate pair.
constexpr PcKeyCodes Utf8Codes(char32_t code) {
  if (code < 0x80) return OneCode(static_cast<uint8_t>(code));
  if (code < 0x800)
    return {{static_cast<uint8_t>(0xC0 | (code >> 6)), static_cast<uint8_t>(0x80 | (code & 0x3F)), 0, 0}, 2};
  if (code >= 0xD800 && code <= 0xDFFF) return OneCode('?');
  if (code < 0x10000)
    return {{static_cast<uint8_t>(0xE0 | (code >> 12)), static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F)),
             static_cast<uint8_t>(0x80 | (code & 0x3F)), 0},
            3};
  return {{static_cast<uint8_t>(0xF0 | (code >> 18)), static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F)),
           static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F)), static_cast<uint8_t>(0x80 | (code & 0x3F))},
          4};
}

// The character typed, as the codes a terminal would send for it.
constexpr PcKeyCodes CharacterCodes(char16_t character, char16_t& highSurrogate) {
  if (character >= 0xD800 && character <= 0xDBFF) {  // the first half of a pair: the second comes next
    highSurrogate = character;
    return NoCodes();
  }
  if (character >= 0xDC00 && character <= 0xDFFF) {
    const char16_t high = highSurrogate;
    highSurrogate = 0;
    if (high == 0) return OneCode('?');
    return Utf8Codes(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (character - 0xDC00));
  }
  highSurrogate = 0;
  if (character == '\n') return OneCode(13);  // Ctrl+Enter, as a terminal's LF
  if (character == 127) return OneCode(8);    // Ctrl+Backspace
  return Utf8Codes(character);
}

}  // namespace console_keys_detail

// The codes of one press of the key (a key held down repeats the press);
// none for a key that types nothing (Shift, Ctrl, Caps Lock) or a key's
// release. Alt held with digits of the keypad types the character when Alt
// is let go. highSurrogate carries the first half of a character beyond
// U+FFFF from one event to the next; it starts at 0.
constexpr PcKeyCodes TranslateConsoleKey(const ConsoleKey& key, char16_t& highSurrogate) {
  using namespace console_keys_detail;
  if (!key.keyDown) {
    if (key.virtualKey == VkMenu && key.character != 0) return CharacterCodes(key.character, highSurrogate);
    return NoCodes();
  }
  if (const uint8_t scan = ExtendedScanCode(key.virtualKey); scan != 0) return ExtendedCodes(scan);
  if (key.virtualKey == VkEscape) return OneCode(27);
  const bool alt = (key.controlKeys & (LeftAltPressed | RightAltPressed)) != 0;
  const bool ctrl = (key.controlKeys & (LeftCtrlPressed | RightCtrlPressed)) != 0;
  // Ctrl with Alt is AltGr, which types the layout's third character on a key.
  if (alt && !ctrl) {
    const uint8_t scan = AltScanCode(key.virtualKey, key.character);
    return scan != 0 ? ExtendedCodes(scan) : NoCodes();
  }
  if (key.character == 0) return NoCodes();
  return CharacterCodes(key.character, highSurrogate);
}
