// The command line as words split at blanks, whatever the shell's quoting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line.h"

namespace {

// The program's name goes in front, as in main's argument array. It is not among the words
// returned, so no arguments give no words.
std::vector<std::string> WordsOf(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "talvek");
  return CommandLineWords(static_cast<int>(arguments.size()), arguments.data());
}

using Words = std::vector<std::string>;

TEST(CommandLine, NoArgumentsNoWords) { EXPECT_EQ(WordsOf({}), Words{}); }

TEST(CommandLine, EachArgumentIsAWord) { EXPECT_EQ(WordsOf({"/C", "extra"}), (Words{"/C", "extra"})); }

TEST(CommandLine, AnArgumentWithBlanksIsSplit) {
  EXPECT_EQ(WordsOf({"/C extra"}), (Words{"/C", "extra"}));
  // A tab counts as a blank, and two blanks in a row make no empty word between them.
  EXPECT_EQ(WordsOf({"/S\tmore  words"}), (Words{"/S", "more", "words"}));
}

TEST(CommandLine, LeadingAndTrailingBlanksGoWithTheLine) {
  EXPECT_EQ(WordsOf({" /S"}), Words{"/S"});
  // Blanks ending one argument and starting the next add no word either.
  EXPECT_EQ(WordsOf({"/S  ", "  x "}), (Words{"/S", "x"}));
}

TEST(CommandLine, EmptyOrBlankArgumentsAreNoWords) {
  EXPECT_EQ(WordsOf({""}), Words{});
  // Empty arguments take no place in the result, so "/C" is still the first word.
  EXPECT_EQ(WordsOf({"", "  ", "/C"}), Words{"/C"});
}

}  // namespace
