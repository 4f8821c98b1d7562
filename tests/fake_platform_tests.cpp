// The test platform itself, where its own checks guard the other tests.
#include <gtest/gtest.h>

#include <stdexcept>

#include "fake/fake_platform.h"
#include "platform/random.h"

namespace {

TEST(TestPlatform, AScriptedRandomValueMustLieBelowItsBound) {
  ResetFakeAndProgramState();
  Fake().scriptedRandom = {0, 19, 20, -1, 0, 1};
  EXPECT_EQ(Random(20), 0);
  EXPECT_EQ(Random(20), 19);
  EXPECT_THROW(Random(20), std::logic_error);
  EXPECT_THROW(Random(20), std::logic_error);
  // A bound of 0 or less gives 0 alone.
  EXPECT_EQ(Random(0), 0);
  EXPECT_THROW(Random(-5), std::logic_error);
  EXPECT_TRUE(Fake().scriptedRandom.empty());
}

}  // namespace
