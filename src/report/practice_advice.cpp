/*
 * Chooses the facts a child most needs to practise and derives drill settings that cover them.
 * AdviceFor collects the missed and slow facts from the grids, ranks them with NeedsMore and cuts
 * the list; kinds, range and minutes are worked out only from the facts that remain. WhyText and
 * SettingsText then put a chosen fact and the settings into words.
 */
#include "report/practice_advice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Drills spend about this long on a question beyond the typing: the
// "correct" shown, its tone or pause, the next question drawn.
constexpr double FeedbackSeconds = 2.0;
constexpr int ShortestSuggestedMinutes = 3;
constexpr int LongestSuggestedMinutes = 15;
// How often each chosen fact should come up, on average, in the suggested drill before its length
// is limited.
constexpr double AppearancesEach = 3.0;

std::string Seconds(uint32_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", hundredths / 100.0);
  return text;
}

// Orders missed facts before slow ones, then by share wrong, then by mean time. With 2 wrong of 5
// against 1 of 3, 2 * 3 = 6 exceeds 1 * 5 = 5, so the first comes earlier. Kind and place settle
// ties, so the result does not depend on the order the facts were collected in.
bool NeedsMore(const PracticeFact& x, const PracticeFact& y) {
  const bool xMissed = x.state == FactState::Missed, yMissed = y.state == FactState::Missed;
  if (xMissed != yMissed) return xMissed;
  // Shares of wrong first answers compared without division.
  if (x.wrong * y.kept != y.wrong * x.kept) return x.wrong * y.kept > y.wrong * x.kept;
  if (x.meanHundredths != y.meanHundredths) return x.meanHundredths > y.meanHundredths;
  if (x.kind != y.kind) return x.kind < y.kind;
  return FactIndex(x.place) < FactIndex(y.place);
}

}  // namespace

PracticeAdvice AdviceFor(const ChildProgress& child, const std::vector<KindGrid>& grids) {
  PracticeAdvice advice;
  std::vector<PracticeFact> needing;
  for (const KindGrid& grid : grids)
    for (int row = grid.lowest; row <= grid.highest; ++row)
      for (int column = grid.lowest; column <= grid.highest; ++column) {
        const FactPlace place{row, column};
        if (!InGrid(grid, place)) continue;
        const FactState state = StateAt(child, grid, place);
        if (state != FactState::Missed && state != FactState::Slow) continue;
        const FactRecord& fact = child.answers.kinds[grid.kind].facts[FactIndex(place)];
        // A fact without a mean gets 0: it ranks last among otherwise equal ones and adds nothing
        // to the time estimate.
        needing.push_back(PracticeFact{grid.kind, place, state, RecentWrong(fact), fact.recentCount,
                                       MeanHundredths(fact).value_or(0)});
      }
  // Sorting has to come before the cut, so that the facts dropped are those that need practice
  // least.
  std::sort(needing.begin(), needing.end(), NeedsMore);
  if (needing.size() > MostPracticeFacts) needing.resize(MostPracticeFacts);
  advice.facts = needing;
  // Also guards the division by needing.size() further down.
  if (needing.empty()) return advice;

  PracticeSettings& settings = advice.settings;
  // Both start at the opposite end, so the first fact replaces them.
  int lowest = LargestFactOperand, highest = 1;
  double seconds = 0;
  for (const PracticeFact& fact : needing) {
    settings.kinds[fact.kind] = true;
    lowest = std::min({lowest, fact.place.row, fact.place.column});
    highest = std::max({highest, fact.place.row, fact.place.column});
    seconds += fact.meanHundredths / 100.0;
  }
  // Facts whose operands all lie above 10 still get a minimum of 10; the range then widens
  // downwards and goes on covering them.
  settings.minimum = std::clamp(lowest, 1, 10);
  settings.maximum = std::clamp(highest, settings.minimum, LargestFactOperand);
  const double span = settings.maximum - settings.minimum + 1;
  std::size_t kinds = 0;
  for (const bool kind : settings.kinds) kinds += kind ? 1 : 0;
  // A given fact is one of span x span operand draws of one of the kinds.
  const double questions = AppearancesEach * static_cast<double>(kinds) * span * span;
  const double perQuestion = seconds / static_cast<double>(needing.size()) + FeedbackSeconds;
  // One kind with range 2 to 4 has span 3, so 3 * 1 * 9 = 27 questions; at a mean of 4 s plus 2 s
  // each that is 162 s, or 2.7 minutes, rounded up to 3. Two kinds with range 3 to 9 need 294
  // questions, about 30 minutes, and are held to 15.
  settings.minutes = std::clamp(static_cast<int>(std::ceil(questions * perQuestion / 60.0)), ShortestSuggestedMinutes,
                                LongestSuggestedMinutes);
  // Stays true only if each suggested kind was last logged with exactly this range. The minutes
  // are not compared, nor are other kinds the child has enabled.
  bool inUse = true;
  for (std::size_t k = 0; k < KindCount; ++k) {
    if (!settings.kinds[k]) continue;
    const OperandRange& now = child.settingsRange[k];
    inUse = inUse && now.highest > 0 && now.lowest == settings.minimum && now.highest == settings.maximum;
  }
  settings.inUse = inUse;
  return advice;
}

// With 2 wrong of 5 kept and a mean of 410 this gives "wrong 2 times in 5, 4.1 s on average". A
// single right answer reads "right, " because "each time" would not suit it.
std::string WhyText(const PracticeFact& fact) {
  const std::string average = Seconds(fact.meanHundredths) + " on average";
  if (fact.wrong == 0) return (fact.kept == 1 ? "right, " : "right each time, ") + average;
  const std::string times = fact.wrong == 1 ? "once" : std::to_string(fact.wrong) + " times";
  return "wrong " + times + " in " + std::to_string(fact.kept) + ", " + average;
}

// Expects at least one kind, or the text would begin with a comma. Three kinds are joined as "a, b
// and c"; a single one reads "a only, minimum 2, maximum 4, 3 minutes".
std::string SettingsText(const PracticeSettings& settings) {
  std::vector<std::string> kinds;
  for (std::size_t k = 0; k < KindCount; ++k)
    if (settings.kinds[k]) kinds.emplace_back(KindNames[k]);
  std::string text;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    text += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") + kinds[i];
  if (kinds.size() == 1) text += " only";
  return text + ", minimum " + std::to_string(settings.minimum) + ", maximum " + std::to_string(settings.maximum) +
         ", " + std::to_string(settings.minutes) + (settings.minutes == 1 ? " minute" : " minutes");
}
