#pragma once
// How a key message of a Windows window becomes a key press of key_mapping.h,
// so that the drill window on Windows gives the PC's codes exactly as the
// window elsewhere does. Windows names each key by its virtual key (the
// layout's letter for the letter keys, 1 to 0 for the number row whatever
// the layout types there) and tells whether it is one of the extended keys
// (the arrows and the block above them, as against the keypad's keys with
// Num Lock off, which share their virtual keys). The characters the layout
// types come after the key press as WM_CHAR, which key_mapping.h pairs with
// it as it pairs SDL's text with SDL's key press.
//
// Kept free of Windows' headers so the tests can check it anywhere; the
// window hands in what the messages and the key state say.
#include <cstdint>
#include <string>

#include "platform/shared/key_mapping.h"

namespace virtual_keys {

// Windows' virtual keys.
inline constexpr int VkBack = 0x08, VkTab = 0x09, VkClear = 0x0C, VkReturn = 0x0D;
inline constexpr int VkEscape = 0x1B, VkSpace = 0x20;
inline constexpr int VkPrior = 0x21, VkNext = 0x22, VkEnd = 0x23, VkHome = 0x24;
inline constexpr int VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28;
inline constexpr int VkInsert = 0x2D, VkDelete = 0x2E;
inline constexpr int Vk0 = 0x30, Vk9 = 0x39, VkA = 0x41, VkZ = 0x5A;
inline constexpr int VkNumpad0 = 0x60, VkNumpad9 = 0x69;
inline constexpr int VkMultiply = 0x6A, VkAdd = 0x6B, VkSubtract = 0x6D, VkDecimal = 0x6E, VkDivide = 0x6F;
inline constexpr int VkF1 = 0x70, VkF10 = 0x79, VkF11 = 0x7A, VkF12 = 0x7B;

// One key message: its virtual key, the PC scan code and extended flag of
// its lParam, the character the key types unshifted in the active layout
// (0 for a key that types none), and the modifiers held. alt is the left
// Alt key: the right one is AltGr, which Windows also reports as Ctrl held,
// so control is Ctrl held by the user.
struct KeyMessage {
  int virtualKey = 0;
  int scanCode = 0;
  bool extended = false;
  char32_t unshifted = 0;
  bool shift = false;
  bool control = false;
  bool alt = false;
};

namespace detail {

using namespace key_mapping;

constexpr int KeypadPosition(int virtualKey) {
  if (virtualKey >= VkNumpad0 + 1 && virtualKey <= VkNumpad9) return ScancodeKeypad1 + (virtualKey - VkNumpad0 - 1);
  switch (virtualKey) {
    case VkNumpad0:
      return ScancodeKeypad0;
    case VkDecimal:
      return ScancodeKeypadPeriod;
    case VkDivide:
      return ScancodeKeypadDivide;
    case VkMultiply:
      return ScancodeKeypadMultiply;
    case VkSubtract:
      return ScancodeKeypadMinus;
    case VkAdd:
      return ScancodeKeypadPlus;
    default:
      return 0;
  }
}

// The keys that the arrows' block and the keypad with Num Lock off share:
// the position of the extended one, and of the keypad's.
struct SharedKey {
  int virtualKey, extendedPosition, keypadPosition;
};
inline constexpr SharedKey SharedKeys[] = {
    {VkInsert, ScancodeInsert, ScancodeKeypad0},      {VkEnd, ScancodeEnd, ScancodeKeypad1},
    {VkDown, ScancodeDown, ScancodeKeypad1 + 1},      {VkNext, ScancodePageDown, ScancodeKeypad1 + 2},
    {VkLeft, ScancodeLeft, ScancodeKeypad1 + 3},      {VkClear, 0, ScancodeKeypad1 + 4},
    {VkRight, ScancodeRight, ScancodeKeypad1 + 5},    {VkHome, ScancodeHome, ScancodeKeypad1 + 6},
    {VkUp, ScancodeUp, ScancodeKeypad1 + 7},          {VkPrior, ScancodePageUp, ScancodeKeypad1 + 8},
    {VkDelete, ScancodeDelete, ScancodeKeypadPeriod},
};

// The position of a key of the main block from its PC scan code: the one
// MainBlockScanCode gives that code; `otherwise` for none.
constexpr int MainBlockPosition(int scanCode, int otherwise) {
  for (int position = ScancodeA; position <= ScancodeSlash; ++position)
    if (MainBlockScanCode(position) == scanCode) return position;
  return otherwise;
}

}  // namespace detail

// The key press of key_mapping.h that a key message stands for.
constexpr key_mapping::KeyStroke StrokeOf(const KeyMessage& message) {
  using namespace key_mapping;
  const int vk = message.virtualKey;
  KeyStroke stroke{0, 0, message.shift, message.control, message.alt};
  const auto named = [&](int position) {
    stroke.scancode = position;
    stroke.keycode = KeycodeOfScancodeBit | position;
    return stroke;
  };
  const auto typing = [&](int position, int keycode) {
    stroke.scancode = position;
    stroke.keycode = keycode;
    return stroke;
  };
  for (const detail::SharedKey& shared : detail::SharedKeys)
    if (vk == shared.virtualKey) return named(message.extended ? shared.extendedPosition : shared.keypadPosition);
  if (const int keypad = detail::KeypadPosition(vk)) return named(keypad);
  if (vk >= VkF1 && vk <= VkF12) return named(ScancodeF1 + (vk - VkF1));
  switch (vk) {
    case VkReturn:
      return message.extended ? named(ScancodeKeypadEnter) : typing(ScancodeReturn, KeycodeReturn);
    case VkEscape:
      return typing(ScancodeReturn + 1, KeycodeEscape);
    case VkBack:
      return typing(ScancodeReturn + 2, KeycodeBackspace);
    case VkTab:
      return typing(ScancodeReturn + 3, KeycodeTab);
    case VkSpace:
      return typing(ScancodeReturn + 4, ' ');
    default:
      break;
  }
  // A letter or digit is named by the layout; its position, which Alt and
  // the key give, is where the key lies, as the scan code tells.
  const int scan = message.scanCode;
  if (vk >= VkA && vk <= VkZ) return typing(detail::MainBlockPosition(scan, ScancodeA + (vk - VkA)), 'a' + (vk - VkA));
  if (vk == Vk0) return typing(detail::MainBlockPosition(scan, Scancode0), '0');
  if (vk > Vk0 && vk <= Vk9)
    return typing(detail::MainBlockPosition(scan, Scancode1 + (vk - Vk0 - 1)), '0' + (vk - Vk0));
  // A sign or a letter of the layout beyond ASCII; a modifier or any other key
  // types nothing and gives no code.
  if (message.unshifted >= U' ' && message.unshifted != 127) {
    const char32_t c = message.unshifted;
    const auto lower = static_cast<int>(c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
    return typing(detail::MainBlockPosition(scan, 0), lower);
  }
  return named(0);
}

// The text of one WM_CHAR as UTF-8, for key_mapping::TextTyped. A half of a
// surrogate pair stands for a character beyond ASCII, which gives no code in
// any case, and is passed on as such.
inline std::string TextOfCharacter(uint16_t unit) {
  std::string text;
  if (unit < 0x80) {
    text.push_back(static_cast<char>(unit));
  } else if (unit < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (unit >> 6)));
    text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xE0 | (unit >> 12)));
    text.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  }
  return text;
}

}  // namespace virtual_keys
