#pragma once
// The fact grid of one kind: the range drilled and the state of each fact in
// it. The range is the one of the last parameter line that enabled the kind,
// widened to every fact asked (so an earlier, wider range still shows), within
// the operands 1 to 20; rows and columns both span it (report/fact_record.h
// says what a row and a column are for each kind). With no parameter line the
// facts asked alone give it.
#include <cstdint>
#include <vector>

#include "report/progress.h"

struct StateCounts {
  std::size_t facts = 0;
  std::size_t recalled = 0;
  std::size_t slow = 0;
  std::size_t missed = 0;
  std::size_t notAsked = 0;
};

struct KindGrid {
  std::size_t kind = 0;
  int lowest = 1;  // the operands of the rows and columns
  int highest = 1;
  StateCounts counts;
};

// The grids of the kinds with answers on the grid, in the kinds' order.
std::vector<KindGrid> GridsOf(const ChildProgress& child);

bool InGrid(const KindGrid& grid, FactPlace place);
FactState StateAt(const ChildProgress& child, const KindGrid& grid, FactPlace place);

// The share of the grid's facts recalled at the end of each day the kind was
// answered, oldest first.
struct RecalledShare {
  int32_t dayNumber = 0;
  std::size_t recalled = 0;
  std::size_t facts = 0;
};
std::vector<RecalledShare> RecalledOverTime(const ChildProgress& child, const KindGrid& grid);
