#pragma once
// How the keys pressed in the drill window become the PC's key codes, as a
// PC's keyboard driver gave them for its country's layout. Kept free of any
// system's headers so the tests can check the tables. The numbers are SDL's
// (sdl/window.cpp checks them at compile time); the window on Windows turns
// its key messages into them (win32/virtual_keys.h).
//
// Two things come from SDL for each key. Its key press: the key's position
// (SDL scancode, the USB usage number), its symbol in the layout (SDL keycode:
// the unshifted character of a printable key, except that SDL always names
// the number row's keys 1 to 0, whatever the layout puts there) and the
// modifiers held. Then, for a key that types a character, the text that the
// active layout types with those modifiers (SDL's text input event): Shift
// and the number-row key give 2 on AZERTY, the key alone gives é.
//
// A key press decides at once what the keys of fixed meaning give, by
// position or symbol: the arrows, the function keys and the other extended
// keys, the keypad, Backspace, Tab, Enter and Escape, and every key held with
// Ctrl or with the left Alt. A printable key pressed without them gives the
// character of its text, when that is one of the PC's printable ASCII
// characters; the layout's letters beyond ASCII give nothing. The right Alt
// key is AltGr, the third level of the layout, as on the PCs of the countries
// whose layouts have one.
#include <cstdint>
#include <string>
#include <string_view>

