// Lines of the console's input taken from the bytes that came.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shared/line_input.h"

using namespace line_input;

namespace {

TEST(LineInput, ALineIsTakenWithItsLineEndAndACrBeforeItDropped) {
  struct Case {
    const char* input;
    const char* line;
    const char* left;
  } cases[] = {
      {"12\n34\n", "12", "34\n"}, {"12\r\n34", "12", "34"}, {"\n", "", ""},
      {"\r\n\r\n", "", "\r\n"},   {"a\rb\n", "a\rb", ""},  // a CR inside the line stays
      {"7\r\r\n", "7\r", ""},                              // only the one CR before the LF goes
  };
  for (const Case& c : cases) {
    std::string input = c.input;
    EXPECT_EQ(TakeLine(input, input.find('\n')), c.line) << c.input;
    EXPECT_EQ(input, c.left) << c.input;
  }
}

TEST(LineInput, MoreIsBroughtInUntilALineIsWhole) {
  std::string input = "4";
  std::vector<std::string> pieces = {"2", "\r", "\n9"};
  int fetches = 0;
  const auto fetch = [&] { input += pieces.at(static_cast<std::size_t>(fetches++)); };
  EXPECT_EQ(NextLine(
                input, [] { return false; }, fetch),
            "42");
  EXPECT_EQ(fetches, 3);
  EXPECT_EQ(input, "9");
}

TEST(LineInput, ALastLineWithoutItsLineEndStillCounts) {
  std::string input = "15\r";
  int fetches = 0;
  EXPECT_EQ(NextLine(
                input, [] { return true; }, [&] { ++fetches; }),
            "15");
  EXPECT_EQ(fetches, 0);
  EXPECT_TRUE(input.empty());
  // A whole line is taken before the end counts.
  input = "3\n8";
  EXPECT_EQ(NextLine(
                input, [] { return true; }, [&] { ++fetches; }),
            "3");
  EXPECT_EQ(NextLine(
                input, [] { return true; }, [&] { ++fetches; }),
            "8");
  EXPECT_EQ(fetches, 0);
}

}  // namespace
