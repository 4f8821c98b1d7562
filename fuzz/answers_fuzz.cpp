// Any bytes as ANSWERS.TXT: the reader counts every line once (an answer, a
// header, or skipped), reads the same whether the bytes come whole or in
// pieces, keeps each fact's counts consistent and its ring within bounds, and
// the grids, the list and the page made from them hold no control byte and,
// in the terminal, no line wider than its 80 columns.
//
// Input: the first byte sets the size of the pieces (1 to 256), the rest is
// the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "report/answers_reader.h"
#include "report/fact_page.h"
#include "report/fact_text.h"
#include "report/text_layout.h"

namespace {

ChildAnswers Read(std::string_view bytes, std::size_t piece) {
  ChildAnswers answers;
  AnswersReading reading;
  reading.answers = &answers;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    ReadAnswerBytes(reading, bytes.data() + at, std::min(piece, bytes.size() - at));
  FinishAnswerReading(reading);
  return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = std::size_t{data[0]} + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const ChildAnswers whole = Read(bytes, bytes.size() + 1);
  const ChildAnswers pieces = Read(bytes, piece);
  FUZZ_CHECK(whole.answers == pieces.answers);
  FUZZ_CHECK(whole.skippedLines == pieces.skippedLines);
  FUZZ_CHECK(whole.firstSkippedLine == pieces.firstSkippedLine);
  FUZZ_CHECK(whole.days.size() == pieces.days.size());
  FUZZ_CHECK(whole.answers + whole.skippedLines <= LinesIn(bytes));
  FUZZ_CHECK(whole.answersOffGrid <= whole.answers);
  uint64_t onGrid = 0;
  for (std::size_t k = 0; k < KindCount; ++k) {
    onGrid += whole.kinds[k].answers;
    for (std::size_t f = 0; f < FactsPerKind; ++f) {
      const FactRecord& fact = whole.kinds[k].facts[f];
      FUZZ_CHECK(fact.firstRights <= fact.askings && fact.askings <= fact.answers);
      FUZZ_CHECK(fact.recentCount <= RecentAskings && fact.recentCount <= fact.askings);
      FUZZ_CHECK(fact.recentNext < RecentAskings);
      FUZZ_CHECK(fact.answers == pieces.kinds[k].facts[f].answers);
    }
  }
  FUZZ_CHECK(onGrid + whole.answersOffGrid == whole.answers);
  for (std::size_t d = 1; d < whole.days.size(); ++d) FUZZ_CHECK(whole.days[d - 1].dayNumber < whole.days[d].dayNumber);

  ChildProgress child;
  child.name = "fuzz";
  child.answers = whole;
  child.answers.read = true;
  child.settingsRange[static_cast<std::size_t>(data[0] % KindCount)] = OperandRange{data[0] % 12, data[0] % 25};
  const std::string text = FactsText(child, TextStyle{});
  std::size_t width = 0;
  for (const char c : text) {
    FUZZ_CHECK(c == '\n' || (c >= 32 && c < 127));
    width = c == '\n' ? 0 : width + 1;
    FUZZ_CHECK(width <= DefaultColumns);
  }
  const std::string page = FactSection(child);
  for (const char c : page) FUZZ_CHECK(c == '\n' || static_cast<unsigned char>(c) >= 32);
  FUZZ_CHECK(page.find("<script") == std::string::npos);
  return 0;
}
