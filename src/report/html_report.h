#pragma once
// The report as one self-contained HTML page: no scripts, no fonts or
// pictures from elsewhere (a Content-Security-Policy forbids any load), so it
// reads the same opened from a USB stick or mailed to a teacher. With several
// children a class overview comes first: each child's last week, accuracy
// and speed per kind side by side. Then one section per child: the trend
// lines, the calendar of days practised, the share right and the questions
// a minute over time, and the table of the last days.
#include <string>
#include <vector>

#include "report/progress.h"

struct PageOptions {
  bool allDays = false;
  std::optional<int32_t> sinceDay;
};

std::string HtmlReport(const std::vector<ChildProgress>& children, const PageOptions& options);

// Text for the page: &, <, >, " and ' as character references, and nothing
// that is not printable Unicode (report/printable_text.h).
std::string HtmlText(std::string_view text);
