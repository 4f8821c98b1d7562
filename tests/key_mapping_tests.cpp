// The window's keys as the PC's codes: each key press alone, and key presses
// with the text that the layout types for them, as SDL reports both.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/shared/key_mapping.h"

using namespace key_mapping;

namespace {

// Positions of the main block (SDL scancodes).
constexpr int KeyA = ScancodeA, KeyH = ScancodeA + 7, KeyM = ScancodeA + 12, KeyQ = ScancodeA + 16;
// SDL numbers the row's digits 1 to 9 in order and puts 0 last, so 2 and 3 lie one and two past
// Scancode1, while zero needs its own constant.
constexpr int Key2 = Scancode1 + 1, Key3 = Scancode1 + 2;
constexpr int KeyEscape = 41, KeyBackspace = 42, KeyTab = 43, KeySpace = 44, KeyMinus = 45, KeyEquals = 46;
// Modifiers are keys with positions of their own. The sequences below press one first and then the
// key it modifies, as a person does.
constexpr int KeyLeftShift = 225, KeyLeftControl = 224, KeyLeftAlt = 226, KeyRightAlt = 230;

// Keycodes of keys with no character: the scancode with SDL's bit.
constexpr int Named(int scancode) { return KeycodeOfScancodeBit | scancode; }

// A stroke is written as scancode, keycode, then Shift, Ctrl and Alt; flags left out are off. So
// {Key2, '2', true, false, true} is the 2 key with Shift and Alt but without Ctrl.
struct PressCase {
  const char* name;
  KeyStroke key;
  // TypesText() means that the press gives no code itself and the text that follows decides.
  // CodesNow(NoCode()) also gives no code, but there the key is settled and no text is awaited.
  KeyPress expected;
};

// A key press alone: the codes it gives at once, or that its text counts.
const PressCase pressCases[] = {
    {"main row digit: its text", {Scancode1, '1'}, TypesText()},
    {"main row digit with Shift: its text", {Key3, '3', true}, TypesText()},
    {"letter: its text", {KeyA, 'a'}, TypesText()},
    {"letter with Shift: its text", {KeyA, 'a', true}, TypesText()},
    {"space: its text", {KeySpace, ' '}, TypesText()},
    {"sign: its text", {KeyMinus, '-'}, TypesText()},
    {"a layout's letter beyond ASCII: its text", {47, 0xE4}, TypesText()},
    {"keypad digit", {ScancodeKeypad1 + 6, Named(ScancodeKeypad1 + 6)}, CodesNow(OneCode('7'))},
    {"keypad zero with Num Lock off", {ScancodeKeypad0, Named(ScancodeInsert)}, CodesNow(OneCode('0'))},
    {"keypad one with Num Lock off", {ScancodeKeypad1, Named(ScancodeEnd)}, CodesNow(OneCode('1'))},
    {"keypad nine", {ScancodeKeypad9, Named(ScancodeKeypad9)}, CodesNow(OneCode('9'))},
    {"keypad digit with Shift", {ScancodeKeypad1 + 1, Named(ScancodeKeypad1 + 1), true}, CodesNow(OneCode('2'))},
    {"keypad period", {ScancodeKeypadPeriod, Named(ScancodeKeypadPeriod)}, CodesNow(OneCode('.'))},
    {"keypad minus", {ScancodeKeypadMinus, Named(ScancodeKeypadMinus)}, CodesNow(OneCode('-'))},
    {"keypad digit with Ctrl", {ScancodeKeypad1 + 1, Named(ScancodeKeypad1 + 1), false, true}, CodesNow(NoCode())},
    {"keypad digit with Alt",
     {ScancodeKeypad1 + 1, Named(ScancodeKeypad1 + 1), false, false, true},
     CodesNow(NoCode())},
    {"Enter", {ScancodeReturn, KeycodeReturn}, CodesNow(OneCode(13))},
    {"keypad Enter", {ScancodeKeypadEnter, Named(ScancodeKeypadEnter)}, CodesNow(OneCode(13))},
    {"Ctrl+Enter: line feed", {ScancodeReturn, KeycodeReturn, false, true}, CodesNow(OneCode(10))},
    {"Ctrl+keypad Enter: line feed",
     {ScancodeKeypadEnter, Named(ScancodeKeypadEnter), false, true},
     CodesNow(OneCode(10))},
    {"Backspace", {KeyBackspace, KeycodeBackspace}, CodesNow(OneCode(8))},
    {"Backspace with Shift", {KeyBackspace, KeycodeBackspace, true}, CodesNow(OneCode(8))},
    {"Ctrl+Backspace", {KeyBackspace, KeycodeBackspace, false, true}, CodesNow(OneCode(127))},
    {"Alt+Backspace: extended", {KeyBackspace, KeycodeBackspace, false, false, true}, CodesNow(ExtendedCode(14))},
    {"Escape", {KeyEscape, KeycodeEscape}, CodesNow(OneCode(27))},
    {"Alt+Escape", {KeyEscape, KeycodeEscape, false, false, true}, CodesNow(ExtendedCode(1))},
    {"Tab", {KeyTab, KeycodeTab}, CodesNow(OneCode(9))},
    {"Shift+Tab", {KeyTab, KeycodeTab, true}, CodesNow(ExtendedCode(15))},
    {"Ctrl+Tab", {KeyTab, KeycodeTab, false, true}, CodesNow(ExtendedCode(148))},
    {"Ctrl+A", {KeyA, 'a', false, true}, CodesNow(OneCode(1))},
    {"Ctrl+H: Backspace", {KeyH, 'h', false, true}, CodesNow(OneCode(8))},
    {"Ctrl+M: Enter", {KeyM, 'm', false, true}, CodesNow(OneCode(13))},
    {"Ctrl+Shift+H: Backspace", {KeyH, 'h', true, true}, CodesNow(OneCode(8))},
    {"Ctrl and the layout's letter: AZERTY's A where US has Q", {KeyQ, 'a', false, true}, CodesNow(OneCode(1))},
    {"Ctrl+digit: nothing", {Key2, '2', false, true}, CodesNow(NoCode())},
    {"Ctrl+Shift+digit key: nothing", {Key2, '2', true, true}, CodesNow(NoCode())},
    {"Ctrl+sign: nothing", {KeyMinus, '-', false, true}, CodesNow(NoCode())},
    {"Alt+1: extended 120", {Scancode1, '1', false, false, true}, CodesNow(ExtendedCode(120))},
    {"Alt+0: extended 129", {Scancode0, '0', false, false, true}, CodesNow(ExtendedCode(129))},
    {"Alt+Shift+digit key: extended", {Key2, '2', true, false, true}, CodesNow(ExtendedCode(121))},
    {"Alt+=: extended 131", {KeyEquals, '=', false, false, true}, CodesNow(ExtendedCode(131))},
    {"Alt+A: extended, its scan code", {KeyA, 'a', false, false, true}, CodesNow(ExtendedCode(30))},
    {"Alt+Q position: extended 16", {KeyQ, 'a', false, false, true}, CodesNow(ExtendedCode(16))},
    {"Alt+Space: the blank", {KeySpace, ' ', false, false, true}, CodesNow(OneCode(' '))},
    {"Ctrl+Alt+digit: extended", {Key2, '2', false, true, true}, CodesNow(ExtendedCode(121))},
    {"left arrow", {ScancodeLeft, Named(ScancodeLeft)}, CodesNow(ExtendedCode(75))},
    {"left arrow with Shift", {ScancodeLeft, Named(ScancodeLeft), true}, CodesNow(ExtendedCode(75))},
    {"Ctrl+left arrow: not a left arrow",
     {ScancodeLeft, Named(ScancodeLeft), false, true},
     CodesNow(ExtendedCode(115))},
    {"Alt+left arrow: not a left arrow",
     {ScancodeLeft, Named(ScancodeLeft), false, false, true},
     CodesNow(ExtendedCode(155))},
    {"right arrow", {ScancodeRight, Named(ScancodeRight)}, CodesNow(ExtendedCode(77))},
    {"up arrow", {ScancodeUp, Named(ScancodeUp)}, CodesNow(ExtendedCode(72))},
    {"down arrow", {ScancodeDown, Named(ScancodeDown)}, CodesNow(ExtendedCode(80))},
    {"Home", {ScancodeHome, Named(ScancodeHome)}, CodesNow(ExtendedCode(71))},
    {"End", {ScancodeEnd, Named(ScancodeEnd)}, CodesNow(ExtendedCode(79))},
    {"Page Up", {ScancodePageUp, Named(ScancodePageUp)}, CodesNow(ExtendedCode(73))},
    {"Page Down", {ScancodePageDown, Named(ScancodePageDown)}, CodesNow(ExtendedCode(81))},
    {"Insert", {ScancodeInsert, Named(ScancodeInsert)}, CodesNow(ExtendedCode(82))},
    {"Delete, whose keycode is 127", {ScancodeDelete, KeycodeDelete}, CodesNow(ExtendedCode(83))},
    {"Ctrl+Delete", {ScancodeDelete, KeycodeDelete, false, true}, CodesNow(ExtendedCode(147))},
    {"F1", {ScancodeF1, Named(ScancodeF1)}, CodesNow(ExtendedCode(59))},
    {"F10", {ScancodeF1 + 9, Named(ScancodeF1 + 9)}, CodesNow(ExtendedCode(68))},
    {"Shift+F1", {ScancodeF1, Named(ScancodeF1), true}, CodesNow(ExtendedCode(84))},
    {"Ctrl+F1", {ScancodeF1, Named(ScancodeF1), false, true}, CodesNow(ExtendedCode(94))},
    {"Alt+F10", {ScancodeF1 + 9, Named(ScancodeF1 + 9), false, false, true}, CodesNow(ExtendedCode(113))},
    {"F11", {ScancodeF12 - 1, Named(ScancodeF12 - 1)}, CodesNow(ExtendedCode(133))},
    {"F12", {ScancodeF12, Named(ScancodeF12)}, CodesNow(ExtendedCode(134))},
    {"Alt+F12", {ScancodeF12, Named(ScancodeF12), false, false, true}, CodesNow(ExtendedCode(140))},
    {"left Shift alone", {KeyLeftShift, Named(KeyLeftShift), true}, CodesNow(NoCode())},
    {"right Alt (AltGr) alone", {KeyRightAlt, Named(KeyRightAlt)}, CodesNow(NoCode())},
};

// PressOf gets a single stroke and no state, so the cases do not depend on their order. Whether
// text is awaited, the count and the codes are compared apart, so a failure tells which of them is
// wrong.
TEST(KeyMapping, EachKeyPressGivesThePcCodesOrItsText) {
  for (const PressCase& c : pressCases) {
    const KeyPress got = PressOf(c.key);
    EXPECT_EQ(got.typesText, c.expected.typesText) << c.name;
    EXPECT_EQ(got.codes.count, c.expected.codes.count) << c.name;
    // The loop stops at the smaller count: a wrong count has already failed above, and codes past
    // it mean nothing. The int makes a failure print 75 as a number and not as the letter K.
    for (int i = 0; i < c.expected.codes.count && i < got.codes.count; ++i)
      EXPECT_EQ(int{got.codes.codes[i]}, int{c.expected.codes.codes[i]}) << c.name << ", code " << i;
  }
}

// Both strokes carry the left arrow's keycode and differ in their scancode alone. A mapping that
// looked at the keycode first could not tell them apart, so the position has to decide.
TEST(KeyMapping, ExtendedKeysWinOverTheirKeycodes) {
  // Num Lock off turns keypad 4 into a left arrow in the layout; it still
  // types 4, while the arrow key proper is the extended left arrow.
  EXPECT_EQ(PressOf({ScancodeKeypad1 + 3, Named(ScancodeLeft)}), CodesNow(OneCode('4')));
  EXPECT_EQ(PressOf({ScancodeLeft, Named(ScancodeLeft)}), CodesNow(ExtendedCode(75)));
}

// The PC numbers keys along the rows of the keyboard, SDL numbers letters by the alphabet: A is 30
// but Q, further on in the alphabet, is 16. No fixed offset joins the two. Alt with a letter gives
// this number as its extended code, as Alt+A does with 30 in the table above.
TEST(KeyMapping, TheMainBlockHasThePcScanCodes) {
  EXPECT_EQ(MainBlockScanCode(ScancodeA), 30);
  EXPECT_EQ(MainBlockScanCode(KeyQ), 16);
  EXPECT_EQ(MainBlockScanCode(ScancodeA + 25), 44);  // z
  // The digits run from 2 for the 1 key to 11 for the 0 key. Alt with a digit does not use these
  // numbers: the table above expects 120 to 129 for the same keys.
  EXPECT_EQ(MainBlockScanCode(Scancode1), 2);
  EXPECT_EQ(MainBlockScanCode(Scancode0), 11);
  EXPECT_EQ(MainBlockScanCode(ScancodeReturn), 28);
  EXPECT_EQ(MainBlockScanCode(KeySpace), 57);
  EXPECT_EQ(MainBlockScanCode(ScancodeSlash), 53);
  // The positions just outside both ends of the block, one before A and one after the slash, give
  // 0, which here means no scan code. This guards the limits of the lookup.
  EXPECT_EQ(MainBlockScanCode(ScancodeA - 1), 0);
  EXPECT_EQ(MainBlockScanCode(ScancodeSlash + 1), 0);
}

// Printable ASCII passes unchanged. The blank (32) and the tilde (126) are its two ends, so both
// are checked along with characters between them.
TEST(KeyMapping, TextGivesItsAsciiCharacters) {
  EXPECT_EQ(CodesOfText("2"), "2");
  EXPECT_EQ(CodesOfText("#"), "#");
  EXPECT_EQ(CodesOfText("A"), "A");
  EXPECT_EQ(CodesOfText(" "), " ");
  EXPECT_EQ(CodesOfText("~"), "~");
  // In UTF-8 every byte of a character beyond ASCII is above 127. The character must vanish whole:
  // é is C3 A9, and letting its bytes through would give two codes for one key.
  EXPECT_EQ(CodesOfText("\xC3\xA9"), "");          // é
  EXPECT_EQ(CodesOfText("\xC4\x9B"), "");          // ě
  EXPECT_EQ(CodesOfText("\xC2\xA7"), "");          // §
  EXPECT_EQ(CodesOfText("\xE2\x82\xAC"), "");      // €
  EXPECT_EQ(CodesOfText("\xF0\x9F\x98\x80"), "");  // an emoji, four bytes
  // The literal is split because a hex escape takes in all the hex digits that follow it: written
  // together, \xA9 and 2 would be read as one number too large for a char.
  EXPECT_EQ(CodesOfText("1\xC3\xA9"
                        "2"),
            "12");  // an input method's text of several characters
  // 127 is the first value past the tilde, and 27 lies below the blank. Control characters in text
  // give nothing; Escape already gives its 27 at the key press, so taking it here too would count
  // the key twice.
  EXPECT_EQ(CodesOfText("\x7F"), "");
  EXPECT_EQ(CodesOfText("\x1B"), "");
}

// One event as SDL reports it: a key press, a key let go (with the
// modifiers still held), or text.
struct Up {
  // The modifiers still down after the key went up: Up{true} leaves Ctrl held, Up{false, true}
  // leaves Alt held, and Up{} leaves neither. Shift has no place here, since KeyUp is told of Ctrl
  // and Alt alone.
  bool control = false, alt = false;
};
using Event = std::variant<KeyStroke, Up, std::string>;

struct SequenceCase {
  const char* name;
  // A bare literal such as "2" in these lists becomes the string alternative, that is, text typed.
  // It stands after the press it belongs to, or alone for an input method.
  std::vector<Event> events;
  // An extended code takes two characters, a zero and then its number: Alt+2 is 0 and 121, and 121
  // is 'y'. Such cases state the length, as in std::string("\0y", 2), because a string built from
  // the bare literal would end at the zero.
  std::string expected;  // every code given, in order
};

// Plays the events through one translation and joins all codes it gives. For the 2 key on a US
// layout KeyDown gives none and TextTyped then gives "2"; for keypad 2 KeyDown gives '2' and the
// text that follows must add nothing.
std::string CodesOf(const std::vector<Event>& events) {
  // Made anew for each sequence, so a modifier that a case leaves held, as the input method cases
  // do, cannot silence the next one. Within a sequence all three calls must share it, or text
  // could not be judged by the key before it.
  KeyTranslation state;
  std::string codes;
  for (const Event& event : events) {
    if (const auto* key = std::get_if<KeyStroke>(&event)) {
      const PcKeyCodes now = KeyDown(state, *key);
      // The count is 0 for a key that waits for its text and for one that gives nothing, and 2 for
      // an extended key, whose leading zero is kept in the string like any other character.
      for (int i = 0; i < now.count; ++i) codes.push_back(static_cast<char>(now.codes[i]));
    } else if (const auto* up = std::get_if<Up>(&event)) {
      // Letting a key go adds no code but changes what later text gives. With Ctrl down and then
      // Up{}, the next "2" counts; with Ctrl still down the same text is dropped.
      KeyUp(state, up->control, up->alt);
    } else {
      // Text is what remains once the two other alternatives are ruled out. If Event gained a
      // fourth type, std::get would throw here, so such a type needs its own branch above.
      codes += TextTyped(state, std::get<std::string>(event));
    }
  }
  return codes;
}

// The press of a modifier carries its own flag already. For Ctrl and Alt this matters: the input
// method cases send just that press and then text, and expect the text to be dropped.
const KeyStroke ShiftDown{KeyLeftShift, Named(KeyLeftShift), true};
const KeyStroke ControlDown{KeyLeftControl, Named(KeyLeftControl), false, true};
const KeyStroke AltDown{KeyLeftAlt, Named(KeyLeftAlt), false, false, true};
// AltGr comes without the Alt flag, because layouts use it to type characters. With the flag set,
// AltGr+é on AZERTY would be an Alt combination and its "~" would be lost.
const KeyStroke AltGrDown{KeyRightAlt, Named(KeyRightAlt)};

// As SDL reports the keys of four layouts. SDL names the number row's keys 1
// to 0 on every layout; the text is what the layout types.
const SequenceCase sequenceCases[] = {
    {"US: 2", {KeyStroke{Key2, '2'}, "2", Up{}}, "2"},
    {"US: Shift+3 is #", {ShiftDown, KeyStroke{Key3, '3', true}, "#", Up{}, Up{}}, "#"},
    {"AZERTY: é alone is no digit", {KeyStroke{Key2, '2'}, "\xC3\xA9", Up{}}, ""},
    {"AZERTY: Shift+é is 2", {ShiftDown, KeyStroke{Key2, '2', true}, "2", Up{}, Up{}}, "2"},
    {"AZERTY: & alone", {KeyStroke{Scancode1, '1'}, "&", Up{}}, "&"},
    {"AZERTY: the A key", {KeyStroke{KeyQ, 'a'}, "a", Up{}}, "a"},
    {"AZERTY: AltGr+é is ~", {AltGrDown, KeyStroke{Key2, '2'}, "~", Up{}, Up{}}, "~"},
    {"Czech: ě alone is no digit", {KeyStroke{Key2, '2'}, "\xC4\x9B", Up{}}, ""},
    {"Czech: Shift+ě is 2", {ShiftDown, KeyStroke{Key2, '2', true}, "2", Up{}, Up{}}, "2"},
    {"Czech: the first key is +", {KeyStroke{Scancode1, '1'}, "+", Up{}}, "+"},
    {"German: 2", {KeyStroke{Key2, '2'}, "2", Up{}}, "2"},
    {"German: Shift+3 is \xC2\xA7, beyond ASCII", {ShiftDown, KeyStroke{Key3, '3', true}, "\xC2\xA7", Up{}, Up{}}, ""},
    {"Lithuanian: AltGr and the first key is 1", {AltGrDown, KeyStroke{Scancode1, '1'}, "1", Up{}, Up{}}, "1"},
    {"the keypad's own text is not taken twice",
     {KeyStroke{ScancodeKeypad1 + 1, Named(ScancodeKeypad1 + 1)}, "2", Up{}},
     "2"},
    {"Alt+2 whose text still comes: extended",
     {AltDown, KeyStroke{Key2, '2', false, false, true}, "2", Up{}, Up{}},
     std::string("\0y", 2)},
    {"AZERTY: Alt+Shift+é: extended, no digit",
     {AltDown, ShiftDown, KeyStroke{Key2, '2', true, false, true}, "2", Up{false, true}, Up{}},
     std::string("\0y", 2)},
    {"Ctrl+1 whose text still comes: nothing",
     {ControlDown, KeyStroke{Scancode1, '1', false, true}, "1", Up{}, Up{}},
     ""},
    {"Ctrl+H is Backspace", {ControlDown, KeyStroke{KeyH, 'h', false, true}, Up{true}, Up{}}, "\b"},
    {"Ctrl+M is Enter", {ControlDown, KeyStroke{KeyM, 'm', false, true}, Up{true}, Up{}}, "\r"},
    {"Ctrl+Enter is a line feed",
     {ControlDown, KeyStroke{ScancodeReturn, KeycodeReturn, false, true}, Up{true}, Up{}},
     "\n"},
    {"Alt+Backspace takes nothing back",
     {AltDown, KeyStroke{KeyBackspace, KeycodeBackspace, false, false, true}, Up{false, true}, Up{}},
     std::string("\0\x0E", 2)},
    {"an input method's text after the keys are let go", {KeyStroke{Key2, '2'}, Up{}, "12"}, "12"},
    {"an input method's text while Alt is held: nothing", {AltDown, "2"}, ""},
    {"an input method's text while Ctrl is held: nothing", {ControlDown, "2"}, ""},
    {"Ctrl let go before the next key", {ControlDown, Up{}, KeyStroke{Key2, '2'}, "2", Up{}}, "2"},
    {"a key held, repeating", {KeyStroke{Key2, '2'}, "2", KeyStroke{Key2, '2'}, "2", Up{}}, "22"},
    // SDL names a dead key by its bit alone and reports its accent as text,
    // without composing: the circumflex is ASCII, the diaeresis a lone byte
    // of Latin-1 that is no UTF-8.
    {"a dead circumflex, then e: nothing composed",
     {KeyStroke{47, KeycodeOfScancodeBit}, "^", Up{}, KeyStroke{ScancodeA + 4, 'e'}, "e", Up{}},
     "^e"},
    {"a dead diaeresis, then a: nothing composed",
     {ShiftDown, KeyStroke{47, KeycodeOfScancodeBit, true}, "\xA8", Up{}, Up{}, KeyStroke{KeyA, 'a'}, "a", Up{}},
     "a"},
    {"Backspace's own text is not taken", {KeyStroke{KeyBackspace, KeycodeBackspace}, "\b", Up{}}, "\b"},
};

// Whole strings are compared, zeros included, so a code that is missing, doubled or out of order
// fails. A key held down shows the pairing: two presses, each with its text, and one release give
// "22".
TEST(KeyMapping, KeyPressesAndTheirTextGiveThePcCodes) {
  for (const SequenceCase& c : sequenceCases) EXPECT_EQ(CodesOf(c.events), c.expected) << c.name;
}

}  // namespace
