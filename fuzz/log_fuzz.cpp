// Any bytes as RESULTS.TXT: the reader counts every line once (understood
// or skipped), reads the same whether the bytes come whole or in pieces,
// keeps its days in order, one record each, and the table in the terminal
// holds no control byte and no line wider than its 80 columns; the page is
// made without a script.
//
// Input: the first byte sets the size of the pieces (1 to 256), the rest is
// the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "report/html_report.h"
#include "report/log_reader.h"
#include "report/text_report.h"

namespace {

ChildProgress Read(std::string_view bytes, std::size_t piece) {
  ChildProgress progress;
  progress.name = "fuzz";
  LogReading reading;
  reading.progress = &progress;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    ReadLogBytes(reading, bytes.data() + at, std::min(piece, bytes.size() - at));
  FinishLogReading(reading);
  return progress;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = std::size_t{data[0]} + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const ChildProgress whole = Read(bytes, bytes.size() + 1);
  const ChildProgress pieces = Read(bytes, piece);
  FUZZ_CHECK(whole.drills == pieces.drills);
  FUZZ_CHECK(whole.skippedLines == pieces.skippedLines);
  FUZZ_CHECK(whole.firstSkippedLine == pieces.firstSkippedLine);
  FUZZ_CHECK(whole.days.size() == pieces.days.size());
  FUZZ_CHECK(whole.drills + whole.skippedLines <= LinesIn(bytes));
  uint64_t drills = 0;
  for (std::size_t d = 0; d < whole.days.size(); ++d) {
    drills += whole.days[d].drills;
    if (d > 0) FUZZ_CHECK(whole.days[d - 1].dayNumber < whole.days[d].dayNumber);
    for (const KindDay& kind : whole.days[d].kinds) FUZZ_CHECK(kind.figures.posed <= kind.figures.answered);
  }
  FUZZ_CHECK(drills == whole.drills);

  const std::string text = TextReport(whole, TextStyle{}, data[0] % 2 == 0);
  std::size_t width = 0;
  for (const char c : text) {
    FUZZ_CHECK(c == '\n' || (c >= 32 && c < 127));
    width = c == '\n' ? 0 : width + 1;
    FUZZ_CHECK(width <= 80);
  }
  const std::string page = HtmlReport({whole}, PageOptions{data[0] % 2 == 0, std::nullopt});
  FUZZ_CHECK(page.find("<script") == std::string::npos);
  return 0;
}
