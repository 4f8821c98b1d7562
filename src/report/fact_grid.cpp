/*
 * Settles the range of each kind's fact grid and counts how many of its facts are in which state.
 * GridsOf builds the grids; the other functions take such a KindGrid, two of them with the
 * ChildProgress it came from, and read the fact records or the daily notes through it.
 */
#include "report/fact_grid.h"

#include <algorithm>

bool InGrid(const KindGrid& grid, FactPlace place) {
  return place.row >= grid.lowest && place.row <= grid.highest && place.column >= grid.lowest &&
         place.column <= grid.highest && IsFact(grid.kind, place);
}

FactState StateAt(const ChildProgress& child, const KindGrid& grid, FactPlace place) {
  return StateOf(child.answers.kinds[grid.kind].facts[FactIndex(place)], child.answers.fluentHundredths);
}

std::vector<KindGrid> GridsOf(const ChildProgress& child) {
  std::vector<KindGrid> grids;
  for (std::size_t k = 0; k < KindCount; ++k) {
    const KindFacts& facts = child.answers.kinds[k];
    // Answers off the grid are not in this count, so a kind with nothing else gets no grid.
    if (facts.answers == 0) continue;
    KindGrid grid;
    grid.kind = k;
    grid.lowest = facts.lowestAsked;
    grid.highest = facts.highestAsked;
    const OperandRange& set = child.settingsRange[k];
    // Settings of 0 to 12 are clipped to 1 to 12; with facts asked from 3 to 15 the grid then
    // becomes 1 to 15.
    const int setLowest = std::max(set.lowest, 1), setHighest = std::min(set.highest, LargestFactOperand);
    if (set.highest > 0 && setLowest <= setHighest) {
      grid.lowest = std::min(grid.lowest, setLowest);
      grid.highest = std::max(grid.highest, setHighest);
    }
    for (int row = grid.lowest; row <= grid.highest; ++row)
      for (int column = grid.lowest; column <= grid.highest; ++column) {
        const FactPlace place{row, column};
        if (!IsFact(k, place)) continue;
        ++grid.counts.facts;
        switch (StateAt(child, grid, place)) {
          case FactState::Recalled:
            ++grid.counts.recalled;
            break;
          case FactState::Slow:
            ++grid.counts.slow;
            break;
          case FactState::Missed:
            ++grid.counts.missed;
            break;
          case FactState::NotAsked:
            ++grid.counts.notAsked;
            break;
        }
      }
    grids.push_back(grid);
  }
  return grids;
}

std::vector<RecalledShare> RecalledOverTime(const ChildProgress& child, const KindGrid& grid) {
  std::vector<RecalledShare> shares;
  for (const RecalledOnDay& day : child.answers.days) {
    if (!day.answered[grid.kind]) continue;
    // Each day is measured against the whole grid as it is now, not as it was that day, so a range
    // widened later lowers the earlier shares.
    RecalledShare share{day.dayNumber, 0, grid.counts.facts};
    for (int row = grid.lowest; row <= grid.highest; ++row)
      for (int column = grid.lowest; column <= grid.highest; ++column) {
        const FactPlace place{row, column};
        if (IsFact(grid.kind, place) && day.recalled[grid.kind][FactIndex(place)]) ++share.recalled;
      }
    shares.push_back(share);
  }
  return shares;
}
