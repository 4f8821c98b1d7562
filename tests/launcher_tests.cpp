// The launcher's parts that need no terminal: names, folders, the program
// lookup, the command line, the menu entry and how a drill went.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "launch/child_name.h"
#include "launch/children.h"
#include "launch/drill_outcome.h"
#include "launch/launch_request.h"
#include "launch/menu_entry.h"
#include "launch/program_lookup.h"
#include "launch/user_folders.h"
#include "report/calendar_date.h"

namespace {

// A name must work as a single folder and be harmless to print. So the cases refuse the path's own
// names, a leading dot, a slash, control characters and broken UTF-8. \xc0\xaf is an overlong form
// of the slash, and \xc2\x9b a control character written in valid UTF-8.
TEST(ChildName, TakesOnePlainFolderName) {
  const struct {
    std::string name;
    bool taken;
  } cases[] = {
      {"Anna", true},
      {"Zoë Ann", true},
      {"-x", true},
      {"", false},
      {".", false},
      {"..", false},
      {".hidden", false},
      {"a/b", false},
      {"tab\there", false},
      {"esc\x1b[31m", false},
      {"del\x7f", false},
      {"c1\xc2\x9b", false},
      {"bad\xff", false},
      {"cut\xc3", false},
      {"over\xc0\xaf", false},
      {std::string(64, 'a'), true},
      {std::string(65, 'a'), false},
  };
  // The failure message goes through ShownName, since several of these names hold control bytes
  // that would otherwise reach the terminal raw.
  for (const auto& c : cases) EXPECT_EQ(IsChildName(c.name), c.taken) << ShownName(c.name);
}

// Bytes of control characters and of invalid UTF-8 become \x and two capital hex digits, while
// other characters stay readable. The ë of Zoë and the control \xc2\x9b are both two valid bytes;
// just the second is escaped, so characters must be decoded before they are judged.
TEST(ChildName, ShownWithControlsEscaped) {
  EXPECT_EQ(ShownName("Zoë"), "Zoë");
  EXPECT_EQ(ShownName("a\x1b]0;x\x07"), "a\\x1B]0;x\\x07");
  EXPECT_EQ(ShownName("c1\xc2\x9b"), "c1\\xC2\\x9B");
  EXPECT_EQ(ShownName("bad\xff\n"), "bad\\xFF\\x0A");
}

TEST(ChildName, SameButCase) {
  EXPECT_TRUE(SameButCase("Anna", "aNNA"));
  EXPECT_FALSE(SameButCase("Anna", "Anne"));
  EXPECT_FALSE(SameButCase("Anna", "Annas"));
}

// The arguments are the XDG variable, the home folder and the path below home to fall back on;
// null stands for a variable not set. An XDG value that is relative or empty counts as not set,
// and without an absolute home there is no folder at all.
TEST(UserFolders, FromXdgThenHome) {
  EXPECT_EQ(UserFolder("/x/data", "/home/a", ".local/share"), "/x/data");
  EXPECT_EQ(UserFolder("relative", "/home/a", ".local/share"), "/home/a/.local/share");
  EXPECT_EQ(UserFolder(nullptr, "/home/a/", ".cache"), "/home/a/.cache");
  EXPECT_EQ(UserFolder(nullptr, "/", ".cache"), "/.cache");  // a home that is the root, as given
  EXPECT_EQ(UserFolder(nullptr, nullptr, ".cache"), std::nullopt);
  EXPECT_EQ(UserFolder("", "", ".cache"), std::nullopt);
  EXPECT_EQ(UserFolder(nullptr, "home", ".cache"), std::nullopt);
}

TEST(LaunchRequest, NameParametersAndOptions) {
  using What = LaunchRequest::What;
  // Taking a vector by value lets the cases below be written as plain braced lists. The words
  // start after the program's own name.
  const auto parse = [](std::vector<std::string> words) { return ParseLaunchArguments(words); };
  EXPECT_EQ(parse({}).what, What::Drill);
  EXPECT_EQ(parse({}).name, std::nullopt);
  EXPECT_EQ(parse({"--help", "anna"}).what, What::Help);
  EXPECT_EQ(parse({"-h"}).what, What::Help);
  EXPECT_EQ(parse({"--version"}).what, What::Version);
  EXPECT_EQ(parse({"--bogus"}).what, What::Wrong);
  EXPECT_EQ(parse({"-x"}).what, What::Wrong);
  // A child may be called "-x", as the name test shows. The double dash ends the options, so that
  // such a name can be given at all.
  EXPECT_EQ(parse({"--", "-x"}).name, "-x");
  // Options count only before the name. After it all words belong to the drill, so --help here is
  // a parameter and does not ask for the launcher's help.
  const LaunchRequest anna = parse({"anna", "/C", "--help"});
  EXPECT_EQ(anna.what, What::Drill);
  EXPECT_EQ(anna.name, "anna");
  EXPECT_EQ(anna.parameters, (std::vector<std::string>{"/C", "--help"}));
  const LaunchRequest settings = parse({"/C"});
  EXPECT_EQ(settings.name, std::nullopt);
  EXPECT_EQ(settings.parameters, std::vector<std::string>{"/C"});
  EXPECT_EQ(parse({""}).name, "");  // named, and refused as a name later
  EXPECT_EQ(parse({"--progress", "anna"}).what, What::Progress);
  EXPECT_EQ(parse({"--progress", "anna"}).name, "anna");
  EXPECT_EQ(parse({"--progress"}).what, What::Progress);
  EXPECT_EQ(parse({"--progress", "anna", "/S"}).what, What::Wrong);
}

// An argument with a blank or a special character goes in double quotes, where the quote, dollar,
// backtick and backslash get a backslash. A percent sign is doubled because it starts a field code
// in Exec lines, and an empty argument needs quotes to exist at all.
TEST(MenuEntry, ExecArgumentsQuotedAsDesktopsRead) {
  EXPECT_EQ(ExecArgument("anna"), "anna");
  EXPECT_EQ(ExecArgument("/usr/bin/talvek-launch"), "/usr/bin/talvek-launch");
  EXPECT_EQ(ExecArgument("Zoë Ann"), "\"Zoë Ann\"");
  EXPECT_EQ(ExecArgument("a\"b$c`d\\e"), "\"a\\\"b\\$c\\`d\\\\e\"");
  EXPECT_EQ(ExecArgument("100%"), "100%%");
  EXPECT_EQ(ExecArgument(""), "\"\"");
  // The value's own escapes come on top: a backslash is doubled again.
  EXPECT_EQ(EntryValue(ExecArgument("a\\b")), "\"a\\\\\\\\b\"");
}

TEST(MenuEntry, FileNamesApartForEveryChild) {
  EXPECT_EQ(MenuEntryFileName("Anna"), "talvek-Anna.desktop");
  // The two bytes of ë become _C3_AB and the blank _20. The underscore is the escape sign, so one
  // in a name must be escaped too, or two names could end up with one file.
  EXPECT_EQ(MenuEntryFileName("Zoë Ann"), "talvek-Zo_C3_AB_20Ann.desktop");
  EXPECT_EQ(MenuEntryFileName("a_b"), "talvek-a_5Fb.desktop");  // never the same as the escape of another name
  EXPECT_NE(MenuEntryFileName("Anna"), MenuEntryFileName("anna"));
}

TEST(MenuEntry, NamesTheChildAndRunsTheLauncher) {
  const std::string entry = MenuEntryText("Ben", "/opt/talvek/bin/talvek-launch");
  EXPECT_NE(entry.find("\nName=TALVEK for Ben\n"), std::string::npos);
  // The newlines at both ends make each search match a whole line. Without the last one, this
  // search would also be met by the longer line that ends in /C.
  EXPECT_NE(entry.find("\nExec=/opt/talvek/bin/talvek-launch Ben\n"), std::string::npos);
  EXPECT_NE(entry.find("\nExec=/opt/talvek/bin/talvek-launch Ben /C\n"), std::string::npos);
  EXPECT_NE(entry.find("\nExec=/opt/talvek/bin/talvek-launch Ben /S\n"), std::string::npos);
  // The option stands before the name, because after it the launcher would hand it on to the drill
  // as a parameter.
  EXPECT_NE(entry.find("\nExec=/opt/talvek/bin/talvek-launch --progress Ben\n"), std::string::npos);
}

class TemporaryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvek-launch-tests-XXXXXX";
    // mkdtemp writes the real name over the X's, so the pattern has to be an array that can be
    // changed, and is copied to folder afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  void MakeProgram(const std::string& path) {
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // chmod, which is needed because a new file is not executable.
    std::ofstream(path) << "#!/bin/sh\n";
    chmod(path.c_str(), 0755);
  }
  std::string folder;
};

