// The fact grids, what to practise next and the whole report in the
// terminal, against golden files; and the report at every width from 80
// columns down to 40: no line wider than the terminal.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "report/children.h"
#include "report/fact_text.h"
#include "report/keep_answers.h"
#include "report/text_layout.h"
#include "report/text_report.h"
#include "report_support.h"

namespace {

// Renders children's reports as terminal text and holds them against golden files, exact passages
// and the width limit, then checks the wrapping of prose, the making of ANSWERS.TXT and the search
// for children's folders. WholeReport joins the drill report and the fact grids, so the golden and
// width tests see both together, with Dora as the child that has answers. The tests that need real
// folders, links or permissions build them in ReportScratch, which gives each test a temporary
// folder and removes it afterwards.
ChildProgress Dora() {
  ChildProgress child = FixtureChild("dora");
  std::string error;
  EXPECT_TRUE(ReadAnswersFile(ReportTestPath("fixtures/dora/ANSWERS.TXT"), std::nullopt, child.answers, error));
  return child;
}

std::string WholeReport(const ChildProgress& child, const TextStyle& style) {
  return TextReport(child, style, false) + FactsText(child, style);
}

// Returns only lines that end in a newline, without it: "a\nb" gives just a. In the loop's step,
// at must move before the next search, which starts from it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; at = end + 1, end = text.find('\n', at))
    lines.push_back(text.substr(at, end - at));
  return lines;
}

TEST(ReportFactText, GridsListAndSettingsGolden) {
  const ChildProgress dora = Dora();
  const std::string ascii = WholeReport(dora, TextStyle{});
  ExpectGolden(ascii, "dora.ascii.txt");
  // Printable ASCII is 32 to 126. Where char is signed, a byte of a UTF-8 character is negative
  // and fails the lower limit; where it is unsigned, it fails the upper one.
  for (const char c : ascii) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << static_cast<int>(c);
  // The style's values are Unicode, colour and columns, in this order.
  ExpectGolden(WholeReport(dora, TextStyle{true, true}), "dora.utf8.txt");
  ExpectGolden(WholeReport(dora, TextStyle{false, false, 44}), "dora.44.ascii.txt");
  // Unicode without colour has letters, not dots that only a colour tells apart.
  const std::string plainUnicode = FactsText(dora, TextStyle{true, false});
  EXPECT_EQ(plainUnicode, FactsText(dora, TextStyle{}));
}

TEST(ReportFactText, NoLineIsWiderThanTheTerminal) {
  const ChildProgress dora = Dora();
  ChildProgress wide = Dora();  // grids of 1 to 20
  wide.name = "wide";
  // Wider settings alone stretch the grids of addition and multiplication to 1 to 20, with no new
  // answers needed.
  wide.settingsRange[0] = wide.settingsRange[2] = OperandRange{1, 20};
  for (const std::string name : {"anna", "ben", "dora", "wide"}) {
    const ChildProgress child = name == "dora" ? dora : name == "wide" ? wide : FixtureChild(name);
    // The counter is unsigned, so the loop ends only while NarrowestColumns is above 0; at 0 it
    // would wrap round and go on.
    for (std::size_t columns = 80; columns >= NarrowestColumns; --columns)
      for (const bool unicode : {false, true}) {
        // Colour is switched on together with Unicode, so the widths are also checked on lines
        // with escape sequences, which take bytes but no columns.
        const std::string text = WholeReport(child, TextStyle{unicode, unicode, columns});
        for (const std::string& line : Lines(text))
          EXPECT_LE(ShownWidth(line), columns) << name << " at " << columns << ": " << line;
      }
  }
  // A grid of 20 columns: 64 characters at 80, in cells of 2 at 50, cut at 40 and said.
  EXPECT_NE(FactsText(wide, TextStyle{}).find("  x   1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20\n"),
            std::string::npos);
  // Cells of 2 have no room for two digits and a blank, so the column numbers stand in two rows,
  // tens above units. The 18 blanks are the columns 1 to 9, which have no tens.
  const std::string fifty = FactsText(wide, TextStyle{false, false, 50});
  EXPECT_NE(fifty.find("    " + std::string(18, ' ') +
                       " 1 1 1 1 1 1 1 1 1 1 2\n  x  1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0\n"),
            std::string::npos)
      << fifty;
  // After 4 characters in front, each column takes 2: 4 + 18 x 2 = 40, so 19 and 20 no longer fit.
  // The cut is said, so that nobody takes the grid for the whole.
  EXPECT_NE(FactsText(wide, TextStyle{false, false, 40}).find("(columns 19 to 20 do not fit the\n terminal)\n"),
            std::string::npos);
  // At 80 the table keeps every column; narrower, the rates go first, then the drills and minutes.
  const std::string eighty = TextReport(FixtureChild("anna"), TextStyle{}, false);
  EXPECT_NE(eighty.find("date        drills  min  right   /min"), std::string::npos);
  const std::string sixty = TextReport(FixtureChild("anna"), TextStyle{false, false, 60}, false);
  EXPECT_NE(sixty.find("date        drills  min  right  right  right  right\n"), std::string::npos) << sixty;
  const std::string forty = TextReport(FixtureChild("anna"), TextStyle{false, false, 40}, false);
  EXPECT_NE(forty.find("date        right  right  right  right\n"), std::string::npos) << forty;
  EXPECT_NE(forty.find("2027-01-01  100 %   96 %   92 %   84 %\n"), std::string::npos) << forty;
}

