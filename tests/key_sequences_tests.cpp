// The bytes a terminal sends for a key, turned into the PC's key codes.
#include <gtest/gtest.h>

#include <string>

#include "platform/shared/key_sequences.h"

namespace {

struct KeyCase {
  const char* name;
  std::string bytes;
  bool moreMayCome;
  DecodedKey::Kind kind;
  std::size_t consumed;
  uint8_t code;
};
void PrintTo(const KeyCase& test_case, std::ostream* out) { *out << test_case.name; }

class KeySequences : public testing::TestWithParam<KeyCase> {};

TEST_P(KeySequences, DecodeToThePcKeyCodes) {
  const KeyCase& test_case = GetParam();
  const DecodedKey key = DecodeKey(test_case.bytes, test_case.moreMayCome);
  EXPECT_EQ(key.kind, test_case.kind);
  EXPECT_EQ(key.consumed, test_case.consumed);
  EXPECT_EQ(key.code, test_case.code);
}

constexpr auto Plain = DecodedKey::Plain;
constexpr auto Extended = DecodedKey::Extended;
constexpr auto Ignored = DecodedKey::Ignored;
constexpr auto NeedMore = DecodedKey::NeedMore;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeySequences,
    testing::Values(
        // Plain keys, one byte each, whatever follows.
        KeyCase{"Letter", "yn", true, Plain, 1, 'y'}, KeyCase{"CarriageReturnIsEnter", "\r", true, Plain, 1, 13},
        KeyCase{"LineFeedIsEnter", "\n", true, Plain, 1, 13}, KeyCase{"DeleteIsBackspace", "\x7f", true, Plain, 1, 8},
        KeyCase{"CtrlHIsBackspace", "\b", true, Plain, 1, 8}, KeyCase{"HighByte", "\xe9", true, Plain, 1, 0xe9},
        // Escape: alone only once no more bytes come.
        KeyCase{"EscapeMayBeginASequence", "\x1b", true, NeedMore, 0, 0},
        KeyCase{"LoneEscape", "\x1b", false, Plain, 1, 27},
        KeyCase{"EscapeThenAControlKeyOfItsOwn", "\x1b\x01", true, Plain, 1, 27},
        KeyCase{"EscapeTwice", "\x1b\x1b", true, Plain, 1, 27},
        // Alt and a key, sent as ESC and its character: one extended key,
        // as the PC's Alt combinations.
        KeyCase{"AltX", "\x1bx", true, Extended, 2, 0x2D}, KeyCase{"AltN", "\x1bn", true, Extended, 2, 0x31},
        KeyCase{"AltShiftN", "\x1bN", true, Extended, 2, 0x31}, KeyCase{"AltY", "\x1byn", true, Extended, 2, 0x15},
        KeyCase{"AltQ", "\x1bq", true, Extended, 2, 0x10}, KeyCase{"AltP", "\x1bp", true, Extended, 2, 0x19},
        KeyCase{"AltA", "\033a", true, Extended, 2, 0x1E}, KeyCase{"AltL", "\x1bl", true, Extended, 2, 0x26},
        KeyCase{"AltZ", "\x1bz", true, Extended, 2, 0x2C}, KeyCase{"AltM", "\x1bm", true, Extended, 2, 0x32},
        KeyCase{"Alt1", "\0331", true, Extended, 2, 0x78}, KeyCase{"Alt0", "\0330", true, Extended, 2, 0x81},
        KeyCase{"AltMinus", "\x1b-", true, Extended, 2, 0x82}, KeyCase{"AltSlash", "\x1b/", true, Extended, 2, 0x35},
        KeyCase{"AltBracketAlone", "\x1b[", false, Extended, 2, 0x1A},
        KeyCase{"AltShiftOAlone", "\x1bO", false, Extended, 2, 0x18},
        KeyCase{"AltSpaceIsNoPcKey", "\x1b y", true, Plain, 1, 27},
        KeyCase{"EscapeBracketUnfinished", "\x1b[1", true, NeedMore, 0, 0},
        // Cursor keys in both of the terminal's cursor modes.
        KeyCase{"Left", "\x1b[D", true, Extended, 3, 75}, KeyCase{"Right", "\x1b[C", true, Extended, 3, 77},
        KeyCase{"Up", "\x1b[A", true, Extended, 3, 72}, KeyCase{"Down", "\x1b[B", true, Extended, 3, 80},
        KeyCase{"LeftApplicationMode", "\x1bOD", true, Extended, 3, 75},
        KeyCase{"CtrlLeftWithModifier", "\x1b[1;5D", true, Extended, 6, 75},
        KeyCase{"Home", "\x1b[H", true, Extended, 3, 71}, KeyCase{"End", "\x1b[F", true, Extended, 3, 79},
        KeyCase{"HomeTilde", "\x1b[1~", true, Extended, 4, 71}, KeyCase{"EndTilde", "\x1b[4~", true, Extended, 4, 79},
        KeyCase{"Insert", "\x1b[2~", true, Extended, 4, 82}, KeyCase{"Delete", "\x1b[3~", true, Extended, 4, 83},
        KeyCase{"PageUp", "\x1b[5~", true, Extended, 4, 73}, KeyCase{"PageDown", "\x1b[6~", true, Extended, 4, 81},
        // Function keys in the usual encodings.
        KeyCase{"F1", "\x1bOP", true, Extended, 3, 59}, KeyCase{"F4", "\x1bOS", true, Extended, 3, 62},
        KeyCase{"F1Tilde", "\x1b[11~", true, Extended, 5, 59}, KeyCase{"F5", "\x1b[15~", true, Extended, 5, 63},
        KeyCase{"F6", "\x1b[17~", true, Extended, 5, 64}, KeyCase{"F10", "\x1b[21~", true, Extended, 5, 68},
        KeyCase{"F11", "\x1b[23~", true, Extended, 5, 133}, KeyCase{"F12", "\x1b[24~", true, Extended, 5, 134},
        KeyCase{"F1LinuxConsole", "\x1b[[A", true, Extended, 4, 59},
        KeyCase{"F5LinuxConsole", "\x1b[[E", true, Extended, 4, 63},
        KeyCase{"ShiftF3", "\x1b[1;2R", true, Extended, 6, 61},
        // Sequences of no PC key are dropped whole; a byte that cannot end a
        // sequence stays as a key of its own.
        KeyCase{"UnknownTilde", "\x1b[99~y", true, Ignored, 5, 0},
        KeyCase{"UnknownFinal", "\x1b[Zy", true, Ignored, 3, 0},
        KeyCase{"BrokenByEnter", "\x1b[1\r", true, Ignored, 3, 0}, KeyCase{"CutShort", "\x1b[2", false, Ignored, 3, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// A sequence that arrives in pieces decodes the same once it is whole.
TEST(KeySequences, APieceAtATimeWaitsForTheWholeKey) {
  const std::string delete_key = "\x1b[3~";
  for (std::size_t length = 1; length < delete_key.size(); ++length) {
    EXPECT_EQ(DecodeKey(delete_key.substr(0, length), true).kind, DecodedKey::NeedMore) << length;
  }
  const DecodedKey whole = DecodeKey(delete_key, true);
  EXPECT_EQ(whole.kind, DecodedKey::Extended);
  EXPECT_EQ(whole.code, 83);
}

}  // namespace
