/*
 * Writes the part of a child's HTML page that deals with single facts. FactSection puts it
 * together: it takes the grids once and passes the same list to the heat maps, the progress chart
 * and the advice, so all speak of the same facts. The helpers return pieces of HTML or SVG as text
 * and keep no state between calls. A state's colour and wording come from FactColour and
 * StateWords, which the cells and the legend share.
 */
#include "report/fact_page.h"

#include <cstdio>

#include "report/calendar_date.h"
#include "report/fact_grid.h"
#include "report/html_report.h"
#include "report/practice_advice.h"
#include "report/svg_charts.h"

namespace {

std::string Seconds(uint32_t hundredths) {
  char text[32];
  // 342 hundredths become "3.4".
  std::snprintf(text, sizeof text, "%.1f", hundredths / 100.0);
  return text;
}

std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

const char* StateWords(FactState state) {
  switch (state) {
    case FactState::Recalled:
      return "recalled";
    case FactState::Slow:
      return "right but slow";
    case FactState::Missed:
      return "missed";
    case FactState::NotAsked:
      break;
  }
  return "not yet asked";
}

std::string CellTitle(const ChildProgress& child, const KindGrid& grid, FactPlace place) {
  const FactRecord& fact = child.answers.kinds[grid.kind].facts[FactIndex(place)];
  const FactState state = StateAt(child, grid, place);
  std::string title = QuestionText(grid.kind, place) + ": " + StateWords(state);
  // A fact with no answers has no times, median or last day to show.
  if (fact.askings == 0 && fact.answers == 0) return title;
  title += "; asked " + Plural(fact.askings, "time", "times");
  // Retries after a wrong answer add to answers but not to askings, so the two differ once a
  // question took more than one try.
  if (fact.answers > fact.askings) title += " (" + Plural(fact.answers, "answer", "answers") + ")";
  title += ", right at the first answer " + Plural(fact.firstRights, "time", "times");
  if (const std::optional<uint32_t> median = MedianHundredths(fact))
    title += "; median " + Seconds(*median) + " s (the last " + std::to_string(fact.recentCount) + ")";
  return title + "; last asked " + IsoDate(fact.lastDay);
}

std::string HeatMap(const ChildProgress& child, const KindGrid& grid) {
  // Both ends count: 2 to 12 spans 11 rows and 11 columns.
  const int span = grid.highest - grid.lowest + 1;
  const int width = FactGridLeft + span * FactPitch, height = FactGridTop + span * FactPitch;
  std::string svg = "<svg class=\"facts\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                    "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                    "\" role=\"img\" aria-label=\"" + std::string(KindNames[grid.kind]) + " facts\">";
  svg += "<text x=\"" + std::to_string(FactGridLeft / 2) + "\" y=\"14\" text-anchor=\"middle\">" +
         HtmlText(KindSigns[grid.kind]) + "</text>";
  // One pass labels both edges, as rows and columns run over the same operands.
  for (int i = 0; i < span; ++i) {
    const int value = grid.lowest + i;
    svg += "<text class=\"tick\" x=\"" + std::to_string(FactGridLeft + i * FactPitch + FactCell / 2) +
           "\" y=\"14\" text-anchor=\"middle\">" + std::to_string(value) + "</text>";
    svg += "<text class=\"tick\" x=\"" + std::to_string(FactGridLeft - 6) + "\" y=\"" +
           std::to_string(FactGridTop + i * FactPitch + FactCell / 2 + 4) + "\" text-anchor=\"end\">" +
           std::to_string(value) + "</text>";
  }
  for (int row = grid.lowest; row <= grid.highest; ++row)
    for (int column = grid.lowest; column <= grid.highest; ++column) {
      const FactPlace place{row, column};
      // Nothing is drawn for a place that is no fact, yet it keeps its room, since x and y come
      // from the operands and not from a running count.
      if (!IsFact(grid.kind, place)) continue;
      const FactState state = StateAt(child, grid, place);
      // In a grid from 2, column 5 stands three pitches right of the first cell.
      const int x = FactGridLeft + (column - grid.lowest) * FactPitch;
      const int y = FactGridTop + (row - grid.lowest) * FactPitch;
      const FactRecord& fact = child.answers.kinds[grid.kind].facts[FactIndex(place)];
      // The title stands first in the group, so a browser can show it as a tooltip over the cell
      // and over the text inside it.
      svg += "<g><title>" + CellTitle(child, grid, place) + "</title><rect x=\"" + std::to_string(x) + "\" y=\"" +
             std::to_string(y) + "\" width=\"" + std::to_string(FactCell) + "\" height=\"" + std::to_string(FactCell) +
             "\" fill=\"" + std::string(FactColour(state)) + "\"/>";
      // Inside the cell where it has room: the median time, and the first
      // answers right of the askings.
      if (const std::optional<uint32_t> median = MedianHundredths(fact)) {
        // The ink follows the cell's colour: white on recalled and missed, dark otherwise.
        const char* ink = state == FactState::Recalled || state == FactState::Missed ? "#ffffff" : "#1d1f22";
        // The baselines lie 15 and 27 below the cell's top, so a FactCell made smaller than that
        // would push the second line out.
        svg += "<text class=\"cell\" x=\"" + std::to_string(x + FactCell / 2) + "\" y=\"" + std::to_string(y + 15) +
               "\" text-anchor=\"middle\" style=\"fill:" + ink + "\">" + Seconds(*median) + "</text>";
        svg += "<text class=\"cell\" x=\"" + std::to_string(x + FactCell / 2) + "\" y=\"" + std::to_string(y + 27) +
               "\" text-anchor=\"middle\" style=\"fill:" + ink + "\">" + std::to_string(fact.firstRights) + "/" +
               std::to_string(fact.askings) + "</text>";
      }
      svg += "</g>";
    }
  return svg + "</svg>";
}

std::string Legend(int fluentHundredths) {
  std::string html = "<p class=\"legend\">";
  // The states are listed by hand; a new FactState needs a place here as well as in StateWords and
  // FactColour.
  for (const FactState state : {FactState::Recalled, FactState::Slow, FactState::Missed, FactState::NotAsked}) {
    html +=
        "<span class=\"key\"><svg width=\"14\" height=\"14\" viewBox=\"0 0 14 14\" aria-hidden=\"true\"><rect "
        "width=\"14\" height=\"14\" fill=\"" +
        std::string(FactColour(state)) + "\"/></svg>" + StateWords(state);
    if (state == FactState::Recalled) {
      char seconds[32];
      // %g drops needless zeros: 300 is written 3 and 250 is written 2.5.
      std::snprintf(seconds, sizeof seconds, "%g", fluentHundredths / 100.0);
      html += std::string(": right at the first answer, within ") + seconds + " s";
    }
    html += "</span> ";
  }
  return html + "</p>\n<p class=\"lead\">Each fact by the last " + std::to_string(StateAskings) +
         " times it was asked. In a cell: the median time to the first answer, in seconds, and the first answers "
         "right of the times asked.</p>\n";
}

// The share of each kind's facts recalled, one point a day it was answered.
std::string ProgressChart(const ChildProgress& child, const std::vector<KindGrid>& grids) {
  // The margins leave room for the percent labels on the left, the legend above and the dates
  // below.
  constexpr int left = 46, top = 28, plotWidth = 700, plotHeight = 120, width = left + plotWidth + 20,
                height = top + plotHeight + 30;
  int32_t first = 0, last = 0;
  bool any = false;
  // lines[g] belongs to grids[g]. A line is added for a grid even when it has no points, because
  // the drawing below uses one index for both.
  std::vector<std::vector<RecalledShare>> lines;
  for (const KindGrid& grid : grids) {
    lines.push_back(RecalledOverTime(child, grid));
    for (const RecalledShare& share : lines.back()) {
      // The span of days is taken over all the grids, so that their lines share one time axis.
      first = any ? std::min(first, share.dayNumber) : share.dayNumber;
      last = any ? std::max(last, share.dayNumber) : share.dayNumber;
      any = true;
    }
  }
  if (!any) return "";
  // With a single day the division would be by zero, so the point goes to the middle, 46 + 350 =
  // 396. Otherwise the first day stands at 56 and the last at 736, ten inside each edge, which
  // leaves room for the marks.
  const auto X = [&](int32_t day) {
    return last == first ? left + plotWidth / 2.0
                         : left + 10 + (plotWidth - 20.0) * (day - first) / static_cast<double>(last - first);
  };
  // In SVG y grows downwards, so a full share is at the top: 1 gives 34, 0.5 gives 88 and 0 gives
  // 142.
  const auto Y = [&](double share) { return top + 6 + (plotHeight - 12.0) * (1 - share); };
  char number[64];
  std::string svg = "<svg class=\"progress\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                    std::to_string(height) + "\" role=\"img\" aria-label=\"share of the facts recalled\">";
  svg += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
         std::to_string(plotWidth) + "\" height=\"" + std::to_string(plotHeight) + "\" fill=\"" +
         std::string(PlotAreaColour) + "\"/>";
  for (const int percent : {0, 50, 100}) {
    std::snprintf(number, sizeof number, "%.1f", Y(percent / 100.0));
    svg += "<text class=\"tick\" x=\"" + std::to_string(left - 6) + "\" y=\"" + number +
           "\" text-anchor=\"end\" dy=\"4\">" + std::to_string(percent) + " %</text>";
  }
  svg += "<text class=\"tick\" x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(height - 8) + "\">" +
         IsoDate(first) + "</text>";
  // With one day both labels would show the same date.
  if (last != first)
    svg += "<text class=\"tick\" x=\"" + std::to_string(left + plotWidth) + "\" y=\"" + std::to_string(height - 8) +
           "\" text-anchor=\"end\">" + IsoDate(last) + "</text>";
  int legendX = left;
  for (std::size_t g = 0; g < grids.size(); ++g) {
    const std::string colour(KindColours[grids[g].kind]);
    std::string points;
    for (const RecalledShare& share : lines[g]) {
      // A grid with no facts would divide by zero; its share is drawn as 0.
      std::snprintf(number, sizeof number, "%.1f,%.1f ", X(share.dayNumber),
                    Y(share.facts == 0 ? 0 : static_cast<double>(share.recalled) / static_cast<double>(share.facts)));
      points += number;
    }
    svg += "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\" points=\"" + points + "\"/>";
    // A mark at each day's point, so a kind answered on one day shows too.
    for (const RecalledShare& share : lines[g]) {
      std::snprintf(number, sizeof number, "cx=\"%.1f\" cy=\"%.1f\"", X(share.dayNumber),
                    Y(share.facts == 0 ? 0 : static_cast<double>(share.recalled) / static_cast<double>(share.facts)));
      svg += "<circle " + std::string(number) + " r=\"3\" fill=\"" + colour + "\"/>";
    }
    svg += "<rect x=\"" + std::to_string(legendX) + "\" y=\"8\" width=\"12\" height=\"12\" fill=\"" + colour + "\"/>";
    svg += "<text x=\"" + std::to_string(legendX + 16) + "\" y=\"18\">" + std::string(KindNames[grids[g].kind]) +
           "</text>";
    // The legend's keys stand side by side above the plot, so a kind's name has to fit in what the
    // 150 leaves after its colour square.
    legendX += 150;
  }
  return svg + "</svg>";
}

}  // namespace