TEST(ReportFactText, SubtractionIsATriangleDivisionByDivisorAndQuotient) {
  ChildProgress child;
  child.name = "gus";
  // Set by hand because the bytes go straight to the reader and no file is opened; this flag tells
  // a child who keeps answers from one who does not.
  child.answers.read = true;
  AnswersReading reading;
  reading.answers = &child.answers;
  const std::string bytes =
      "2027-01-03 14:00:00.00 sub 4 2 2 right 1.00 1\r\n"
      "2027-01-03 14:00:05.00 sub 3 3 1 wrong 1.00 1\r\n"
      "2027-01-03 14:00:09.00 sub 3 3 0 right 1.00 2\r\n"
      "2027-01-03 14:00:15.00 div 12 4 3 right 5.00 1\r\n";
  ReadAnswerBytes(reading, bytes.data(), bytes.size());
  FinishAnswerReading(reading);
  child.settingsRange[1] = child.settingsRange[3] = OperandRange{2, 4};
  const std::string text = FactsText(child, TextStyle{});
  // From 2 to 4 the triangle holds 1 + 2 + 3 = 6 facts. 4 - 2 is the R in row 4, column 2; 3 - 3
  // is missed because its first answer was wrong, though the second was right. That leaves 4 not
  // asked.
  EXPECT_NE(text.find("subtraction, 2 to 4 (a - b: a down, b across): 1 of 6 facts recalled, 0 right\n"
                      "  but slow, 1 missed, 4 not yet asked\n"
                      "  -   2  3  4\n"
                      "  2   .\n"
                      "  3   .  M\n"
                      "  4   R  .  .\n"),
            std::string::npos)
      << text;
  // 12 / 4 = 3 stands in row 4, column 3, by divisor and quotient; the 12 itself appears nowhere
  // in the grid. Its 5 s are over the default 3 s, hence S.
  EXPECT_NE(text.find("division, 2 to 4 (a / b = q: b down, q across): 0 of 9 facts recalled, 1 right\n"
                      "  but slow, 0 missed, 8 not yet asked\n"
                      "  /   2  3  4\n"
                      "  2   .  .  .\n"
                      "  3   .  .  .\n"
                      "  4   .  S  .\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  3 - 3: wrong once in 1, 1.0 s on average\n  12 / 4: right, 5.0 s on average\n"),
            std::string::npos)
      << text;
}

TEST(ReportFactText, AChildWithoutAnswersGetsNoGridsAndAnEmptyFileSaysSo) {
  EXPECT_EQ(FactsText(FixtureChild("anna"), TextStyle{}), "");
  ChildProgress child = FixtureChild("anna");
  // As after reading a file that holds no answers yet: the child does keep them, so the report
  // says so where it would otherwise leave the facts out.
  child.answers.read = true;
  EXPECT_EQ(FactsText(child, TextStyle{}), "\nFacts: no answers kept yet.\n");
}

// The indent goes before each continued line, not before the first, and counts towards the
// columns.
struct WrapCase {
  std::string line;
  std::size_t columns;
  std::size_t indent;
  std::string wrapped;
};

