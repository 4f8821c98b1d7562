// The launcher's rules for Windows that are plain C++: the folder names
// Windows takes and the command line that gives a program its arguments
// back. Run on every system; built for Windows, the command lines are also
// split by Windows itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/windows_command_line.h"
#include "launch/windows_folder_name.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

TEST(WindowsFolderName, RefusesWhatWindowsWouldNotMakeOrWouldTakeForADevice) {
  for (const char* name : {"Anna", "anna.b", "Ben 2", "Zoë", "COM0", "COM10", "console", "nullo", "LPT"})
    EXPECT_TRUE(WindowsTakesFolderName(name)) << name;
  for (const char* name : {"a\\b", "a:b", "a*", "a?", "a\"b", "a<b", "a>b", "a|b", "anna.", "anna ", "CON", "con",
                           "Nul", "nul.txt", "AUX .x", "COM1", "lpt9", "PRN"})
    EXPECT_FALSE(WindowsTakesFolderName(name)) << name;
}

// Each argument and the command line's form of it.
const std::vector<std::pair<std::string, std::string>> ArgumentCases = {
    {"Anna", "Anna"},
    {"/C", "/C"},
    {"", "\"\""},
    {"Anna Lena", "\"Anna Lena\""},
    {"tab\there", "\"tab\there\""},
    {"a\"b", "\"a\\\"b\""},
    {"C:\\Users\\x", "C:\\Users\\x"},              // backslashes alone are plain
    {"C:\\a b\\", "\"C:\\a b\\\\\""},              // doubled before the closing quote
    {"x\\\"y", "\"x\\\\\\\"y\""},                  // a backslash before a quote, both escaped
    {"back\\\\ slashes", "\"back\\\\ slashes\""},  // backslashes not before a quote stay as they are
    {"Zoë", "Zoë"},
};

TEST(WindowsCommandLine, ArgumentsQuotedAsWindowsSplitsThem) {
  for (const auto& [argument, written] : ArgumentCases) EXPECT_EQ(WindowsArgument(argument), written) << argument;
  EXPECT_EQ(WindowsCommandLine("C:\\Program Files\\TALVEK\\talvek.exe", {"/C", "Anna Lena"}),
            "\"C:\\Program Files\\TALVEK\\talvek.exe\" /C \"Anna Lena\"");
}

#ifdef _WIN32
TEST(WindowsCommandLine, WindowsSplitsItIntoTheSameArguments) {
  std::vector<std::string> arguments;
  for (const auto& [argument, written] : ArgumentCases) arguments.push_back(argument);
  const std::string line = WindowsCommandLine("C:\\some where\\talvek.exe", arguments);
  const std::wstring wide(line.begin(), line.end());  // widened byte by byte, as the cases below are
  int count = 0;
  wchar_t** split = CommandLineToArgvW(wide.c_str(), &count);
  ASSERT_NE(split, nullptr);
  ASSERT_EQ(count, static_cast<int>(arguments.size()) + 1);
  EXPECT_EQ(std::wstring(split[0]), L"C:\\some where\\talvek.exe");
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    EXPECT_EQ(std::wstring(split[i + 1]), std::wstring(arguments[i].begin(), arguments[i].end())) << arguments[i];
  LocalFree(split);
}
#endif
