#include <gtest/gtest.h>

#include "report/share_band.h"
#include "report/svg_charts.h"

namespace {

struct BandCase {
  int percent;
  ShareBand band;
  std::string_view chartColour;
};

// The edges of the bands, where a share shown in one colour on the terminal
// and another on the page would show.
TEST(ShareBand, EachShareFallsInOneBandAndTheChartsColourItSo) {
  const BandCase cases[] = {{0, ShareBand::Poor, PoorColour},  {74, ShareBand::Poor, PoorColour},
                            {75, ShareBand::Fair, FairColour}, {89, ShareBand::Fair, FairColour},
                            {90, ShareBand::Good, GoodColour}, {100, ShareBand::Good, GoodColour}};
  for (const BandCase& one : cases) {
    EXPECT_EQ(BandOfShare(one.percent), one.band) << one.percent;
    EXPECT_EQ(ShareColourOf(one.percent), one.chartColour) << one.percent;
  }
}

TEST(ShareBand, TheLegendSaysTheBandsEdges) {
  EXPECT_EQ(ShareBandLegend(ShareBand::Good), "90 % right or more");
  EXPECT_EQ(ShareBandLegend(ShareBand::Fair), "75 % to 89 %");
  EXPECT_EQ(ShareBandLegend(ShareBand::Poor), "below 75 %");
}

}  // namespace