TEST(ReportTextLayout, ProseWrapsAtBlanksKeepingInnerRuns) {
  // A word longer than the line stands whole, beyond the limit, and is not split. For the unit,
  // take 12 columns: "up from 88" would fit with its 10 characters, but the %; after it would not,
  // so 88 moves down with it and the second line has 11.
  const std::vector<WrapCase> cases = {
      {"one two three", 80, 2, "one two three\n"},
      {"one two three", 9, 2, "one two\n  three\n"},
      {"  ab   cd ef", 9, 4, "  ab   cd\n    ef\n"},
      {"abcdefghijkl mn", 5, 1, "abcdefghijkl\n mn\n"},
      {"trailing   ", 80, 0, "trailing\n"},
      {"\x1b[32m\u25cf\x1b[0m x", 3, 0, "\x1b[32m\u25cf\x1b[0m x\n"},
      {"up from 88 %; 9.0", 12, 2, "up from\n  88 %; 9.0\n"},  // a unit stays with its number
      {"within 3 s)", 8, 0, "within\n3 s)\n"},
  };
  for (const WrapCase& c : cases) EXPECT_EQ(Wrapped(c.line, c.columns, c.indent), c.wrapped) << c.line;
  // 73 % is four columns, then a blank and two blocks: 7. The escape sequences count nothing, and
  // each block counts one although it is three bytes in UTF-8.
  EXPECT_EQ(ShownWidth("\x1b[31m73 %\x1b[0m \u2581\u2588"), 7u);
}

// A temporary folder per test. The pattern is an array and not a pointer to a literal, because
// mkdtemp writes the name it made over the XXXXXX.
class ReportScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvek-report-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Makes the parent folders that are missing and replaces a file that is there. The stream is a
  // temporary, closed at the end of the statement, so the bytes can be read by the next call.
  void Write(const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + relative).parent_path());
    std::ofstream(dir + "/" + relative, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) {
    std::ifstream file(dir + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  std::string dir;
};

TEST_F(ReportScratch, KeepAnswersMakesTheHeaderOnceAndRefusesOddFiles) {
  const std::string header = "TALVEK answers 1: date time kind a b typed result seconds try\r\n";
  std::filesystem::create_directory(dir + "/anna");
  KeepAnswersOutcome made = KeepAnswers(dir + "/anna", "anna");
  EXPECT_TRUE(made.done);
  EXPECT_EQ(made.message, "made anna/ANSWERS.TXT; from the next drill on, talvek keeps every answer there");
  EXPECT_EQ(Read("anna/ANSWERS.TXT"), header);
  // Again: kept as it is, answers and all.
  Write("anna/ANSWERS.TXT", header + "2027-01-03 14:00:00.00 mul 7 8 56 right 2.00 1\r\n");
  const KeepAnswersOutcome again = KeepAnswers(dir + "/anna", "anna");
  EXPECT_TRUE(again.done);
  EXPECT_EQ(again.message, "anna/ANSWERS.TXT is there already; every drill there keeps its answers in it");
  EXPECT_EQ(Read("anna/ANSWERS.TXT"), header + "2027-01-03 14:00:00.00 mul 7 8 56 right 2.00 1\r\n");

  Write("ben/ANSWERS.TXT", "my shopping list\r\n");
  std::filesystem::create_directories(dir + "/chloe/ANSWERS.TXT");
  std::filesystem::create_directory(dir + "/dan");
  // The link leads to a file with the right header, so it can only be refused for being a link,
  // not for what it holds.
  std::filesystem::create_symlink(dir + "/anna/ANSWERS.TXT", dir + "/dan/ANSWERS.TXT");
  std::filesystem::create_directory(dir + "/eve");
  // Opening a pipe for reading normally waits for a writer, and there is none here. So the kind of
  // file has to be found out without such an open, or the test would hang.
  ASSERT_EQ(mkfifo((dir + "/eve/ANSWERS.TXT").c_str(), 0644), 0);
  Write("file", "x");
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"ben",
       "ben/ANSWERS.TXT is there already and is left as it is, but drills cannot keep answers in it: it does "
       "not start with the answers header line"},
      {"chloe",
       "chloe/ANSWERS.TXT is there already and is left as it is, but drills cannot keep answers in it: it is "
       "a directory"},
      {"dan",
       "dan/ANSWERS.TXT is there already and is left as it is, but drills cannot keep answers in it: it is a "
       "link"},
      {"eve",
       "eve/ANSWERS.TXT is there already and is left as it is, but drills cannot keep answers in it: it is not "
       "a regular file"},
      {"file", "cannot keep the answers in file: it is not a directory"},
      {"nowhere", "cannot keep the answers in nowhere: No such file or directory"},
  };
  for (const auto& [name, message] : refused) {
    const KeepAnswersOutcome outcome = KeepAnswers(dir + "/" + name, name);
    EXPECT_FALSE(outcome.done) << name;
    EXPECT_EQ(outcome.message, message);
  }
  // Refusing must leave the files as they were; the next check does the same for the file at the
  // end of dan's link.
  EXPECT_EQ(Read("ben/ANSWERS.TXT"), "my shopping list\r\n");
  EXPECT_EQ(Read("anna/ANSWERS.TXT"), header + "2027-01-03 14:00:00.00 mul 7 8 56 right 2.00 1\r\n");
}

