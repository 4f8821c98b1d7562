#pragma once
// How a key pressed in the drill window becomes the PC's key codes. Kept free
// of SDL so the tests can check the table: the key's position (SDL scancode,
// the USB usage number) and its symbol in the current layout (SDL keycode,
// the unshifted character for printable keys) come in as plain numbers;
// window.cpp checks at compile time that these numbers are SDL's.
#include <cstdint>

namespace key_mapping {

// Key positions (SDL scancodes).
inline constexpr int ScancodeF1 = 58;  // F1 to F12 are 58 to 69
inline constexpr int ScancodeF12 = 69;
inline constexpr int ScancodeInsert = 73;
inline constexpr int ScancodeHome = 74;
inline constexpr int ScancodePageUp = 75;
inline constexpr int ScancodeDelete = 76;
inline constexpr int ScancodeEnd = 77;
inline constexpr int ScancodePageDown = 78;
inline constexpr int ScancodeRight = 79;
inline constexpr int ScancodeLeft = 80;
inline constexpr int ScancodeDown = 81;
inline constexpr int ScancodeUp = 82;
inline constexpr int ScancodeKeypadDivide = 84;
inline constexpr int ScancodeKeypadMultiply = 85;
inline constexpr int ScancodeKeypadMinus = 86;
inline constexpr int ScancodeKeypadPlus = 87;
inline constexpr int ScancodeKeypadEnter = 88;
inline constexpr int ScancodeKeypad1 = 89;  // keypad 1 to 9 are 89 to 97
inline constexpr int ScancodeKeypad9 = 97;
inline constexpr int ScancodeKeypad0 = 98;
inline constexpr int ScancodeKeypadPeriod = 99;

// Key symbols (SDL keycodes) that are not printable characters.
inline constexpr int KeycodeBackspace = 8;
inline constexpr int KeycodeTab = 9;
inline constexpr int KeycodeReturn = 13;
inline constexpr int KeycodeEscape = 27;

struct KeyStroke {
  int scancode = 0;
  int keycode = 0;
  bool shift = false;
  bool capsLock = false;
  bool control = false;
};

// What one key gives: nothing, one code, or 0 and an extended scan code.
struct PcKeyCodes {
  int count = 0;
  uint8_t codes[2] = {};
  constexpr bool operator==(const PcKeyCodes&) const = default;
};

constexpr PcKeyCodes NoCode() { return {}; }
constexpr PcKeyCodes OneCode(int code) { return {1, {static_cast<uint8_t>(code), 0}}; }
constexpr PcKeyCodes ExtendedCode(int scanCode) { return {2, {0, static_cast<uint8_t>(scanCode)}}; }

// The PC's scan code of an extended key at that position, or 0.
constexpr int ExtendedScanCode(int scancode) {
  switch (scancode) {
    case ScancodeLeft:
      return 75;
    case ScancodeRight:
      return 77;
    case ScancodeUp:
      return 72;
    case ScancodeDown:
      return 80;
    case ScancodeHome:
      return 71;
    case ScancodeEnd:
      return 79;
    case ScancodePageUp:
      return 73;
    case ScancodePageDown:
      return 81;
    case ScancodeInsert:
      return 82;
    case ScancodeDelete:
      return 83;
    case ScancodeF12:
      return 134;
    case ScancodeF12 - 1:
      return 133;  // F11
    default:
      break;
  }
  if (scancode >= ScancodeF1 && scancode <= ScancodeF1 + 9) return 59 + (scancode - ScancodeF1);  // F1 to F10
  return 0;
}

// The character of a keypad key, whatever Num Lock says, or 0.
constexpr int KeypadCharacter(int scancode) {
  if (scancode >= ScancodeKeypad1 && scancode <= ScancodeKeypad9) return '1' + (scancode - ScancodeKeypad1);
  switch (scancode) {
    case ScancodeKeypad0:
      return '0';
    case ScancodeKeypadPeriod:
      return '.';
    case ScancodeKeypadDivide:
      return '/';
    case ScancodeKeypadMultiply:
      return '*';
    case ScancodeKeypadMinus:
      return '-';
    case ScancodeKeypadPlus:
      return '+';
    case ScancodeKeypadEnter:
      return 13;
    default:
      return 0;
  }
}

// A printable character with Shift held, as on a US keyboard.
constexpr int ShiftedCharacter(int character) {
  constexpr const char* plain = "1234567890-=[]\\;',./`";
  constexpr const char* shifted = "!@#$%^&*()_+{}|:\"<>?~";
  for (int i = 0; plain[i] != '\0'; ++i)
    if (plain[i] == character) return shifted[i];
  return character;
}

constexpr PcKeyCodes PcCodesOf(const KeyStroke& key) {
  if (const int scanCode = ExtendedScanCode(key.scancode)) return ExtendedCode(scanCode);
  if (const int character = KeypadCharacter(key.scancode)) return OneCode(character);
  switch (key.keycode) {
    case KeycodeBackspace:
    case KeycodeTab:
    case KeycodeReturn:
    case KeycodeEscape:
      return OneCode(key.keycode);
    default:
      break;
  }
  if (key.keycode >= 'a' && key.keycode <= 'z') {
    if (key.control) return OneCode(key.keycode - 'a' + 1);  // Ctrl+A is 1
    return OneCode(key.shift != key.capsLock ? key.keycode - 'a' + 'A' : key.keycode);
  }
  if (key.keycode >= ' ' && key.keycode <= '~') return OneCode(key.shift ? ShiftedCharacter(key.keycode) : key.keycode);
  return NoCode();  // modifiers, and keys with no PC code
}

}  // namespace key_mapping