namespace key_mapping {

// Key positions (SDL scancodes).
inline constexpr int ScancodeA = 4;   // the letters' positions, a to z, are 4 to 29
inline constexpr int Scancode1 = 30;  // the number row, 1 to 9 then 0, is 30 to 39
inline constexpr int Scancode0 = 39;
inline constexpr int ScancodeReturn = 40;
inline constexpr int ScancodeSlash = 56;  // the last key of the main block
inline constexpr int ScancodeF1 = 58;     // F1 to F12 are 58 to 69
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
inline constexpr int KeycodeDelete = 127;
// The bit that marks the keycode of a key with no character (modifiers,
// arrows, function keys): the keycode is then the scancode with this bit.
inline constexpr int KeycodeOfScancodeBit = 1 << 30;

// One key press as SDL reports it. alt is the left Alt key: the right one is
// AltGr, which only chooses the layout's characters.
struct KeyStroke {
  int scancode = 0;
  int keycode = 0;
  bool shift = false;
  bool control = false;
  bool alt = false;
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

// An extended key's scan codes, alone and with Shift, Ctrl and Alt, as the
// PC's enhanced keyboard gave them.
struct ExtendedScanCodes {
  int plain = 0, shift = 0, control = 0, alt = 0;
};

// The extended key at that position, or all zero.
constexpr ExtendedScanCodes ExtendedKey(int scancode) {
  switch (scancode) {
    case ScancodeUp:
      return {72, 72, 141, 152};
    case ScancodeDown:
      return {80, 80, 145, 160};
    case ScancodeLeft:
      return {75, 75, 115, 155};
    case ScancodeRight:
      return {77, 77, 116, 157};
    case ScancodeHome:
      return {71, 71, 119, 151};
    case ScancodeEnd:
      return {79, 79, 117, 159};
    case ScancodePageUp:
      return {73, 73, 132, 153};
    case ScancodePageDown:
      return {81, 81, 118, 161};
    case ScancodeInsert:
      return {82, 82, 146, 162};
    case ScancodeDelete:
      return {83, 83, 147, 163};
    case ScancodeF12 - 1:  // F11
      return {133, 135, 137, 139};
    case ScancodeF12:
      return {134, 136, 138, 140};
    default:
      break;
  }
  if (scancode >= ScancodeF1 && scancode <= ScancodeF1 + 9) {  // F1 to F10
    const int n = scancode - ScancodeF1;
    return {59 + n, 84 + n, 94 + n, 104 + n};
  }
  return {};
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

// The PC's scan code of a key of the main block (letters, number row, Enter
// to Space, the signs), by its position; 0 elsewhere. Alt and such a key gave
// 0 and this code, except on the number row (below).
constexpr int MainBlockScanCode(int scancode) {
  // From ScancodeA (a) to ScancodeSlash (/), in SDL's order.
  constexpr uint8_t codes[] = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a to m
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n to z
      2,  3,  4,  5,  6,  7,  8,  9,  10, 11,              // 1 to 9, 0
      28, 1,  14, 15, 57,                                  // Enter, Escape, Backspace, Tab, Space
      12, 13, 26, 27, 43, 43, 39, 40, 41, 51, 52, 53,      // - = [ ] \ (non-US #) ; ' ` , . /
  };
  if (scancode < ScancodeA || scancode > ScancodeSlash) return 0;
  return codes[scancode - ScancodeA];
}

// Alt and a key of the main block: 0 and the key's scan code; the number row
// and the two keys after it (- and =) give 120 to 131 instead. Alt and Space
// gave the blank itself.
constexpr PcKeyCodes AltCodes(int scancode) {
  const int scanCode = MainBlockScanCode(scancode);
  if (scanCode == 0) return NoCode();
  if (scanCode == 57) return OneCode(' ');
  if (scanCode >= 2 && scanCode <= 13) return ExtendedCode(scanCode + 118);
  return ExtendedCode(scanCode);
}

// What a key press gives by itself, and whether the text that SDL reports
// for it (the layout's character) counts.
struct KeyPress {
  PcKeyCodes codes;
  bool typesText = false;
  constexpr bool operator==(const KeyPress&) const = default;
};

constexpr KeyPress CodesNow(PcKeyCodes codes) { return {codes, false}; }
constexpr KeyPress TypesText() { return {NoCode(), true}; }

constexpr KeyPress PressOf(const KeyStroke& key) {
  if (const ExtendedScanCodes extended = ExtendedKey(key.scancode); extended.plain != 0) {
    if (key.alt) return CodesNow(ExtendedCode(extended.alt));
    if (key.control) return CodesNow(ExtendedCode(extended.control));
    return CodesNow(ExtendedCode(key.shift ? extended.shift : extended.plain));
  }
  if (const int character = KeypadCharacter(key.scancode)) {
    if (character == 13 && key.control) return CodesNow(OneCode(10));  // line feed, not Enter
    // Alt and the keypad's digits made a character code from its number,
    // given once Alt was let go; Ctrl and the keypad, keys of no meaning here.
    if (key.alt || key.control) return CodesNow(NoCode());
    return CodesNow(OneCode(character));
  }
  switch (key.keycode) {
    case KeycodeBackspace:
      if (key.alt) return CodesNow(ExtendedCode(14));
      return CodesNow(OneCode(key.control ? 127 : 8));
    case KeycodeTab:
      if (key.alt) return CodesNow(ExtendedCode(165));
      if (key.control) return CodesNow(ExtendedCode(148));
      return CodesNow(key.shift ? ExtendedCode(15) : OneCode(9));
    case KeycodeReturn:
      if (key.alt) return CodesNow(ExtendedCode(28));
      return CodesNow(OneCode(key.control ? 10 : 13));  // Ctrl+Enter: line feed
    case KeycodeEscape:
      return CodesNow(key.alt ? ExtendedCode(1) : OneCode(27));
    default:
      break;
  }
  // Modifiers and the keys with no PC code.
  if (key.keycode < ' ' || key.keycode == KeycodeDelete || (key.keycode & KeycodeOfScancodeBit) != 0)
    return CodesNow(NoCode());
  if (key.alt) return CodesNow(AltCodes(key.scancode));
  if (key.control) {
    // Ctrl and a letter of the layout: its control code (Ctrl+A 1, Ctrl+H
    // Backspace, Ctrl+M Enter). Ctrl and a digit gave no character.
    if (key.keycode >= 'a' && key.keycode <= 'z') return CodesNow(OneCode(key.keycode - 'a' + 1));
    return CodesNow(NoCode());
  }
  return TypesText();
}

// The PC's code of one character of typed text: the printable ASCII
// characters are themselves; anything else gives nothing.
constexpr int CodeOfCharacter(char32_t character) {
  return character >= U' ' && character <= U'~' ? static_cast<int>(character) : -1;
}

// The characters of UTF-8 text, as the PC's codes (see CodeOfCharacter).
inline std::string CodesOfText(std::string_view utf8) {
  std::string codes;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // A character beyond ASCII takes its lead byte and the continuation bytes
    // after it; it gives nothing, so its value is never needed.
    if (lead < 0x80) {
      if (const int code = CodeOfCharacter(lead); code >= 0) codes.push_back(static_cast<char>(code));
    }
    ++i;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
  }
  return codes;
}

// Pairs each key press with the text SDL reports after it. SDL reports the
// text of a key right after its key press; text with no key press before it
// (an input method's) counts unless Ctrl or the left Alt was held at the
// last key press or release.
enum class TextFrom { NoKey, TypingKey, KeyOfItsOwnCodes };

struct KeyTranslation {
  TextFrom textFrom = TextFrom::NoKey;
  bool control = false, alt = false;  // as at the last key press or release
};

// A key press: the codes it gives now.
constexpr PcKeyCodes KeyDown(KeyTranslation& state, const KeyStroke& key) {
  const KeyPress press = PressOf(key);
  state.control = key.control;
  state.alt = key.alt;
  // A key with no code at all (a modifier) leaves text to the modifiers.
  state.textFrom = press.typesText         ? TextFrom::TypingKey
                   : press.codes.count > 0 ? TextFrom::KeyOfItsOwnCodes
                                           : TextFrom::NoKey;
  return press.codes;
}

// A key let go, with the modifiers still held after it.
constexpr void KeyUp(KeyTranslation& state, bool control, bool alt) {
  state.control = control;
  state.alt = alt;
  state.textFrom = TextFrom::NoKey;
}

// Text that SDL reports: the codes it gives. The text of a key that gave its
// own codes (the keypad's digits) is dropped, and so is text typed while Ctrl
// or the left Alt is held.
inline std::string TextTyped(KeyTranslation& state, std::string_view utf8) {
  const bool counts =
      state.textFrom == TextFrom::TypingKey || (state.textFrom == TextFrom::NoKey && !state.control && !state.alt);
  state.textFrom = TextFrom::NoKey;
  return counts ? CodesOfText(utf8) : std::string();
}

}  // namespace key_mapping
