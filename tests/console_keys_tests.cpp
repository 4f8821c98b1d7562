// The key events of the Windows console turned into the PC's key codes, and
// the console's stops into the exit codes of the Linux signals they stand for.
#include <gtest/gtest.h>

#include <vector>

#include "platform/exit.h"
#include "platform/win32/console_keys.h"
#include "platform/win32/console_stops.h"

namespace {

constexpr uint32_t NoModifier = 0, Shift = 0x0010, LeftAlt = 0x0002, RightAlt = 0x0001, LeftCtrl = 0x0008;

struct ConsoleKeyCase {
  const char* name;
  ConsoleKey key;
  std::vector<uint8_t> codes;
};
void PrintTo(const ConsoleKeyCase& test_case, std::ostream* out) { *out << test_case.name; }

std::vector<uint8_t> Codes(const PcKeyCodes& codes) { return {codes.codes, codes.codes + codes.count}; }

class ConsoleKeys : public testing::TestWithParam<ConsoleKeyCase> {};

TEST_P(ConsoleKeys, GiveThePcKeyCodes) {
  const ConsoleKeyCase& test_case = GetParam();
  char16_t highSurrogate = 0;
  EXPECT_EQ(Codes(TranslateConsoleKey(test_case.key, highSurrogate)), test_case.codes);
  EXPECT_EQ(highSurrogate, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleKeys,
    testing::Values(ConsoleKeyCase{"Digit", {true, '7', u'7', NoModifier}, {'7'}},
                    ConsoleKeyCase{"Enter", {true, 0x0D, u'\r', NoModifier}, {13}},
                    ConsoleKeyCase{"CtrlEnterIsEnter", {true, 0x0D, u'\n', LeftCtrl}, {13}},
                    ConsoleKeyCase{"Backspace", {true, 0x08, u'\b', NoModifier}, {8}},
                    ConsoleKeyCase{"CtrlBackspaceIsBackspace", {true, 0x08, 127, LeftCtrl}, {8}},
                    // The console gives Escape with no character.
                    ConsoleKeyCase{"EscapeWithoutCharacter", {true, 0x1B, 0, NoModifier}, {27}},
                    ConsoleKeyCase{"LeftArrow", {true, 0x25, 0, NoModifier}, {0, 75}},
                    ConsoleKeyCase{"UpArrowWithShift", {true, 0x26, 0, Shift}, {0, 72}},
                    ConsoleKeyCase{"PageDown", {true, 0x22, 0, NoModifier}, {0, 81}},
                    ConsoleKeyCase{"Delete", {true, 0x2E, 0, NoModifier}, {0, 83}},
                    ConsoleKeyCase{"F1", {true, 0x70, 0, NoModifier}, {0, 59}},
                    ConsoleKeyCase{"F10", {true, 0x79, 0, NoModifier}, {0, 68}},
                    ConsoleKeyCase{"F11", {true, 0x7A, 0, NoModifier}, {0, 133}},
                    ConsoleKeyCase{"F12", {true, 0x7B, 0, NoModifier}, {0, 134}},
                    // Alt with a key gives the scan code of the PC's key of that letter.
                    ConsoleKeyCase{"AltQ", {true, 'Q', u'q', LeftAlt}, {0, 0x10}},
                    ConsoleKeyCase{"AltShiftQ", {true, 'Q', u'Q', LeftAlt | Shift}, {0, 0x10}},
                    ConsoleKeyCase{"RightAltM", {true, 'M', u'm', RightAlt}, {0, 0x32}},
                    // AZERTY's digit row types & for 1: Alt takes the digit's key.
                    ConsoleKeyCase{"AltOneOnAzerty", {true, '1', u'&', LeftAlt}, {0, 0x78}},
                    ConsoleKeyCase{"AltComma", {true, 0xBC, u',', LeftAlt}, {0, 0x33}},
                    ConsoleKeyCase{"AltWithNoPcKey", {true, 0xDE, u'\u00e9', LeftAlt}, {}},
                    ConsoleKeyCase{"AltAlone", {true, 0x12, 0, LeftAlt}, {}},
                    // AltGr is Ctrl with Alt: it types the character.
                    ConsoleKeyCase{"AltGrTypesItsCharacter", {true, 'Q', u'@', LeftCtrl | RightAlt}, {'@'}},
                    ConsoleKeyCase{"ShiftAlone", {true, 0x10, 0, Shift}, {}},
                    ConsoleKeyCase{"KeyReleased", {false, '7', u'7', NoModifier}, {}},
                    // Alt held with digits of the keypad: the character when Alt is let go.
                    ConsoleKeyCase{"AltKeypadCharacterOnRelease", {false, 0x12, u'\u00e9', NoModifier}, {0xC3, 0xA9}},
                    // Beyond ASCII a character is its UTF-8 bytes, as from a terminal.
                    ConsoleKeyCase{"AccentedLetter", {true, 0xDE, u'\u00e9', NoModifier}, {0xC3, 0xA9}},
                    ConsoleKeyCase{"EuroSign", {true, 'E', u'\u20ac', LeftCtrl | RightAlt}, {0xE2, 0x82, 0xAC}},
                    ConsoleKeyCase{"LoneLowSurrogate", {true, 0, u'\xdc00', NoModifier}, {'?'}}));

TEST(ConsoleKeys, ACharacterBeyondTheFirstPlaneComesInTwoEvents) {
  char16_t highSurrogate = 0;
  // U+1F600, as the console gives it: D83D then DE00.
  EXPECT_TRUE(Codes(TranslateConsoleKey({true, 0, 0xD83D, NoModifier}, highSurrogate)).empty());
  EXPECT_EQ(highSurrogate, 0xD83D);
  EXPECT_EQ(Codes(TranslateConsoleKey({true, 0, 0xDE00, NoModifier}, highSurrogate)),
            (std::vector<uint8_t>{0xF0, 0x9F, 0x98, 0x80}));
  EXPECT_EQ(highSurrogate, 0);
}

TEST(ConsoleKeys, AHighSurrogateWithoutItsPairIsForgotten) {
  char16_t highSurrogate = 0;
  TranslateConsoleKey({true, 0, 0xD83D, NoModifier}, highSurrogate);
  EXPECT_EQ(Codes(TranslateConsoleKey({true, 'A', u'a', NoModifier}, highSurrogate)), (std::vector<uint8_t>{'a'}));
  EXPECT_EQ(highSurrogate, 0);
}

struct StopCase {
  const char* name;
  uint32_t event;
  int exitCode;  // 0: no stop
  bool systemEndsProgram;
};
void PrintTo(const StopCase& test_case, std::ostream* out) { *out << test_case.name; }

class ConsoleStops : public testing::TestWithParam<StopCase> {};

TEST_P(ConsoleStops, EndWithTheLinuxSignalsCodes) {
  const StopCase& test_case = GetParam();
  const int stop = StopOfControlEvent(test_case.event);
  EXPECT_EQ(stop == 0 ? 0 : ExitInterruptBase + stop, test_case.exitCode);
  EXPECT_EQ(SystemEndsProgramAfter(test_case.event), test_case.systemEndsProgram);
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleStops,
                         testing::Values(StopCase{"CtrlCAsTheInterrupt", 0, 130, false},
                                         StopCase{"CtrlBreakAsTheQuit", 1, 131, false},
                                         StopCase{"ClosedWindowAsTheHangUp", 2, 129, true},
                                         StopCase{"LogoffAsTheKill", 5, 143, true},
                                         StopCase{"ShutdownAsTheKill", 6, 143, true}, StopCase{"NoStop", 3, 0, false}));

}  // namespace
