// The drill window's icon, drawn in code.
#include <gtest/gtest.h>

#include <map>

#include "platform/shared/window_icon.h"

using namespace window_icon;

namespace {

// Most points lie in pairs across an edge, so a shape one pixel off fails: at row 16 the shadow
// begins in column 54, while row 15 there is still black.
TEST(WindowIcon, TheDesignAtItsEdges) {
  struct Case {
    int x, y;
    uint32_t expected;
    const char* what;
  } cases[] = {
      {0, 0, Black, "the top-left corner"},
      {63, 63, Black, "the bottom-right corner"},
      {5, 30, Black, "left of the box"},
      {6, 12, BoxWhite, "the box's top-left corner"},
      {53, 47, BoxWhite, "the box's bottom-right corner"},
      {6, 47, BoxWhite, "the box's bottom-left corner"},
      {6, 48, Black, "below the box's left end: the shadow starts 4 further right"},
      {9, 50, Black, "just left of the shadow"},
      {10, 48, ShadowGrey, "the shadow below the box"},
      {57, 51, ShadowGrey, "the shadow's bottom-right corner"},
      {58, 51, Black, "right of the shadow"},
      {57, 52, Black, "below the shadow"},
      {54, 15, Black, "right of the box, above the shadow"},
      {54, 16, ShadowGrey, "the shadow right of the box"},
      {29, 29, PlusBlue, "the plus's centre"},
      {26, 18, PlusBlue, "the top of the plus"},
      {33, 41, PlusBlue, "the foot of the plus"},
      {29, 17, BoxWhite, "above the plus"},
      {29, 42, BoxWhite, "below the plus"},
      {18, 26, PlusBlue, "the plus's left end"},
      {41, 33, PlusBlue, "the plus's right end"},
      {17, 30, BoxWhite, "left of the plus"},
      {42, 30, BoxWhite, "right of the plus"},
      {25, 25, BoxWhite, "between the plus's arms"},
  };
  // EXPECT, not ASSERT, lets the loop go on, so one run names each wrong pixel.
  for (const Case& c : cases) EXPECT_EQ(IconPixel(c.x, c.y), c.expected) << c.what << " (" << c.x << ", " << c.y << ")";
}

TEST(WindowIcon, FourColoursInTheirAmounts) {
  std::map<uint32_t, int> count;
  for (int y = 0; y < IconSize; ++y)
    for (int x = 0; x < IconSize; ++x) ++count[IconPixel(x, y)];
  // The two bars share an 8 x 8 square, taken off once: 192 + 192 - 64 = 320.
  const int plus = 8 * 24 + 24 * 8 - 8 * 8;
  const int box = 48 * 36 - plus;
  // The shadow is as large as the box but 4 right and 4 down, so they overlap in 44 x 32 pixels:
  // 1728 - 1408 = 320 stay visible.
  const int shadow = 48 * 36 - 44 * 32;  // the part of it the box leaves
  // This must come before the lookups below: operator[] adds a missing colour with count 0, which
  // would hide its absence from the size.
  EXPECT_EQ(count.size(), 4u);
  EXPECT_EQ(count[PlusBlue], plus);
  EXPECT_EQ(count[BoxWhite], box);
  EXPECT_EQ(count[ShadowGrey], shadow);
  EXPECT_EQ(count[Black], IconSize * IconSize - plus - box - shadow);
}

// A doubled centre is twice the start plus the length: across, the upright gives 2 * 26 + 8 = 60
// and the box 2 * 6 + 48 = 60.
TEST(WindowIcon, ThePlusStandsInTheMiddleOfTheBox) {
  // Twice the centres, to stay in whole numbers.
  EXPECT_EQ(2 * PlusUpright.left + PlusUpright.width, 2 * Box.left + Box.width);
  EXPECT_EQ(2 * PlusUpright.top + PlusUpright.height, 2 * Box.top + Box.height);
  EXPECT_EQ(2 * PlusAcross.left + PlusAcross.width, 2 * Box.left + Box.width);
  EXPECT_EQ(2 * PlusAcross.top + PlusAcross.height, 2 * Box.top + Box.height);
}

}  // namespace
