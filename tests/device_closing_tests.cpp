// When the speaker's sound device closes after a silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/shared/device_closing.h"

using namespace device_closing;

namespace {

constexpr uint64_t Second = 1000;      // a millisecond counter
constexpr uint64_t Off = 50 * Second;  // the tone switched off

TEST(DeviceClosing, TheDeviceClosesAfterASecondOfSilenceOnceItHasBeenPlayedOut) {
  struct Case {
    const char* what;
    uint64_t heardUpTo_ticks, now_ticks;
    Verdict expected;
  } cases[] = {
      {"just switched off: at the second", Off + 10, Off + 10, {false, Off + Second}},
      {"almost a second", Off + 990, Off + 999, {false, Off + Second}},
      {"a second, the silence made by the sound thread", Off + 1000, Off + Second, {true, 0}},
      {"half a second of silence made is enough", Off + 500, Off + 1200, {true, 0}},
      {"the thread behind: 50 ms more", Off + 499, Off + 1200, {false, Off + 1250}},
      {"the tone's own block not yet made", Off - 5, Off + 1000, {false, Off + 1050}},
      {"just short of giving up on a stalled thread", Off - 5, Off + 2999, {false, Off + 3049}},
      {"a thread stalled for two seconds more", Off - 5, Off + 3000, {true, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Judge({Off, c.heardUpTo_ticks, Second}, c.now_ticks), c.expected) << c.what;
}

// The main thread waits until it is told to look again, and looks: the device
// closes at the first look once the thread has made its blocks.
TEST(DeviceClosing, LookingAgainWhenToldClosesTheDeviceSoonAfterTheThreadCatchesUp) {
  for (const uint64_t caughtUp : {Off + 500, Off + 1100, Off + 1730}) {
    SCOPED_TRACE(caughtUp);
    uint64_t now = Off + 1;
    int looks = 0;
    for (;; ++looks) {
      ASSERT_LT(looks, 100);
      const Verdict verdict = Judge({Off, now >= caughtUp ? now : Off - 1, Second}, now);
      if (verdict.closeNow) break;
      ASSERT_GT(verdict.lookAgainAt_ticks, now);
      now = verdict.lookAgainAt_ticks;
    }
    EXPECT_GE(now, Off + Second);
    EXPECT_LT(now, std::max(caughtUp, Off + Second) + Second / 20 + 1);
  }
}

}  // namespace