std::string_view FactColour(FactState state) {
  switch (state) {
    case FactState::Recalled:
      return RecalledColour;
    case FactState::Slow:
      return SlowColour;
    case FactState::Missed:
      return MissedColour;
    case FactState::NotAsked:
      break;
  }
  return NotAskedColour;
}

std::string FactSection(const ChildProgress& child) {
  const ChildAnswers& answers = child.answers;
  // Without an answers file, or with one that could not be read, the section is left out
  // altogether, heading included.
  if (!answers.read) return "";
  std::string html = "<div class=\"facts\">\n<h3>The facts</h3>\n";
  // Told before the grids are looked at, so a file of which no line was understood says so and
  // does not just seem empty.
  if (answers.skippedLines > 0)
    html += "<p class=\"note\">" + Plural(answers.skippedLines, "line", "lines") + " of " + HtmlText(answers.path) +
            (answers.skippedLines == 1 ? " was" : " were") + " not understood and left out (the first is line " +
            std::to_string(answers.firstSkippedLine) + ").</p>\n";
  const std::vector<KindGrid> grids = GridsOf(child);
  // The outer div is already open, so this early return closes it.
  if (grids.empty()) return html + "<p class=\"lead\">No answers kept yet.</p>\n</div>\n";
  html += Legend(answers.fluentHundredths);
  for (const KindGrid& grid : grids) {
    const StateCounts& counts = grid.counts;
    // The facts not yet asked are not named in the caption, but they are in its total, which is
    // the sum of all four states.
    html += "<figure class=\"grid\"><figcaption><strong>" + std::string(KindNames[grid.kind]) + "</strong>, " +
            std::to_string(grid.lowest) + " to " + std::to_string(grid.highest) + " (" +
            HtmlText(GridLayoutText(grid.kind)) + "): " + std::to_string(counts.recalled) + " of " +
            std::to_string(counts.facts) + " recalled, " + std::to_string(counts.slow) + " right but slow, " +
            std::to_string(counts.missed) + " missed</figcaption>" + HeatMap(child, grid) + "</figure>\n";
  }
  if (answers.answersOffGrid > 0)
    html += "<p class=\"lead\">" + Plural(answers.answersOffGrid, "answer", "answers") +
            " with numbers beyond 1 to 20 are not in the grids.</p>\n";
  html +=
      "<figure class=\"chart\"><figcaption>The share of each kind's facts recalled, at the end of each day "
      "practised</figcaption>" +
      ProgressChart(child, grids) + "</figure>\n";
  const PracticeAdvice advice = AdviceFor(child, grids);
  html += "<div class=\"practice\"><h3>What to practise next</h3>\n";
  // Two divs are open here, the practice one and the section's, and this return closes both. Past
  // it, the paragraph after the list closes the first and the last line of the function the
  // second.
  if (advice.facts.empty())
    return html + "<p class=\"lead\">Nothing: every fact asked lately was recalled.</p></div>\n</div>\n";
  html += "<ul class=\"practice\">\n";
  for (const PracticeFact& fact : advice.facts)
    html += "<li><strong>" + HtmlText(QuestionText(fact.kind, fact.place)) + "</strong>: " + HtmlText(WhyText(fact)) +
            "</li>\n";
  // The settings are written either way; inUse only chooses the words before them.
  html += "</ul>\n<p class=\"lead\">" +
          std::string(advice.settings.inUse ? "The settings now in use drill them: " : "Settings that drill them: ") +
          HtmlText(SettingsText(advice.settings)) + ".</p></div>\n";
  return html + "</div>\n";
}
