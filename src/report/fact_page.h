#pragma once
// The facts on the page, for one child: a heat map per kind answered (a
// cell a fact, coloured by its state, with a legend; each cell tells its
// askings, first answers right, median time and the last day asked, in its
// tooltip and, where the cell has room, in the cell), the share of each
// kind's facts recalled over time (the progress line), and what to practise
// next with the settings that would drill it. Inline SVG without scripts,
// scaled down with the page on a narrow screen.
#include <string>
#include <string_view>

#include "report/progress.h"

inline constexpr std::string_view RecalledColour = "#2b83ba";
inline constexpr std::string_view SlowColour = "#abdda4";
inline constexpr std::string_view MissedColour = "#f46d43";
inline constexpr std::string_view NotAskedColour = "#eef0f3";

// The heat map's cells: this many pixels square, this far apart; the row
// numbers left of them and the column numbers above.
inline constexpr int FactCell = 34;
inline constexpr int FactPitch = 36;
inline constexpr int FactGridLeft = 30;
inline constexpr int FactGridTop = 20;

std::string_view FactColour(FactState state);

// The facts' part of a child's section; empty when the child has no
// ANSWERS.TXT.
std::string FactSection(const ChildProgress& child);