using ProgramLookup = TemporaryFolder;

TEST_F(ProgramLookup, BesideFirstThenAbsolutePathFoldersOnly) {
  for (const char* sub : {"/beside", "/onpath", "/cwd"}) std::filesystem::create_directory(folder + sub);
  MakeProgram(folder + "/onpath/talvek");
  MakeProgram(folder + "/cwd/talvek");
  std::filesystem::create_directory(folder + "/beside/talvek-report");  // a folder is no program
  // The path holds a dot, an empty entry and a relative folder before the absolute one. As the
  // test moves into the temporary folder, "cwd" would lead to a real program there if relative
  // entries were followed.
  const std::string path = ".::cwd:" + folder + "/onpath";
  // The current folder belongs to the whole process, so it is put back at the end, before the
  // temporary folder is removed. The checks between are EXPECT and not ASSERT, so a failure still
  // reaches that line.
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  EXPECT_EQ(FindProgram("talvek", folder + "/beside/", path), folder + "/onpath/talvek");
  MakeProgram(folder + "/beside/talvek");
  EXPECT_EQ(FindProgram("talvek", folder + "/beside/", path), folder + "/beside/talvek");
  EXPECT_EQ(FindProgram("talvek-report", folder + "/beside/", path), "");
  chmod((folder + "/onpath/talvek").c_str(), 0644);  // not executable
  EXPECT_EQ(FindProgram("talvek", "", path), "");
  std::filesystem::current_path(was);
}

