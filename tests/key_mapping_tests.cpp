// The window's keys as the PC's codes.
#include <gtest/gtest.h>

#include "platform/sdl/key_mapping.h"

using namespace key_mapping;

namespace {

struct KeyCase {
  const char* name;
  KeyStroke key;
  PcKeyCodes expected;
};

// Keycodes of printable keys are their unshifted characters, as SDL gives them.
const KeyCase keyCases[] = {
    {"main row digit", {30, '1'}, OneCode('1')},
    {"main row zero", {39, '0'}, OneCode('0')},
    {"keypad digit", {ScancodeKeypad1 + 6, 0x40000000 | 95}, OneCode('7')},
    {"keypad zero with Num Lock off", {ScancodeKeypad0, 0x40000049}, OneCode('0')},
    {"keypad one with Num Lock off", {ScancodeKeypad1, 0x4000004D}, OneCode('1')},
    {"keypad nine", {ScancodeKeypad9, 0x40000061}, OneCode('9')},
    {"keypad period", {ScancodeKeypadPeriod, 0x40000063}, OneCode('.')},
    {"keypad minus", {ScancodeKeypadMinus, 0x40000056}, OneCode('-')},
    {"Enter", {40, KeycodeReturn}, OneCode(13)},
    {"keypad Enter", {ScancodeKeypadEnter, 0x40000058}, OneCode(13)},
    {"Backspace", {42, KeycodeBackspace}, OneCode(8)},
    {"Escape", {41, KeycodeEscape}, OneCode(27)},
    {"Tab", {43, KeycodeTab}, OneCode(9)},
    {"space", {44, ' '}, OneCode(' ')},
    {"letter", {4, 'a'}, OneCode('a')},
    {"letter with Shift", {14, 'k', true}, OneCode('K')},
    {"letter with Caps Lock", {14, 'k', false, true}, OneCode('K')},
    {"letter with Shift and Caps Lock", {14, 'k', true, true}, OneCode('k')},
    {"letter with Ctrl", {6, 'c', false, false, true}, OneCode(3)},
    {"digit with Shift", {30, '1', true}, OneCode('!')},
    {"sign with Shift", {46, '=', true}, OneCode('+')},
    {"minus", {45, '-'}, OneCode('-')},
    {"left arrow", {ScancodeLeft, 0x40000050}, ExtendedCode(75)},
    {"right arrow", {ScancodeRight, 0x4000004F}, ExtendedCode(77)},
    {"up arrow", {ScancodeUp, 0x40000052}, ExtendedCode(72)},
    {"down arrow", {ScancodeDown, 0x40000051}, ExtendedCode(80)},
    {"Home", {ScancodeHome, 0x4000004A}, ExtendedCode(71)},
    {"End", {ScancodeEnd, 0x4000004D}, ExtendedCode(79)},
    {"Page Up", {ScancodePageUp, 0x4000004B}, ExtendedCode(73)},
    {"Page Down", {ScancodePageDown, 0x4000004E}, ExtendedCode(81)},
    {"Insert", {ScancodeInsert, 0x40000049}, ExtendedCode(82)},
    {"Delete, whose keycode is 127", {ScancodeDelete, 127}, ExtendedCode(83)},
    {"F1", {ScancodeF1, 0x4000003A}, ExtendedCode(59)},
    {"F10", {ScancodeF1 + 9, 0x40000043}, ExtendedCode(68)},
    {"F11", {ScancodeF12 - 1, 0x40000044}, ExtendedCode(133)},
    {"F12", {ScancodeF12, 0x40000045}, ExtendedCode(134)},
    {"left Shift alone", {225, 0x400000E1, true}, NoCode()},
    {"a layout's letter beyond ASCII", {47, 0xE4}, NoCode()},
};

TEST(KeyMapping, EachKeyGivesThePcCodes) {
  for (const KeyCase& c : keyCases) {
    const PcKeyCodes got = PcCodesOf(c.key);
    EXPECT_EQ(got.count, c.expected.count) << c.name;
    for (int i = 0; i < c.expected.count && i < got.count; ++i)
      EXPECT_EQ(int{got.codes[i]}, int{c.expected.codes[i]}) << c.name << ", code " << i;
  }
}

TEST(KeyMapping, ExtendedKeysWinOverTheirKeycodes) {
  // Num Lock off turns keypad 4 into a left arrow in the layout; it still
  // types 4, while the arrow key proper is the extended left arrow.
  EXPECT_EQ(PcCodesOf({ScancodeKeypad1 + 3, 0x40000050}), OneCode('4'));
  EXPECT_EQ(PcCodesOf({ScancodeLeft, 0x40000050}), ExtendedCode(75));
}

}  // namespace
