// The Windows window's keys as the PC's codes: key messages, and the
// characters (WM_CHAR) the layout types after them, as a drill window on
// Windows receives them.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/win32/virtual_keys.h"

using namespace virtual_keys;

namespace {

// One WM_CHAR message. It holds a single UTF-16 code unit, so a character beyond U+FFFF arrives as
// two of these, as in the surrogate pair case.
struct Char {
  uint16_t unit;
};
// A key let go. It does not say which key, since CodesOf makes the same KeyUp call for each one.
struct Up {};
using Message = std::variant<KeyMessage, Char, Up>;

// The codes a run of messages gives, as the window queues them.
std::string CodesOf(const std::vector<Message>& messages) {
  // One state serves the whole run, because what a character gives depends on the key before it.
  // The keypad's 7 already gives its digit on the press, so the '7' typed after it must add
  // nothing: the case expects "7", not "77".
  key_mapping::KeyTranslation state;
  std::string codes;
  for (const Message& message : messages) {
    if (const auto* key = std::get_if<KeyMessage>(&message)) {
      const key_mapping::PcKeyCodes press = key_mapping::KeyDown(state, StrokeOf(*key));
      // A press can give no code, one, or two: an extended key gives a zero and then a second
      // code. Appending byte by byte keeps that zero in the string.
      for (int i = 0; i < press.count; ++i) codes.push_back(static_cast<char>(press.codes[i]));
    } else if (const auto* typed = std::get_if<Char>(&message)) {
      codes += key_mapping::TextTyped(state, TextOfCharacter(typed->unit));
    } else {
      key_mapping::KeyUp(state, false, false);
    }
  }
  return codes;
}

// Scan codes of the PC keyboard, as lParam carries them.
constexpr int ScanQ = 16, ScanA = 30, Scan2 = 3, ScanComma = 51, ScanM = 50;
// Virtual-key codes, unlike the scan codes above: the layout decides which one a key sends, while
// the scan code follows the key's place.
constexpr int VkShift = 0x10, VkOemComma = 0xBC;

// The false is the extended flag. The cases pass `unshifted` only for keys that type signs, and
// leave it at 0 for letters, digits and named keys.
KeyMessage Key(int vk, int scan, char32_t unshifted = 0) { return {vk, scan, false, unshifted}; }
KeyMessage Extended(int vk, int scan) { return {vk, scan, true}; }
// The key is taken by value, so the caller's message stays as it was and the helpers can wrap one
// another.
KeyMessage Shifted(KeyMessage key) {
  key.shift = true;
  return key;
}
KeyMessage WithControl(KeyMessage key) {
  key.control = true;
  return key;
}
KeyMessage WithAlt(KeyMessage key) {
  key.alt = true;
  return key;
}

// Built from a list of two characters, because a string made from a literal would end at the
// leading zero. Codes above 127, such as 134 for F12, go through the same cast to char as in
// CodesOf, so both sides compare equal.
std::string Extended2(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

struct Case {
  const char* name;
  std::vector<Message> messages;
  // A std::string, not a C string, since an expected extended code starts with a zero byte.
  std::string expected;
};

const std::vector<Case>& Cases() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Case> cases = {
      {"a digit of the number row", {Key('7', 8), Char{'7'}}, "7"},
      {"AZERTY: Shift and the key of e acute types 2", {Key(VkShift, 42), Shifted(Key('2', Scan2)), Char{'2'}}, "2"},
      {"AZERTY: the key of e acute alone types a letter beyond ASCII", {Key('2', Scan2), Char{0xE9}}, ""},
      {"AZERTY: AltGr and the key of 0 types @", {Key('0', 11), Char{'@'}}, "@"},
      {"keypad digit with Num Lock on, its character dropped", {Key(VkNumpad0 + 7, 71), Char{'7'}}, "7"},
      {"keypad digit with Num Lock off", {Key(VkHome, 71)}, "7"},
      {"keypad zero with Num Lock off", {Key(VkInsert, 82)}, "0"},
      {"keypad five with Num Lock off", {Key(VkClear, 76)}, "5"},
      {"keypad period with Num Lock off", {Key(VkDelete, 83)}, "."},
      {"keypad minus", {Key(VkSubtract, 74), Char{'-'}}, "-"},
      {"keypad divide", {Extended(VkDivide, 53), Char{'/'}}, "/"},
      {"Home of the arrows' block", {Extended(VkHome, 71)}, Extended2(71)},
      {"Left arrow", {Extended(VkLeft, 75)}, Extended2(75)},
      {"Delete of the arrows' block", {Extended(VkDelete, 83)}, Extended2(83)},
      {"Enter, its character dropped", {Key(VkReturn, 28), Char{13}}, "\r"},
      {"keypad Enter", {Extended(VkReturn, 28), Char{13}}, "\r"},
      {"Ctrl+Enter: line feed", {WithControl(Key(VkReturn, 28)), Char{10}}, "\n"},
      {"Backspace", {Key(VkBack, 14), Char{8}}, "\b"},
      {"Escape", {Key(VkEscape, 1), Char{27}}, "\x1b"},
      {"Tab", {Key(VkTab, 15), Char{9}}, "\t"},
      {"Shift+Tab", {Shifted(Key(VkTab, 15))}, Extended2(15)},
      {"Ctrl+A: its control code once", {WithControl(Key('A', ScanA)), Char{1}}, "\x01"},
      {"AZERTY: Ctrl and the key at Q's place is Ctrl+A", {WithControl(Key('A', ScanQ)), Char{1}}, "\x01"},
      {"Alt+A: extended, by the key's place", {WithAlt(Key('A', ScanA))}, Extended2(30)},
      {"Alt+2 of the number row", {WithAlt(Key('2', Scan2))}, Extended2(121)},
      {"F1", {Key(VkF1, 59)}, Extended2(59)},
      {"F10", {Key(VkF10, 68)}, Extended2(68)},
      {"Shift+F1", {Shifted(Key(VkF1, 59))}, Extended2(84)},
      {"F12", {Key(VkF12, 88)}, Extended2(134)},
      {"a letter with Shift", {Shifted(Key('M', ScanM)), Char{'M'}}, "M"},
      {"a sign", {Key(VkOemComma, ScanComma, U','), Char{','}}, ","},
      {"Alt and a sign: extended, by its place", {WithAlt(Key(VkOemComma, ScanComma, U','))}, Extended2(51)},
      {"Shift alone gives nothing", {Key(VkShift, 42)}, ""},
      {"a dead key's character after it is let go counts",
       {Key(0xDD, 26, U'^'), Up{}, Key(VkSpace, 57, U' '), Char{'^'}},
       "^"},
      {"a surrogate pair gives nothing", {Key(0xBA, 27, U'$'), Char{0xD83D}, Char{0xDE00}}, ""},
      {"digits typed in a row", {Key('1', 2), Char{'1'}, Up{}, Key('2', 3), Char{'2'}, Up{}}, "12"},
  };
  return cases;
}

TEST(VirtualKeys, MessagesGiveThePcCodes) {
  for (const Case& c : Cases()) EXPECT_EQ(CodesOf(c.messages), c.expected) << c.name;
}

// The keys the arrows' block and the keypad share differ only by the
// extended flag, which decides between an extended code and a digit.
TEST(VirtualKeys, ExtendedFlagSeparatesArrowsFromKeypad) {
  // Paired by index with `digits`: entry 4 is VkLeft with '4', entry 5 is VkRight with '6'. There
  // is no 5, as VkClear is not in this list. A change to one list needs the same change in the
  // other.
  const int shared[] = {VkInsert, VkEnd, VkDown, VkNext, VkLeft, VkRight, VkHome, VkUp, VkPrior};
  const char digits[] = "012346789";
  for (int i = 0; i < 9; ++i) {
    // The scan code is 0, so the digit has to come from the virtual key alone.
    EXPECT_EQ(CodesOf({Key(shared[i], 0)}), std::string(1, digits[i])) << shared[i];
    const std::string extended = CodesOf({Extended(shared[i], 0)});
    // Stops the test before extended[0] is read from a string that may be empty. The second code
    // is not compared, as these messages carry no real scan code.
    ASSERT_EQ(extended.size(), 2u) << shared[i];
    EXPECT_EQ(extended[0], '\0') << shared[i];
  }
}

TEST(VirtualKeys, CharactersAsUtf8) {
  EXPECT_EQ(TextOfCharacter('2'), "2");
  // 0xE9 is 11101001 in binary: its top two bits go into C3 and its low six into A9. The
  // conversion keeps such letters; the table above expects them to give no code once TextTyped has
  // had them.
  EXPECT_EQ(TextOfCharacter(0xE9), "\xC3\xA9");
  EXPECT_EQ(TextOfCharacter(0x20AC), "\xE2\x82\xAC");
}

}  // namespace
