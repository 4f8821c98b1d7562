// A drill window served while the drill waits on it: the order of presents,
// events and waits, keys read in order, and the ends of a wait.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared/window_serving.h"

using namespace window_serving;

namespace {

// A window whose events are scripted: each wait brings the next batch of
// keys (maybe none); a wait with no batch left closes the window.
struct ScriptedWindow {
  bool open = true;
  std::deque<uint8_t> keys;
  std::deque<std::vector<uint8_t>> arrivals;  // what each wait brings
  std::vector<std::string> calls;
  std::vector<int> limits;         // the limits the waits were given
  bool sleepThroughWaits = false;  // a wait with a limit lasts that long

  bool Open() const { return open; }
  std::deque<uint8_t>& Keys() { return keys; }
  void Present() { calls.push_back("present"); }
  void HandleWaiting() { calls.push_back("handle"); }
  void Arrive() {
    if (arrivals.empty()) {
      open = false;
      return;
    }
    for (const uint8_t key : arrivals.front()) keys.push_back(key);
    arrivals.pop_front();
  }
  void WaitAndHandle(int limit_ms) {
    calls.push_back("wait");
    limits.push_back(limit_ms);
    if (sleepThroughWaits) std::this_thread::sleep_for(std::chrono::milliseconds(limit_ms));
    Arrive();
  }
  void WaitForNext() {
    calls.push_back("wait-next");
    Arrive();
  }
};

TEST(WindowServing, KeysAreReadInTheOrderTheyCameEachWaitAfterAPresent) {
  ScriptedWindow window;
  window.arrivals = {{}, {7, 8}};  // the first wait brings nothing
  EXPECT_EQ(ReadKey(window), 7);
  EXPECT_EQ(ReadKey(window), 8);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"present", "wait-next", "present", "wait-next"}));
}

TEST(WindowServing, ReadingAKeyFromAWindowThatCloses) {
  ScriptedWindow window;  // nothing comes: the first wait closes it
  EXPECT_EQ(ReadKey(window), 0);
  EXPECT_EQ(ReadKey(window), 0);
  // A key that came before the close is still read.
  ScriptedWindow keyed;
  keyed.open = false;
  keyed.keys = {5};
  EXPECT_EQ(ReadKey(keyed), 5);
  EXPECT_TRUE(keyed.calls.empty());
}

TEST(WindowServing, AKeyPressIsSeenAfterThePictureWentOut) {
  ScriptedWindow window;
  EXPECT_FALSE(KeyPressed(window));
  window.keys = {3};
  EXPECT_TRUE(KeyPressed(window));
  EXPECT_EQ(window.calls, (std::vector<std::string>{"present", "handle", "present", "handle"}));
  EXPECT_EQ(window.keys.size(), 1u);  // seen, not read

  ScriptedWindow closed;
  closed.open = false;
  closed.keys = {3};
  EXPECT_FALSE(KeyPressed(closed));
  EXPECT_TRUE(closed.calls.empty());
}

TEST(WindowServing, AWaitForAKeyEndsWhenOneComes) {
  ScriptedWindow window;
  window.arrivals = {{}, {}, {9}, {10}};
  EXPECT_TRUE(WaitForKey(window, 60'000));
  EXPECT_EQ(window.limits.size(), 3u);
  EXPECT_EQ(window.calls.front(), "handle");
  EXPECT_EQ(window.calls.back(), "present");  // what the key changed goes out
  EXPECT_EQ(ReadKey(window), 9);
}

TEST(WindowServing, AWaitEndsWhenTheWindowCloses) {
  ScriptedWindow window;  // the first wait closes it
  EXPECT_FALSE(WaitForKey(window, 60'000));
  EXPECT_EQ(window.limits.size(), 1u);

  ScriptedWindow closed;
  closed.open = false;
  ServeFor(closed, 60'000, false);
  EXPECT_TRUE(closed.calls.empty());
}

TEST(WindowServing, ServingForATimeIsNotCutShortByKeys) {
  ScriptedWindow window;
  window.sleepThroughWaits = true;
  for (int i = 0; i < 100; ++i) window.arrivals.push_back({1});
  const auto start = SteadyClock::now();
  ServeFor(window, 40, false);
  EXPECT_GE(SteadyClock::now() - start, std::chrono::milliseconds(40));
  ASSERT_FALSE(window.limits.empty());
  for (const int limit : window.limits) {
    EXPECT_GT(limit, 0);
    EXPECT_LE(limit, 40);
  }
  EXPECT_TRUE(window.open);
  EXPECT_EQ(window.keys.size(), window.limits.size());
}

TEST(WindowServing, MillisecondsLeftAreRoundedUpAndNeverBelowNone) {
  EXPECT_EQ(MillisecondsUntil(SteadyClock::now() - std::chrono::seconds(1)), 0);
  const int left = MillisecondsUntil(SteadyClock::now() + std::chrono::microseconds(500'500));
  EXPECT_GE(left, 1);
  EXPECT_LE(left, 501);
}

}  // namespace