using Children = TemporaryFolder;

TEST_F(Children, FoldersWithChildNamesSortedAsRead) {
  for (const char* name : {"ben", "Anna", ".hidden", "anna", "Carl"})
    std::filesystem::create_directory(folder + "/" + name);
  std::ofstream(folder + "/notes.txt") << "a file is no child";
  std::filesystem::create_directory_symlink(folder + "/ben", folder + "/Benny");
  const std::vector<std::string> children = ChildFoldersIn(folder);
  // Sorting ignores case first, and names equal but for case follow with the capital ahead: Anna,
  // then anna. Benny is a link to a folder and counts as one.
  EXPECT_EQ(children, (std::vector<std::string>{"Anna", "anna", "ben", "Benny", "Carl"}));
  EXPECT_EQ(NearMisses("ANNA", children), (std::vector<std::string>{"Anna", "anna"}));
  // The name itself is left out of its near misses: "anna" exists, so just "Anna" remains.
  EXPECT_EQ(NearMisses("anna", children), std::vector<std::string>{"Anna"});
  EXPECT_TRUE(ChildFoldersIn(folder + "/missing").empty());
}

LogLine Summary(int32_t day, int posed, int answered) {
  LogLine line;
  line.kind = LogLineKind::Summary;
  line.dayNumber = day;
  line.items[2] = SummaryItem{true, posed, answered};
  return line;
}

TEST(DrillOutcome, StreakCountsDaysInARowAcrossAMonth) {
  const int32_t day = DayNumber({2027, 3, 1});
  const std::set<int32_t> days{day - 5, day - 2, day - 1, day};  // Feb 24, Feb 27, Feb 28, Mar 1
  // The count runs back from the drill's own day and stops at the first gap: Mar 1, Feb 28 and Feb
  // 27 make 3. For Feb 24 the later days do not count, which leaves 1.
  EXPECT_EQ(OutcomeOfDrill(Summary(day, 5, 5), {}, 3, days).daysInARow, 3);
  EXPECT_EQ(OutcomeOfDrill(Summary(day - 5, 5, 5), {}, 3, days).daysInARow, 1);
}

TEST(DrillOutcome, FirstTriesFromAnswersElseWhatTheCountsTell) {
  EXPECT_EQ(OutcomeOfDrill(Summary(1, 5, 5), {}, 3, {1}).firstTry, 5);
  // 8 answers to 5 questions mean 3 wrong ones, but these may all belong to one question or to
  // three. The first tries therefore stay unknown, while 5 answers to 5 questions settle them.
  const DrillOutcome counted = OutcomeOfDrill(Summary(1, 5, 8), {}, 3, {1});
  EXPECT_EQ(counted.firstTry, std::nullopt);
  EXPECT_EQ(counted.wrongAnswers, 3);
  EXPECT_DOUBLE_EQ(counted.minutes, 3.0);
  // Shown at 0 s (wrong, 2 s), asked again at 3 s (right, 1 s), the next at 60 s (right, 60 s).
  const auto answer = [](int32_t shown_hundredths, bool right, int64_t seconds_hundredths, int64_t tryNumber) {
    AnswerLine line;
    line.kind = AnswerLineKind::Answer;
    line.dayNumber = 1;
    line.timeHundredths = shown_hundredths;
    line.right = right;
    line.secondsHundredths = seconds_hundredths;
    line.tryNumber = tryNumber;
    return line;
  };
  const std::vector<AnswerLine> answers{answer(0, false, 200, 1), answer(300, true, 100, 2),
                                        answer(6000, true, 6000, 1)};
  const DrillOutcome told = OutcomeOfDrill(Summary(1, 2, 3), answers, 3, {1});
  // Two answers are right, but one of them is a second try, so 1 counts. The minutes come from the
  // answers and not from the 3 passed in: the last is shown at 60 s and takes 60 s, which makes
  // 120 s from the first.
  EXPECT_EQ(told.firstTry, 1);
  EXPECT_DOUBLE_EQ(told.minutes, 2.0);  // first shown to the last Enter
  EXPECT_EQ(OutcomeText(told, "Anna"),
            (std::vector<std::string>{"Well done, Anna!", "You answered 2 questions: 1 right at the first try.",
                                      "That is 1.0 questions a minute.", "You practised today."}));
  // With 0 minutes there is no rate to tell, so that line is left out. The name "default" is not
  // greeted, and a single question has its own wording.
  EXPECT_EQ(OutcomeText(OutcomeOfDrill(Summary(1, 1, 1), {}, 0, {1}), "default"),
            (std::vector<std::string>{"Well done!", "You answered 1 question, right at the first try.",
                                      "You practised today."}));
}

}  // namespace
