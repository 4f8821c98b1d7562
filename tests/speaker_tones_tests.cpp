// The speaker's changes of tone, the wave made of them and the silence that
// closes its device, on a clock handed in by the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/shared/speaker_tones.h"

using namespace speaker_tones;

namespace {

// Counts its holders, so a test sees that every lock is let go.
struct CountingLock {
  int held = 0;
  void lock() { ++held; }
  void unlock() { --held; }
};

using TestTones = Tones<CountingLock>;
constexpr uint64_t SampleTicks = SampleRate_hz;  // one tick a sample

TEST(SpeakerTones, ABlockTakesOnlyTheChangesAskedForByItsTimeOldestFirst) {
  TestTones tones;
  ChangeTone(tones, 440, 100);
  ChangeTone(tones, 0, 200);
  ChangeTone(tones, 880, 300);
  const TakenChanges taken = TakeChanges(tones, 200);
  ASSERT_EQ(taken.count, 2);
  EXPECT_EQ(taken.list[0].tone_hz, 440);
  EXPECT_EQ(taken.list[1].at_ticks, 200u);
  ASSERT_EQ(tones.changes.size(), 1u);  // the later one waits for the next block
  EXPECT_EQ(tones.changes[0].tone_hz, 880);
  EXPECT_EQ(tones.requested_hz, 880);
  EXPECT_EQ(tones.lastChange_ticks, 300u);
  EXPECT_EQ(tones.lock.held, 0);

  for (int i = 0; i < MaxChangesPerBlock + 5; ++i) ChangeTone(tones, 100 + i, 400);
  EXPECT_EQ(TakeChanges(tones, UINT64_MAX).count, MaxChangesPerBlock);
  EXPECT_EQ(TakeChanges(tones, UINT64_MAX).count, 6);
  ForgetChanges(tones);
  EXPECT_TRUE(tones.changes.empty());
  EXPECT_EQ(tones.requested_hz, 0);
}

// A tone after silence starts with the block; its end keeps the tone's length.
TEST(SpeakerTones, AShortToneAfterSilenceStartsTheBlockAndLastsAsLongAsAskedFor) {
  TestTones tones;
  const uint64_t blockEnd = 1000;  // the block stands for ticks 520 to 1000
  ChangeTone(tones, 750, 700);
  ChangeTone(tones, 0, 820);
  std::vector<int16_t> samples(BlockSamples, 1);
  MakeBlock(tones, TakeChanges(tones, blockEnd), samples.data(), BlockSamples, blockEnd, BlockTicks(SampleTicks));
  for (int i = 0; i < BlockSamples; ++i) {
    // 750 Hz: 32 samples up, 32 down, for the 120 samples asked for.
    const int16_t expected = i >= 120 ? 0 : (i / 32) % 2 == 0 ? Amplitude : static_cast<int16_t>(-Amplitude);
    ASSERT_EQ(samples[static_cast<std::size_t>(i)], expected) << "sample " << i;
  }
  EXPECT_EQ(tones.heardUpTo_ticks.load(), blockEnd);
  EXPECT_TRUE(LastChangeMade(tones));
}

// The wave's phase runs on from one block into the next: a half period that
// the block's end cuts is finished in the next block.
TEST(SpeakerTones, ATonesWaveRunsOnAcrossBlocksWithNoBreak) {
  TestTones tones;
  ChangeTone(tones, 1025, 10);  // half a period: 23.4 samples
  std::vector<int16_t> stream(2 * BlockSamples);
  MakeBlock(tones, TakeChanges(tones, 480), stream.data(), BlockSamples, 480, BlockTicks(SampleTicks));
  MakeBlock(tones, TakeChanges(tones, 960), stream.data() + BlockSamples, BlockSamples, 960, BlockTicks(SampleTicks));
  EXPECT_EQ(stream[0], Amplitude);
  std::vector<int> runs{1};
  for (std::size_t i = 1; i < stream.size(); ++i) {
    ASSERT_NE(stream[i], 0) << "sample " << i;
    if (stream[i] == stream[i - 1])
      ++runs.back();
    else
      runs.push_back(1);
  }
  runs.pop_back();  // the last half period is cut by the stream's end
  for (const int run : runs) EXPECT_TRUE(run == 23 || run == 24) << run;
}

TEST(SpeakerTones, TheMainThreadLooksAtTheDeviceOnlyInSilenceAndClosesItOnceThatIsPlayedOut) {
  constexpr uint64_t Second = 1000;  // a millisecond counter
  TestTones tones;
  EXPECT_EQ(WantsServingIn_ms(tones, false, 10, Second), -1);  // no device open
  ChangeTone(tones, 440, 4000);
  EXPECT_EQ(WantsServingIn_ms(tones, true, 4500, Second), -1);  // a tone sounds
  ChangeTone(tones, 0, 5000);
  EXPECT_EQ(WantsServingIn_ms(tones, true, 5000, Second), 1000);
  EXPECT_EQ(WantsServingIn_ms(tones, true, 5400, Second), 600);
  tones.heardUpTo_ticks.store(5600);
  EXPECT_EQ(WantsServingIn_ms(tones, true, 6000, Second), 0);
  EXPECT_TRUE(WantsClosing(tones, true, 6000, Second));
  EXPECT_FALSE(WantsClosing(tones, false, 6000, Second));

  tones.readied_ticks = 5800;  // a tone may come soon: the silence counts from here
  EXPECT_FALSE(WantsClosing(tones, true, 6000, Second));
  EXPECT_GT(WantsServingIn_ms(tones, true, 6000, Second), 0);
}

}  // namespace