TEST_F(ReportScratch, KeepAnswersInADirectoryThatCannotBeWrittenMakesNothing) {
  // The permission bits do not hold root back, so the file would be made and the test would fail
  // for no reason.
  if (geteuid() == 0) GTEST_SKIP() << "root writes any directory";
  std::filesystem::create_directory(dir + "/anna");
  chmod((dir + "/anna").c_str(), 0555);
  const KeepAnswersOutcome outcome = KeepAnswers(dir + "/anna", "anna");
  // Given back before the checks, so that TearDown could also remove a file made there against
  // expectation.
  chmod((dir + "/anna").c_str(), 0755);
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(outcome.message, "cannot make anna/ANSWERS.TXT: Permission denied");
}

TEST_F(ReportScratch, TheLaunchersChildrenAreItsFoldersWithALogByTheirOwnNames) {
  Write("talvek/anna/RESULTS.TXT", "Results for TALVEK\r\n\r\n");
  Write("talvek/ben/RESULTS.TXT", "Results for TALVEK\r\n\r\n");
  Write("talvek/notes/readme", "not a child");
  Write("talvek/stray.txt", "not a child");
  Write("elsewhere/chloe-real/RESULTS.TXT", "Results for TALVEK\r\n\r\n");
  std::filesystem::create_directory_symlink(dir + "/elsewhere/chloe-real", dir + "/talvek/chloe");
  const std::vector<ChildSource> children = ChildrenIn(dir + "/talvek");
  // The folder notes has no log and stray.txt is no folder, so three are left, in the order of
  // their names. ASSERT, because the lines below index the vector.
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0].name, "anna");
  EXPECT_EQ(children[0].logPath, dir + "/talvek/anna/RESULTS.TXT");
  EXPECT_EQ(children[0].answersPath, dir + "/talvek/anna/ANSWERS.TXT");
  EXPECT_EQ(children[1].name, "ben");
  EXPECT_EQ(children[2].name, "chloe");  // the link's name, not its target's
  EXPECT_TRUE(ChildrenIn(dir + "/nowhere").empty());

  // A name that is not here is the launcher's child of that name.
  const ChildSource ben = SourceOfNamed("ben", dir + "/talvek");
  EXPECT_EQ(ben.logPath, dir + "/talvek/ben/RESULTS.TXT");
  EXPECT_EQ(ben.name, "ben");
  EXPECT_EQ(SourceOfNamed("chloe", dir + "/talvek").name, "chloe");
  // Neither here nor among the launcher's children: the name is then taken as a path, so what
  // follows can name the place it looked in.
  EXPECT_EQ(SourceOfNamed("nobody", dir + "/talvek").logPath, "nobody/RESULTS.TXT");
  EXPECT_EQ(SourceOfNamed("x/ben", dir + "/talvek").logPath, "x/ben/RESULTS.TXT");  // a path is a path
  // The slash at the end must not give an empty name.
  EXPECT_EQ(NameOfPlace(dir + "/talvek/chloe/"), "chloe");
  EXPECT_EQ(SourceOf(dir + "/talvek/chloe").name, "chloe");
}

TEST(ReportChildren, TheDataFolderFollowsXdgThenHome) {
  EXPECT_EQ(LauncherDataFolder("/data", "/home/a"), "/data/talvek");
  // The XDG rules have a relative path ignored, so the default below the home folder is used.
  EXPECT_EQ(LauncherDataFolder("relative", "/home/a"), "/home/a/.local/share/talvek");
  EXPECT_EQ(LauncherDataFolder("", "/home/a/"), "/home/a/.local/share/talvek");
  EXPECT_EQ(LauncherDataFolder(nullptr, "/home/a"), "/home/a/.local/share/talvek");
  EXPECT_EQ(LauncherDataFolder(nullptr, ""), std::nullopt);
  // With neither value there is nothing to build on: no folder is returned, not a path that would
  // depend on the current directory.
  EXPECT_EQ(LauncherDataFolder(nullptr, nullptr), std::nullopt);
}

}  // namespace
