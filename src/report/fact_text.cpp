/*
 * Lays out a child's facts for the terminal as one block of text. FactsText writes the heading,
 * the legend and a grid per kind, then hands the same grids to AdviceFor for the practice list and
 * the settings that go with it. Cell draws both the legend's keys and the grids' cells, so the two
 * cannot disagree. The TextStyle passed down decides colour, symbols and the width that the lines
 * are fitted to.
 */
#include "report/fact_text.h"

#include <cstdio>
#include <vector>

#include "report/fact_grid.h"
#include "report/practice_advice.h"
#include "report/printable_text.h"
#include "report/text_layout.h"

namespace {

constexpr const char* Reset = "\x1b[0m";
constexpr std::size_t RowLabelWidth = 4;

std::string Right(const std::string& text, std::size_t width) {
  // The comparison comes before the subtraction because the sizes are unsigned; a text wider than
  // the width is returned whole, not cut.
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

std::string Cell(FactState state, const TextStyle& style) {
  // The coloured symbols need both colour and Unicode; with either one lacking, control falls to
  // the letters below. Each coloured cell ends with Reset so that its colour does not run into the
  // next.
  if (style.colour && style.unicode) switch (state) {
      case FactState::Recalled:
        return "\x1b[32m\u25cf" + std::string(Reset);
      case FactState::Slow:
        return "\x1b[33m\u25cf" + std::string(Reset);
      case FactState::Missed:
        return "\x1b[31m\u25cf" + std::string(Reset);
      case FactState::NotAsked:
        return "\x1b[90m\u00b7" + std::string(Reset);
    }
  switch (state) {
    case FactState::Recalled:
      return "R";
    case FactState::Slow:
      return "S";
    case FactState::Missed:
      return "M";
    case FactState::NotAsked:
      break;
  }
  return ".";
}

// Fits the grid to the terminal before drawing anything: first the cell width, then the number of
// columns, which the heading numbers and every row then share. Rows are never left out, only
// columns on the right.
std::string Grid(const ChildProgress& child, const KindGrid& grid, const TextStyle& style) {
  const std::size_t span = static_cast<std::size_t>(grid.highest - grid.lowest + 1);
  // Three characters a cell if the whole span fits, else two. For 1 to 20 on 50 columns, 4 + 3 *
  // 20 = 64 is too wide, so cells of 2 are taken and need 44.
  const std::size_t cellWidth = RowLabelWidth + 3 * span <= style.columns ? 3 : 2;
  std::size_t shown = span;
  // Even cells of 2 may not fit: 40 columns leave (40 - 4) / 2 = 18 of the 20. The inner test
  // keeps the unsigned subtraction from wrapping on a terminal no wider than the row labels.
  if (RowLabelWidth + cellWidth * span > style.columns)
    shown = style.columns > RowLabelWidth ? (style.columns - RowLabelWidth) / cellWidth : 1;
  // A width of 5 leaves (5 - 4) / 2 = 0 cells, and one column is drawn even so.
  if (shown < 1) shown = 1;
  const int lastColumn = grid.lowest + static_cast<int>(shown) - 1;
  std::string text;
  const StateCounts& counts = grid.counts;
  text += Wrapped(std::string(KindNames[grid.kind]) + ", " + std::to_string(grid.lowest) + " to " +
                      std::to_string(grid.highest) + " (" + GridLayoutText(grid.kind) +
                      "): " + std::to_string(counts.recalled) + " of " + std::to_string(counts.facts) +
                      " facts recalled, " + std::to_string(counts.slow) + " right but slow, " +
                      std::to_string(counts.missed) + " missed, " + std::to_string(counts.notAsked) + " not yet asked",
                  style.columns, 2);
  // The column numbers: in cells of 3 as they are; in cells of 2 the tens
  // above the ones.
  std::string numbers = Right(std::string(KindSigns[grid.kind]), RowLabelWidth - 1) + " ";
  if (cellWidth == 3) {
    for (int column = grid.lowest; column <= lastColumn; ++column) numbers += Right(std::to_string(column), 3);
  } else {
    std::string tens(RowLabelWidth, ' ');
    bool anyTens = false;
    numbers = Right(std::string(KindSigns[grid.kind]), RowLabelWidth - 1) + " ";
    for (int column = grid.lowest; column <= lastColumn; ++column) {
      // Each column adds exactly two characters to both rows, so that tens and ones stay aligned:
      // 12 puts 1 above 2, while 7 has a blank above it. The tens row is printed only if some
      // column reaches 10.
      tens += column >= 10 ? " " + std::to_string(column / 10) : "  ";
      anyTens = anyTens || column >= 10;
      numbers += " " + std::to_string(column % 10);
    }
    if (anyTens) text += tens + "\n";
  }
  text += numbers + "\n";
  for (int row = grid.lowest; row <= grid.highest; ++row) {
    std::string line = Right(std::to_string(row), RowLabelWidth - 1) + " ";
    for (int column = grid.lowest; column <= lastColumn; ++column) {
      const FactPlace place{row, column};
      // Stopping at the first place that is no fact is right only because the gaps all lie to the
      // right: row 5 of subtraction has columns up to 5 and nothing after.
      if (!IsFact(grid.kind, place)) break;  // subtraction's triangle ends the row
      line += std::string(cellWidth - 1, ' ') + Cell(StateAt(child, grid, place), style);
    }
    text += line + "\n";
  }
  if (lastColumn < grid.highest)
    text += Wrapped("(columns " + std::to_string(lastColumn + 1) + " to " + std::to_string(grid.highest) +
                        " do not fit the terminal)",
                    style.columns, 1);
  return text;
}

std::string Seconds(int hundredths) {
  char text[32];
  // %g drops trailing zeros, so 300 reads 3 s and 250 reads 2.5 s.
  std::snprintf(text, sizeof text, "%g s", hundredths / 100.0);
  return text;
}

std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string FactsText(const ChildProgress& child, const TextStyle& style) {
  const ChildAnswers& answers = child.answers;
  // Answers that were not read give no text at all, while answers read without any grid to show
  // get a line saying so.
  if (!answers.read) return "";
  std::string text = "\n";
  const std::vector<KindGrid> grids = GridsOf(child);
  if (grids.empty()) return text + Wrapped("Facts: no answers kept yet.", style.columns, 2);
  text += Wrapped("Facts, each by the last " + std::to_string(StateAskings) + " times it was asked:", style.columns, 2);
  // The legend on one line where it fits, else a key a line.
  const std::vector<std::string> keys = {
      Cell(FactState::Recalled, style) + " recalled (at once, within " + Seconds(answers.fluentHundredths) + ")",
      Cell(FactState::Slow, style) + " right but slow", Cell(FactState::Missed, style) + " missed",
      Cell(FactState::NotAsked, style) + " not yet asked"};
  std::string legend;
  for (const std::string& key : keys) legend += "  " + key;
  // The size of the string would not do here, since it counts the colour codes and every byte of a
  // symbol.
  if (ShownWidth(legend) <= style.columns)
    text += legend + "\n";
  else
    for (const std::string& key : keys) text += Wrapped("  " + key, style.columns, 4);
  for (const KindGrid& grid : grids) text += "\n" + Grid(child, grid, style);
  if (answers.answersOffGrid > 0)
    text += Wrapped(
        "(" + Plural(answers.answersOffGrid, "answer", "answers") + " with numbers beyond 1 to 20 not in the grids)",
        style.columns, 1);

  const PracticeAdvice advice = AdviceFor(child, grids);
  text += "\n";
  // With no fact to practise there are no settings to suggest either, so the text ends here.
  if (advice.facts.empty())
    return text + Wrapped("To practise next: nothing; every fact asked lately was recalled.", style.columns, 2);
  text += "To practise next:\n";
  for (const PracticeFact& fact : advice.facts)
    text += Wrapped("  " + QuestionText(fact.kind, fact.place) + ": " + WhyText(fact), style.columns, 4);
  text += Wrapped(std::string(advice.settings.inUse ? "The settings now in use drill them: "
                                                    : "Settings that drill them (talvek /C): ") +
                      SettingsText(advice.settings) + ".",
                  style.columns, 2);
  return text;
}
