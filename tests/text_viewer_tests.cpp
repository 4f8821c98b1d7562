/*
 * Runs the text viewer on small files and on the shipped manual, and compares the console
 * transcript kept by the fake platform with the expected text. A test writes its file, queues the
 * lines typed at the prompts, and then calls View, which runs the viewer to its end and hands back
 * the exit code. The typed lines must be queued before that call, since nothing can be typed while
 * it runs. The VisibleText tests need no viewer or fixture: they check directly how single bytes
 * are turned into printable UTF-8.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "screens/text_viewer.h"

namespace {

using namespace std::string_literals;

const std::string Prompt = std::string(43, ' ') + "hit enter to continue...";

// Runs the viewer and returns its exit code.
int View(std::string_view name) {
  // The viewer is expected to end the program and not return, so an empty result means that it
  // came back to its caller.
  const std::optional<int> exitCode = ExitCodeOf([&] { ViewTextFile(name); });
  if (!exitCode) ADD_FAILURE() << "the viewer returned";
  // The -1 differs from the 0 that the tests expect, so a viewer that returns fails that
  // comparison as well.
  return exitCode.value_or(-1);
}

std::string NumberedLines(int count) {
  std::string text;
  // Each line, the last one too, ends with a newline, and a count of 0 gives an empty file.
  for (int n = 1; n <= count; ++n) text += "line " + std::to_string(n) + "\n";
  return text;
}

class TextViewer : public testing::Test {
 protected:
  void SetUp() override { ResetFakeAndProgramState(); }
  TempDirectory directory;
};

struct PagingCase {
  int lines;
  // Line numbers count from 1 through the whole file. The pair {1, 0} is a page without lines,
  // because the loop from 1 to 0 never runs.
  std::vector<std::pair<int, int>> pages;  // first and last line of each page
};

class TextViewerPaging : public TextViewer, public testing::WithParamInterface<PagingCase> {};

TEST_P(TextViewerPaging, ShowsTwentyOneLinesAPageWithThePromptOnlyBeforeAnotherLine) {
  WriteFileBytes("FILE.TXT", NumberedLines(GetParam().lines));
  // One Enter for each page after the first: 43 lines make three pages and need two.
  for (std::size_t page = 1; page < GetParam().pages.size(); ++page) TypeLine("");

  EXPECT_EQ(View("FILE.TXT"), 0);

  // The form feed is how a cleared screen appears in the transcript.
  std::string expected = "\f";
  for (std::size_t page = 0; page < GetParam().pages.size(); ++page) {
    if (page > 0) expected += Prompt + "\n" + "\n" + "\f";  // the prompt, the echoed Enter, a cleared screen
    for (int n = GetParam().pages[page].first; n <= GetParam().pages[page].second; ++n)
      expected += "line " + std::to_string(n) + "\n";
  }
  expected += "\n";
  EXPECT_EQ(Fake().transcript, expected);
  // An Enter left in the queue would mean that a prompt was missing.
  EXPECT_TRUE(Fake().lines.empty());
}

// The lengths lie on both sides of each page boundary: 21 and 42 lines fill their last page
// exactly and must end without a prompt, while 22 and 43 need one more page for a single line.
INSTANTIATE_TEST_SUITE_P(Lengths, TextViewerPaging,
                         testing::Values(PagingCase{0, {{1, 0}}}, PagingCase{1, {{1, 1}}}, PagingCase{21, {{1, 21}}},
                                         PagingCase{22, {{1, 21}, {22, 22}}}, PagingCase{42, {{1, 21}, {22, 42}}},
                                         PagingCase{43, {{1, 21}, {22, 42}, {43, 43}}}));

TEST_F(TextViewer, AnEmptyFileGivesACleanScreenAndOneEmptyLine) {
  WriteFileBytes("EMPTY.TXT", "");
  EXPECT_EQ(View("EMPTY.TXT"), 0);
  EXPECT_EQ(Fake().transcript, "\f\n");
}

TEST_F(TextViewer, TextTypedAtThePromptIsEchoedAndDiscarded) {
  WriteFileBytes("FILE.TXT", NumberedLines(22));
  TypeLine("q");
  EXPECT_EQ(View("FILE.TXT"), 0);
  EXPECT_NE(Fake().transcript.find("line 21\n" + Prompt + "\nq\n\fline 22\n\n"), std::string::npos);
}

TEST_F(TextViewer, CarriageReturnLineEndsAreAcceptedToo) {
  WriteFileBytes("RESULTS.TXT", "Results for TALVEK\r\n\r\n 2026  3 14      add:(1/1)\r\n");
  EXPECT_EQ(View("RESULTS.TXT"), 0);
  EXPECT_EQ(Fake().transcript, "\fResults for TALVEK\n\n 2026  3 14      add:(1/1)\n\n");
}

TEST_F(TextViewer, ALongLineKeepsItsFirst255Characters) {
  // The change of letter shows where the cut falls: 250 a's and 5 b's are kept, and the other 45
  // b's are dropped, not carried over to the next line.
  const std::string long_line = std::string(250, 'a') + std::string(50, 'b');
  WriteFileBytes("LONG.TXT", long_line + "\nnext\n");
  EXPECT_EQ(View("LONG.TXT"), 0);
  // Appended piece by piece: g++ 12 at -O2 and above reports a false
  // -Wrestrict for a literal put in front of a string (GCC bug 105329).
  std::string shown = "\f";
  shown.append(250, 'a').append("bbbbb\nnext\n\n");
  EXPECT_EQ(Fake().transcript, shown);
}

TEST_F(TextViewer, AFileThatCannotBeOpenedIsSaidInOneLineAndEndsWithZero) {
  EXPECT_EQ(View("TALVEK.DOC"), 0);
  EXPECT_EQ(Fake().transcript, "\ftalvek: cannot open TALVEK.DOC\n");
}

TEST_F(TextViewer, NoControlSequenceOfTheFileReachesTheConsole) {
  // The literal is split after \x9b because a hex escape takes every hex digit that follows, and
  // would swallow the 31. The final s applies to the joined literal.
  WriteFileBytes("EVIL.TXT",
                 "\x1b[2J\x1b]0;title\x07 ok\x08\x08\x7f\x9b"
                 "31m\n"s);
  EXPECT_EQ(View("EVIL.TXT"), 0);
  EXPECT_EQ(Fake().transcript, "\f\u2190[2J\u2190]0;title\u2022 ok\u25D8\u25D8\u2302\u00A231m\n\n");
}

TEST_F(TextViewer, TheShippedManualIsPlainTextPagedOverSeveralPages) {
  const std::string manual = ReadFileBytes(std::filesystem::path(TALVEK_BUILD_DIR) / "TALVEK.DOC");
  ASSERT_FALSE(manual.empty());
  std::size_t lines = 0, column = 0;
  for (const char c : manual) {
    if (c == '\n') {
      ++lines;
      column = 0;
      continue;
    }
    ASSERT_TRUE(c >= ' ' && c <= '~') << "line " << lines + 1;
    // The column is raised before the comparison, so a line may hold 79 characters and the 80th
    // fails.
    ASSERT_LT(++column, 80u) << "line " << lines + 1;
  }
  EXPECT_GT(lines, 21u);
  // With a newline at the very end, the count of newlines is also the count of lines, which the
  // page count below relies on.
  EXPECT_TRUE(manual.ends_with('\n'));

  // Divides by 21 rounding up: 42 lines give 62 / 21 = 2 pages, 43 give 63 / 21 = 3.
  const std::size_t pages = (lines + 20) / 21;
  for (std::size_t page = 1; page < pages; ++page) TypeLine("");
  EXPECT_EQ(View((std::filesystem::path(TALVEK_BUILD_DIR) / "TALVEK.DOC").string()), 0);
  EXPECT_NE(ScreenText().find("talvek /C"), std::string::npos);  // the last page: the first run
  EXPECT_TRUE(Fake().lines.empty());
}

TEST(VisibleText, ShowsBytesAsThePcScreenDid) {
  // The s suffix keeps the length of each literal, so the zero byte is a text of one character; as
  // a plain C string it would be empty.
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain text 0-9 ~"s, "plain text 0-9 ~"},
      {"\x00"s, " "},
      {"\x01\x02\x03\x04\x05\x06"s, "\u263A\u263B\u2665\u2666\u2663\u2660"},
      {"\x07\x08\x09\x0A\x0B\x0C\x0D"s, "\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A"},
      {"\x1b\x1f\x7f"s, "\u2190\u25BC\u2302"},
      {"\x80\x81\x9b\xb0\xc9\xcd\xbb\xdb\xe1\xe3\xf8\xfd"s,
       "\u00C7\u00FC\u00A2\u2591\u2554\u2550\u2557\u2588\u00DF\u03C0\u00B0\u00B2"},
      {"\xff"s, "\u00A0"},
  };
  for (const auto& c : cases) EXPECT_EQ(VisibleText(c.bytes), c.shown) << c.bytes;
}

TEST(VisibleText, EveryByteBecomesOnePrintableCharacter) {
  std::set<std::string> shown_forms;
  // Starts at 1 because byte 0 is shown as a blank, just like byte 32, and would break the rule
  // that no two forms are equal.
  for (int byte = 1; byte < 256; ++byte) {
    const std::string shown = VisibleText(std::string(1, static_cast<char>(byte)));
    for (const char c : shown) {
      const auto unit = static_cast<uint8_t>(c);
      EXPECT_FALSE(unit < 32 || unit == 127) << "byte " << byte;
    }
    // One UTF-8 sequence: a lead unit, then only continuation units.
    ASSERT_FALSE(shown.empty());
    const auto lead = static_cast<uint8_t>(shown[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    EXPECT_EQ(shown.size(), length) << "byte " << byte;
    if (length == 2) {
      // Joins the 5 payload bits of the lead unit with the 6 of the continuation: C2 A2 gives 2 *
      // 64 + 34 = 162, or 0xA2, which lies above the C1 controls at 0x80 to 0x9F.
      const int code = (lead & 0x1F) << 6 | (static_cast<uint8_t>(shown[1]) & 0x3F);
      EXPECT_FALSE(code >= 0x80 && code <= 0x9F) << "byte " << byte << " became an 8-bit control character";
    }
    shown_forms.insert(shown);
  }
  EXPECT_EQ(shown_forms.size(), 255u);  // no two bytes look the same
}

}  // namespace
