#pragma once
// What the tests of talvek-report share: the fixture logs and golden files
// in tests/report/, read and (with TALVEK_UPDATE_GOLDEN=1 in the
// environment) rewritten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "report/log_reader.h"

inline std::string ReportTestPath(const std::string& relative) {
  return std::string(TALVEK_REPORT_TEST_DIR) + "/" + relative;
}

inline std::string ReadReportTestFile(const std::string& relative) {
  std::ifstream file(ReportTestPath(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The fixture child's progress, read as talvek-report reads it.
inline ChildProgress FixtureChild(const std::string& name, std::optional<int32_t> since = std::nullopt) {
  ChildProgress child;
  child.name = name;
  std::string error;
  EXPECT_TRUE(ReadLogFile(ReportTestPath("fixtures/" + name + "/RESULTS.TXT"), since, child, error)) << error;
  return child;
}

// The text against the golden file, byte for byte.
inline void ExpectGolden(const std::string& text, const std::string& golden) {
  const char* update = std::getenv("TALVEK_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(ReportTestPath("golden/" + golden), std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, ReadReportTestFile("golden/" + golden))
      << "golden file " << golden << " (TALVEK_UPDATE_GOLDEN=1 rewrites it)";
}
