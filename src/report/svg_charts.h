#pragma once
// The page's pictures, as inline SVG that any browser draws without scripts:
// a calendar of the days practised, each day coloured by how it went; per
// kind, the share of answers right and the questions a minute, one point a
// day, with axes, dates and a legend; and the bar of a share for the class
// overview. Sizes are in CSS pixels and never scaled, so a screenshot shows
// each part at a place that follows from its data.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "report/progress.h"

// How a day went, by its share of answers right, and its calendar colour.
inline constexpr std::string_view GoodColour = "#1a9850";      // at least 90 %
inline constexpr std::string_view FairColour = "#f2b400";      // at least 75 %
inline constexpr std::string_view PoorColour = "#d73027";      // below 75 %
inline constexpr std::string_view NoDrillColour = "#e3e5e8";   // a day without a drill
inline constexpr std::string_view PlotAreaColour = "#fbfbfc";  // the background of a chart's plot area
inline constexpr std::array<std::string_view, KindCount> KindColours{"#1f5fbf", "#8e3fbf", "#0f8a7e", "#7a4a12"};

std::string_view ShareColourOf(int percent);

// Calendar: weeks as columns (Monday at the top), up to 53 to a row, from
// the week of the first day practised to the last; cells of 12 x 12 pixels
// 15 apart. At most CalendarRows rows, the last ones (about five years):
// however far apart a log's dates lie, the calendar stays that size, and a
// line under it tells of the earlier days practised that it leaves out.
inline constexpr int CalendarCell = 12;
inline constexpr int CalendarPitch = 15;
inline constexpr int CalendarWeeksToARow = 53;
inline constexpr int CalendarRows = 5;
std::string CalendarSvg(const ChildProgress& child);

// The line charts' plot area: this many pixels wide and high, its points
// kept this far inside its edges.
inline constexpr int PlotWidth = 760;
inline constexpr int PlotHeight = 180;
inline constexpr int PlotInsetX = 12;
inline constexpr int PlotInsetY = 8;
// Up to this many days a chart marks each day's point; beyond, it draws each
// day's line pale and the pooled week up to each day over it.
inline constexpr std::size_t MostMarkedDays = 120;
std::string ShareChartSvg(const ChildProgress& child);
std::string SpeedChartSvg(const ChildProgress& child);

// The top of the questions-a-minute axis for a largest rate: 1, 2 or 5 times
// a power of ten, at least 1.
double NiceAxisTop(double largest);

// A bar of the share right, for a table cell.
std::string ShareBarSvg(std::optional<int> percent);
