#pragma once
// How well a share of answers right went, in three bands: the terminal's
// colours, the page's classes and the charts' colours all follow this one
// division, so a share is the same band wherever it is shown.
#include <string>

enum class ShareBand { Good, Fair, Poor };

// In whole percent, as PercentRight gives them.
inline constexpr int GoodShareFrom = 90;
inline constexpr int FairShareFrom = 75;

constexpr ShareBand BandOfShare(int percent) {
  return percent >= GoodShareFrom ? ShareBand::Good : percent >= FairShareFrom ? ShareBand::Fair : ShareBand::Poor;
}

// The bands as a legend says them: "90 % right or more", "75 % to 89 %",
// "below 75 %".
inline std::string ShareBandLegend(ShareBand band) {
  switch (band) {
    case ShareBand::Good:
      return std::to_string(GoodShareFrom) + " % right or more";
    case ShareBand::Fair:
      return std::to_string(FairShareFrom) + " % to " + std::to_string(GoodShareFrom - 1) + " %";
    case ShareBand::Poor:
      break;
  }
  return "below " + std::to_string(FairShareFrom) + " %";
}
