#pragma once
// The fact grids and what to practise next, in the terminal: one compact
// grid per kind answered, a fact a cell. On a colour terminal with Unicode a
// coloured dot per fact (green recalled, yellow right but slow, red missed,
// a grey point not yet asked); anywhere else the letters R, S, M and a point.
// A grid of up to 20 columns is 64 characters wide, or 44 on a terminal too
// narrow for that (the column numbers then stand in two rows, tens over
// ones); narrower still, the columns beyond the width are left out and said.
#include <string>

#include "report/progress.h"
#include "report/text_report.h"

std::string FactsText(const ChildProgress& child, const TextStyle& style);
