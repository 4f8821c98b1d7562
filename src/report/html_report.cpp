/*
 * Builds the whole progress page as one HTML string that carries its own style sheet and inline
 * charts. HtmlReport writes the head and introduction, then an overview table if there are several
 * children, then a section for each child with trends, charts, facts and a table of days. The
 * overview's links and the sections' ids both come from a child's position in the list, so both
 * must walk the same list in the same order. Names, log paths and trend words pass through
 * HtmlText before they enter the page, while the chart and fact functions return markup that is
 * inserted as it is.
 */
#include "report/html_report.h"

#include "report/calendar_date.h"
#include "report/fact_page.h"
#include "report/printable_text.h"
#include "report/share_band.h"
#include "report/svg_charts.h"
#include "report/text_report.h"

namespace {

// The class names here are tied to the strings built below. In particular, rate and count hide
// whole columns on a narrow screen, so a heading and all the cells under it must carry the same
// class, or the rows shift against their headings.
constexpr const char* Style = R"(
body { font-family: "DejaVu Sans", "Helvetica Neue", Arial, sans-serif; color: #1d1f22; background: #ffffff;
       margin: 0 auto; padding: 16px 24px 40px; max-width: 880px; line-height: 1.4; }
h1 { font-size: 26px; margin: 8px 0 4px; }
h2 { font-size: 22px; margin: 36px 0 4px; padding-top: 12px; border-top: 2px solid #d0d3d8; }
h3 { font-size: 16px; margin: 22px 0 6px; }
p.lead { margin: 0 0 8px; color: #45484d; }
p.note { color: #8a4b00; }
ul.trend { margin: 6px 0; padding-left: 20px; }
ul.trend li { margin: 2px 0; }
svg { display: block; overflow: visible; }
svg text { font-size: 13px; fill: #1d1f22; }
svg text.tick { font-size: 11px; fill: #55585d; }
table { border-collapse: collapse; font-size: 14px; margin-top: 4px; }
th, td { padding: 3px 9px; text-align: right; white-space: nowrap; }
th { background: #f0f1f3; font-weight: 600; }
th.kind { text-align: center; }
td.name, th.name { text-align: left; }
tbody tr:nth-child(even) td { background: #f8f8f9; }
td.good { color: #0d6b35; font-weight: 600; }
td.fair { color: #8a6400; font-weight: 600; }
td.poor { color: #b3211a; font-weight: 600; }
td.bar { text-align: left; }
td.bar svg { display: inline-block; vertical-align: middle; margin-right: 6px; }
svg { max-width: 100%; height: auto; }
svg text.cell { font-size: 10px; }
figure { margin: 10px 0 18px; }
figcaption { margin: 0 0 6px; }
p.legend .key { display: inline-block; margin: 0 14px 4px 0; white-space: nowrap; }
p.legend .key svg { display: inline-block; vertical-align: -2px; margin-right: 5px; }
ul.practice { margin: 6px 0; padding-left: 20px; }
/* A phone: the charts scale down with the page, the tables drop their
   questions-a-minute, drills and minutes columns and wrap their cells. */
@media (max-width: 600px) {
  body { padding: 8px 10px 24px; }
  h1 { font-size: 21px; }
  h2 { font-size: 19px; }
  table { font-size: 12px; }
  th, td { padding: 2px 4px; white-space: normal; }
  td.bar svg { display: none; }
  .rate, .count { display: none; }
  p.note, p.lead { overflow-wrap: anywhere; }
}
/* On paper: no heading left at a page's foot, no chart, grid or table cut. */
@media print {
  body { max-width: none; padding: 0; }
  h2, h3, figcaption { break-after: avoid; page-break-after: avoid; }
  figure, svg, table, tr, ul.trend, div.practice, p.legend { break-inside: avoid; page-break-inside: avoid; }
  section { break-before: auto; }
}
)";

// The attribute comes with its leading space, so it can be appended straight to an opening td.
// Without a percentage it is empty and the cell keeps the plain style.
std::string ShareClass(std::optional<int> percent) {
  if (!percent) return "";
  switch (BandOfShare(*percent)) {
    case ShareBand::Good:
      return " class=\"good\"";
    case ShareBand::Fair:
      return " class=\"fair\"";
    case ShareBand::Poor:
      break;
  }
  return " class=\"poor\"";
}

std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Ids are made from the position, not the name, so two children of the same name still get
// different targets: index 0 gives child-1.
std::string Anchor(std::size_t index) { return "child-" + std::to_string(index + 1); }

// Works in two passes, because the table's columns are known only after every child's week has
// been added up. The first pass fills weeks and marks the kinds that occur, the second writes a
// row per child, with weeks[c] belonging to children[c].
std::string Overview(const std::vector<ChildProgress>& children) {
  const std::optional<int32_t> newest = NewestDay(children);
  std::string html = "<section id=\"overview\"><h2>Class overview</h2>\n";
  if (!newest) return html + "<p class=\"lead\">No child has a drill yet.</p></section>\n";
  // The week counts both its ends, hence 6 and not 7: a newest day of 100 gives days 94 to 100.
  html += "<p class=\"lead\">The week from " + IsoDate(*newest - 6) + " to " + IsoDate(*newest) +
          ": for each child and kind, the share of answers right and the questions a minute.</p>\n";
  // The kinds that some child practised in the week.
  std::vector<std::array<Figures, KindCount>> weeks;
  std::array<bool, KindCount> present{};
  std::size_t kindColumns = 0;
  for (const ChildProgress& child : children) {
    weeks.push_back(WeekFigures(child, *newest));
    for (std::size_t k = 0; k < KindCount; ++k) present[k] = present[k] || weeks.back()[k].answered > 0;
  }
  // The number of kind columns becomes the colspan of the single cell that an idle child's row
  // gets.
  for (const bool kind : present) kindColumns += kind ? 1 : 0;
  html += "<table><thead><tr><th class=\"name\">child</th>";
  for (std::size_t k = 0; k < KindCount; ++k)
    if (present[k]) html += "<th class=\"kind\">" + std::string(KindNames[k]) + "</th>";
  html += "</tr></thead><tbody>\n";
  for (std::size_t c = 0; c < children.size(); ++c) {
    const std::array<Figures, KindCount>& week = weeks[c];
    html += "<tr><td class=\"name\"><a href=\"#" + Anchor(c) + "\">" + HtmlText(children[c].name) + "</a></td>";
    bool practised = false;
    for (const Figures& kind : week) practised = practised || kind.answered > 0;
    // A child without an answer in the week still has a row, so that the link to the section
    // remains. The last day practised is added only if there is one, as back() must not be called
    // on an empty list.
    if (!practised) {
      html += "<td class=\"bar\" colspan=\"" + std::to_string(kindColumns) + "\">no drill in the week" +
              (children[c].days.empty() ? std::string()
                                        : "; last practised " + IsoDate(children[c].days.back().dayNumber)) +
              "</td></tr>\n";
      continue;
    }
    for (std::size_t k = 0; k < KindCount; ++k) {
      if (!present[k]) continue;
      const std::optional<int> percent = PercentRight(week[k]);
      // Another child practised this kind, so the column exists; the dash fills it and keeps the
      // later kinds under their own headings.
      if (!percent) {
        html += "<td class=\"bar\">-</td>";
        continue;
      }
      html += "<td class=\"bar\">" + ShareBarSvg(percent) + PercentText(percent) + ", " + RateText(PerMinute(week[k])) +
              " a min</td>";
    }
    html += "</tr>\n";
  }
  return html + "</tbody></table></section>\n";
}

// Lists the days newest first, at most TableDays of them unless allDays is set. The kinds are
// taken from all of the child's days and not just the rows shown, so a kind drilled only in
// earlier days still has its columns, with empty cells.
std::string DayTable(const ChildProgress& child, bool allDays) {
  const std::array<bool, KindCount> present = KindsPresent(child.days);
  std::string html =
      "<table><thead><tr><th class=\"name\" rowspan=\"2\">date</th><th class=\"count\" rowspan=\"2\">drills</th>"
      "<th class=\"count\" rowspan=\"2\">minutes</th>";
  for (std::size_t k = 0; k < KindCount; ++k)
    if (present[k]) html += "<th class=\"kind\" colspan=\"2\">" + std::string(KindNames[k]) + "</th>";
  // (On a narrow screen the rate columns go, and the kind's heading spans its share alone.)
  html += "</tr><tr>";
  for (std::size_t k = 0; k < KindCount; ++k)
    if (present[k]) html += "<th>right</th><th class=\"rate\">a minute</th>";
  html += "</tr></thead><tbody>\n";
  const std::size_t shown = allDays ? child.days.size() : std::min(child.days.size(), TableDays);
  for (std::size_t i = 0; i < shown; ++i) {
    // The days are stored oldest first, so the index counts back from the end: of 30 days, i = 0
    // reads element 29 and i = 1 element 28.
    const DayRecord& day = child.days[child.days.size() - 1 - i];
    // The minutes become a dash only if every drill of the day was untimed: 3 untimed of 3 gives
    // the dash, 2 of 3 gives the recorded minutes.
    html += "<tr><td class=\"name\">" + IsoDate(day.dayNumber) + "</td><td class=\"count\">" +
            std::to_string(day.drills) + "</td><td class=\"count\">" +
            (day.untimedDrills == day.drills ? "-" : std::to_string(day.minutes)) + "</td>";
    for (std::size_t k = 0; k < KindCount; ++k) {
      if (!present[k]) continue;
      if (!day.kinds[k].present) {
        // Two cells, matching the colspan of 2 in the heading; the second carries the rate class
        // so that it disappears along with the rest of its column on a narrow screen.
        html += "<td></td><td class=\"rate\"></td>";
        continue;
      }
      const std::optional<int> percent = PercentRight(day.kinds[k].figures);
      html += "<td" + ShareClass(percent) + ">" + PercentText(percent) + "</td><td class=\"rate\">" +
              RateText(PerMinute(day.kinds[k].figures)) + "</td>";
    }
    html += "</tr>\n";
  }
  html += "</tbody></table>\n";
  // Never true with allDays, since shown is then the full count.
  if (shown < child.days.size())
    html +=
        "<p class=\"lead\">" + Plural(child.days.size() - shown, "earlier day", "earlier days") + " not shown.</p>\n";
  return html;
}

// Writes one child's part of the page, with notes about idleness and skipped lines before anything
// that needs days. The idle note compares with the newest day of all the children: if that is 100,
// a last day of 94 is still within the week and 93 is not. A lone child gets no heading here,
// because the page's title already has the name.
std::string ChildSection(const ChildProgress& child, std::size_t index, bool named, const PageOptions& options,
                         std::optional<int32_t> newestDay) {
  std::string html = "<section id=\"" + Anchor(index) + "\">";
  if (named) html += "<h2>" + HtmlText(child.name) + "</h2>";
  html += "\n";
  // A child idle in the page's week (the one up to the newest day of all).
  if (newestDay && !child.days.empty() && child.days.back().dayNumber < *newestDay - 6)
    html += "<p class=\"lead idle\">last practised " + IsoDate(child.days.back().dayNumber) + "</p>\n";
  // This stands ahead of the test for days, so a child whose log gave no usable drill still shows
  // how many lines were left out and where the first one is.
  if (child.skippedLines > 0)
    html += "<p class=\"note\">" + Plural(child.skippedLines, "line", "lines") + " of " + HtmlText(child.logPath) +
            (child.skippedLines == 1 ? " was" : " were") + " not understood and left out (the first is line " +
            std::to_string(child.firstSkippedLine) + ").</p>\n";
  // Everything further down calls front() or back() on the days, which is undefined on an empty
  // list, so the section has to be closed and returned here.
  if (child.days.empty()) {
    html += "<p class=\"lead\">No drills";
    if (options.sinceDay) html += " since " + IsoDate(*options.sinceDay);
    return html + ".</p></section>\n";
  }
  html += "<p class=\"lead\">" + Plural(child.days.size(), "day", "days") + " practised from " +
          IsoDate(child.days.front().dayNumber) + " to " + IsoDate(child.days.back().dayNumber) + ", " +
          Plural(child.drills, "drill", "drills") + ".</p>\n";
  html += "<h3>How it goes: the last " + std::to_string(TrendDays) + " days of each kind against the " +
          std::to_string(TrendDays) + " before</h3>\n<ul class=\"trend\">\n";
  const std::array<bool, KindCount> present = KindsPresent(child.days);
  for (std::size_t k = 0; k < KindCount; ++k) {
    if (!present[k]) continue;
    // The trend is worded against this child's own last day, not the newest day of the whole page.
    const KindTrend trend = TrendOf(child, k);
    html += "<li><strong>" + std::string(KindNames[k]) + ":</strong> " +
            HtmlText(TrendWords(trend, child.days.back().dayNumber)) + "</li>\n";
  }
  html += "</ul>\n";
  html += "<h3>Days practised, coloured by the share of answers right</h3>\n" + CalendarSvg(child) + "\n";
  html += "<h3>Share of answers right, each day</h3>\n" + ShareChartSvg(child) + "\n";
  html += "<h3>Questions a minute, each day</h3>\n" + SpeedChartSvg(child) + "\n";
  // Adds nothing for a child without ANSWERS.TXT, so the heading of this part has to come from
  // FactSection itself.
  html += FactSection(child);
  html += std::string("<h3>") + (options.allDays ? "Every day" : "The last days") + "</h3>\n" +
          DayTable(child, options.allDays);
  return html + "</section>\n";
}

}  // namespace

// Makes text fit for both element content and quoted attributes. PrintableText runs first, so
// whatever it puts into the text is escaped as well. Each character is then handled once, which
// keeps the ampersand of a new entity from being escaped again. The bytes of a multi-byte UTF-8
// character match none of the cases and pass unchanged.
std::string HtmlText(std::string_view text) {
  const std::string printable = PrintableText(text, true);
  std::string html;
  for (const char c : printable) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        html += c;
    }
  }
  return html;
}

// Puts the page together in reading order. The sinceDay option only changes the wording here and
// in the sections: no day is filtered out, so the children must arrive already limited to that
// period.
std::string HtmlReport(const std::vector<ChildProgress>& children, const PageOptions& options) {
  std::string title = "Progress in TALVEK";
  // The name is escaped once at this point, as the title is then used twice, in the head and in
  // the h1.
  if (children.size() == 1) title += ": " + HtmlText(children.front().name);
  // The policy blocks scripts and everything loaded from elsewhere, and allows inline styles
  // because the style sheet is part of the page. A section that came to rely on a script, a font
  // file or a linked image would not work under it.
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      title + "</title>\n<style>" + Style + "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
  html += "<p class=\"lead\">From the results log RESULTS.TXT";
  if (options.sinceDay) html += ", the drills since " + IsoDate(*options.sinceDay);
  html +=
      ". The share right is the questions answered right of the answers given; a question answered wrong "
      "is asked again until it is right.</p>\n";
  // The same test decides whether the sections are named: a single child needs neither a
  // comparison nor a second heading.
  if (children.size() > 1) html += Overview(children);
  // Taken over all the children, so each section measures idleness against the same week that the
  // overview shows.
  const std::optional<int32_t> newestDay = NewestDay(children);
  for (std::size_t c = 0; c < children.size(); ++c)
    html += ChildSection(children[c], c, children.size() > 1, options, newestDay);
  return html + "</body>\n</html>\n";
}
