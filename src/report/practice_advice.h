#pragma once
// What a child should practise next: the few facts of the grids that most
// need it (missed ones first, the more wrong first answers the sooner, then
// the slower; then the slowest of the right but slow), each with why, and the
// settings of the settings dialogue that would drill them: the kinds, the
// minimum and maximum (1 to 10, and the minimum to 20, as the dialogue
// takes them) spanning their operands, and minutes enough for each of them
// to come up about three times at the child's pace.
#include <array>
#include <string>
#include <vector>

#include "report/fact_grid.h"

inline constexpr std::size_t MostPracticeFacts = 5;

struct PracticeFact {
  std::size_t kind = 0;
  FactPlace place;
  FactState state = FactState::NotAsked;
  std::size_t wrong = 0;  // of the askings kept
  std::size_t kept = 0;
  uint32_t meanHundredths = 0;
};

struct PracticeSettings {
  std::array<bool, KindCount> kinds{};
  int minimum = 1;
  int maximum = 1;
  int minutes = 1;
  bool inUse = false;  // the settings of the last parameter line drill them already
};

struct PracticeAdvice {
  std::vector<PracticeFact> facts;  // most needing practice first
  PracticeSettings settings;        // meaningful when facts is not empty
};

PracticeAdvice AdviceFor(const ChildProgress& child, const std::vector<KindGrid>& grids);

// "wrong 3 times in 5, 6.2 s on average"; "right each time, 4.8 s on average".
std::string WhyText(const PracticeFact& fact);
// "multiplication only, minimum 6, maximum 9, 4 minutes";
// "addition and multiplication, minimum 2, maximum 12, 10 minutes".
std::string SettingsText(const PracticeSettings& settings);
