// The console's text as the terminal is sent it: the locale's character set,
// and no byte that could drive the terminal.
#include <gtest/gtest.h>

#include <string>

#include "platform/printable_ascii.h"
#include "platform/shared/terminal_text.h"

namespace {

struct TextCase {
  const char* name;
  std::string text;
  std::string asUtf8;
  std::string asAscii;
};
void PrintTo(const TextCase& test_case, std::ostream* out) { *out << test_case.name; }

class TerminalText : public testing::TestWithParam<TextCase> {};

TEST_P(TerminalText, ShowsWhatTheCharacterSetHasAndAStandInForTheRest) {
  const TextCase& test_case = GetParam();
  EXPECT_EQ(ShownOnTerminal(test_case.text, TerminalCharset::Utf8), test_case.asUtf8);
  EXPECT_EQ(ShownOnTerminal(test_case.text, TerminalCharset::Ascii), test_case.asAscii);
}

INSTANTIATE_TEST_SUITE_P(Texts, TerminalText,
                         testing::Values(TextCase{"Empty", "", "", ""},
                                         TextCase{"PrintableAsciiAsItIs", "talvek: cannot open TALVEK.DOC",
                                                  "talvek: cannot open TALVEK.DOC", "talvek: cannot open TALVEK.DOC"},
                                         // One stand-in for each character, however many bytes it takes.
                                         TextCase{"TwoByteCharacter", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", "?t?"},
                                         // Its last byte is 0x9B.
                                         TextCase{"ThreeByteCharacter", "\xe2\x95\x9b", "\xe2\x95\x9b", "?"},
                                         TextCase{"FourByteCharacter", "\xf0\x9f\x99\x82!", "\xf0\x9f\x99\x82!", "?!"},
                                         // Controls never pass: C0, DEL, and the C1 controls in either form.
                                         TextCase{"EscapeSequence", "\x1b[2Jx", "?[2Jx", "?[2Jx"},
                                         TextCase{"LineEndsAndTabs", "a\r\nb\tc\b", "a??b?c?", "a??b?c?"},
                                         TextCase{"Delete", "\x7f", "?", "?"},
                                         TextCase{"RawCsiByte", "\23331m", "?31m", "?31m"},
                                         TextCase{"EncodedCsi", "\302\23331m", "?31m", "?31m"},
                                         TextCase{"NoBreakSpaceIsPrintable", "\xc2\xa0", "\xc2\xa0", "?"},
                                         // Malformed UTF-8: each byte that belongs to no character is one stand-in.
                                         TextCase{"Latin1Byte", "caf\xe9", "caf?", "caf?"},
                                         TextCase{"CutShortSequence", "\xe2\x95", "??", "??"},
                                         TextCase{"OverlongSlash", "\xc0\xaf", "??", "??"},
                                         TextCase{"Surrogate", "\xed\xa0\x80", "???", "???"},
                                         TextCase{"BeyondUnicode", "\xf4\x90\x80\x80", "????", "????"}),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// The run of printable ASCII ends at the first byte outside 32 to 126, at
// every place in and across the eight-byte steps, and whatever follows it.
TEST(PrintableAsciiRun, EndsAtTheFirstByteThatIsNotPrintable) {
  const std::string printable = " ~09AZaz!/:@[`{}";  // the edges of the range and of its classes
  const unsigned char outside[] = {0x00, 0x01, 0x09, 0x0A, 0x1B, 0x1F, 0x7F, 0x80, 0x9B, 0xA0, 0xC3, 0xFE, 0xFF};
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += printable[i % printable.size()];
    EXPECT_EQ(PrintableAsciiRun(text), length);
    EXPECT_TRUE(AllPrintableAscii(text));
    for (const unsigned char byte : outside)
      for (const std::string& after : {std::string(), std::string("tail text"), std::string(9, '\x1f')}) {
        const std::string mixed = text + static_cast<char>(byte) + after;
        EXPECT_EQ(PrintableAsciiRun(mixed), length) << "byte " << int{byte} << " at " << length;
        EXPECT_FALSE(AllPrintableAscii(mixed));
      }
  }
}

}  // namespace
