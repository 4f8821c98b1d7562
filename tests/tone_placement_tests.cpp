// Where a change of tone falls inside a block of samples.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/shared/tone_placement.h"

using namespace tone_placement;

namespace {

constexpr uint64_t BlockTicks = 1000;

TEST(TonePlacement, ABlockStandsForTheTimeSinceTheOneBeforeWithinHalfAndTwoBlocks) {
  struct Case {
    const char* what;
    uint64_t lastBlock_ticks, now_ticks;
    BlockTime expected;
  } cases[] = {
      {"the first block: one block's time", 0, 50'000, {49'000, 1'000}},
      {"on time", 49'000, 50'000, {49'000, 1'000}},
      {"a little late", 48'500, 50'000, {48'500, 1'500}},
      {"late after a stall: two blocks", 45'000, 50'000, {48'000, 2'000}},
      {"exactly two blocks", 48'000, 50'000, {48'000, 2'000}},
      {"early: half a block", 49'800, 50'000, {49'500, 500}},
      {"exactly half a block", 49'500, 50'000, {49'500, 500}},
  };
  for (const Case& c : cases) {
    const BlockTime block = TimeOfBlock(c.lastBlock_ticks, c.now_ticks, BlockTicks);
    EXPECT_EQ(block.start_ticks, c.expected.start_ticks) << c.what;
    EXPECT_EQ(block.span_ticks, c.expected.span_ticks) << c.what;
  }
}

TEST(TonePlacement, AChangeStartsAtTheSampleItsTimeFallsOn) {
  constexpr BlockTime Block{49'000, 1'000};
  constexpr int Samples = 2048;
  struct Case {
    const char* what;
    uint64_t at_ticks;
    int earliest;
    int expected;
  } cases[] = {
      {"at the block's start", 49'000, 0, 0},
      {"asked before the block", 48'000, 0, 0},
      {"half way", 49'500, 0, 1024},
      {"one tick in, rounded down", 49'001, 0, 2},
      {"the last tick, rounded down", 49'999, 0, 2045},
      {"at the block's end", 50'000, 0, 2048},
      {"after the block's end", 50'100, 0, 2048},
      {"never before the change before it", 49'250, 600, 600},
      {"after the change before it", 49'750, 600, 1536},
  };
  for (const Case& c : cases) EXPECT_EQ(SampleOfChange(c.at_ticks, Block, Samples, c.earliest), c.expected) << c.what;
}

TEST(TonePlacement, AChangeInAShortenedOrLengthenedBlockStandsWhereItsTimeFalls) {
  // An early block of half a block's time and a late one of two: the same
  // quarter of their time is the same quarter of their samples.
  EXPECT_EQ(SampleOfChange(49'625, TimeOfBlock(49'800, 50'000, BlockTicks), 2048, 0), 512);
  EXPECT_EQ(SampleOfChange(48'500, TimeOfBlock(45'000, 50'000, BlockTicks), 2048, 0), 512);
}

// Blocks made one after another on time, as a sound device asks for them;
// the tone switched on and off between them. The sound between the two
// changes lasts as long as the time between them, whatever the block size.
TEST(TonePlacement, AToneLastsAsLongAsThePauseThatHeldItWhateverTheBlockSize) {
  constexpr uint64_t TicksPerSecond = 1'000'000'000;  // a nanosecond counter
  constexpr int SampleRate_hz = 48000;
  for (const int samples : {256, 480, 1024, 2048, 4096}) {
    SCOPED_TRACE(samples);
    const uint64_t blockTicks = TicksPerSecond * static_cast<uint64_t>(samples) / SampleRate_hz;
    // On at 1.1 s, off 250 ms later: 12000 samples.
    const std::vector<uint64_t> changes{1'100'000'000, 1'350'000'000};
    std::vector<int64_t> startedAt;  // samples since the first block's start
    uint64_t lastBlock = 0;
    std::size_t next = 0;
    for (int blockIndex = 0; next < changes.size(); ++blockIndex) {
      const uint64_t now = 1'000'000'000 + static_cast<uint64_t>(blockIndex + 1) * blockTicks;
      const BlockTime block = TimeOfBlock(lastBlock, now, blockTicks);
      lastBlock = now;
      int made = 0;
      for (; next < changes.size() && changes[next] <= now; ++next) {
        made = SampleOfChange(changes[next], block, samples, made);
        startedAt.push_back(static_cast<int64_t>(blockIndex) * samples + made);
      }
    }
    ASSERT_EQ(startedAt.size(), 2u);
    EXPECT_NEAR(static_cast<double>(startedAt[1] - startedAt[0]), 12000.0, 1.0);
    // The tone starts 100 ms after the first block's start: 4800 samples.
    EXPECT_NEAR(static_cast<double>(startedAt[0]), 4800.0, 1.0);
  }
}

// What a change became: the sample it starts at, counted from the first
// block's start, and its tone.
struct Placed {
  int64_t sample;
  int tone_hz;
  bool operator==(const Placed&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Placed& placed) {
    return out << placed.tone_hz << " Hz at sample " << placed.sample;
  }
};

struct Asked {
  uint64_t at_ticks;
  int tone_hz;
};

// Blocks of 480 samples (10 ms at 48 kHz, a nanosecond counter) made on time
// at 1.01 s, 1.02 s, ..., the first standing for the 10 ms before it, as a
// device opened at 1 s asks for them; each block's changes placed in turn as
// the speaker places them.
std::vector<Placed> PlaceOnTime(const std::vector<Asked>& asked) {
  constexpr int Samples = 480;
  constexpr uint64_t Block_ticks = 10'000'000;
  std::vector<Placed> placed;
  Placing placing;
  uint64_t lastBlock = 0;
  std::size_t next = 0;
  for (int blockIndex = 0; next < asked.size(); ++blockIndex) {
    const uint64_t now = 1'000'000'000 + static_cast<uint64_t>(blockIndex + 1) * Block_ticks;
    const BlockTime block = TimeOfBlock(lastBlock, now, Block_ticks);
    lastBlock = now;
    int made = 0, index = 0;
    for (; next < asked.size() && asked[next].at_ticks <= now; ++next, ++index) {
      made = PlaceChange(placing, asked[next].at_ticks, asked[next].tone_hz, index, block, Samples, made);
      placing.playing_hz = asked[next].tone_hz;
      placed.push_back({static_cast<int64_t>(blockIndex) * Samples + made, asked[next].tone_hz});
    }
    EndBlock(placing, index);
  }
  return placed;
}

constexpr uint64_t Ms(double ms) { return static_cast<uint64_t>(ms * 1'000'000 + 0.5); }

TEST(TonePlacement, AToneAfterSilenceStartsWithTheNextBlockAndKeepsItsLength) {
  // 48 samples a millisecond; block b starts at sample 480 b and is made
  // 10 ms after its time's start.
  struct Case {
    const char* what;
    std::vector<Asked> asked;
    std::vector<Placed> expected;
  } cases[] = {
      {"on 3.7 ms into the block of 1.10 s, off 250 ms later: on with that block, 250 ms long",
       {{Ms(1103.7), 110}, {Ms(1353.7), 0}},
       {{4800, 110}, {4800 + 12000, 0}}},
      {"the off asked after its place was played (a late wake): with the next block, 8 ms longer",
       {{Ms(1108.7), 110}, {Ms(1360.7), 0}},
       {{4800, 110}, {4800 + 12480, 0}}},
      {"notes that follow each other: each as long as asked",
       {{Ms(1103.7), 220}, {Ms(1403.7), 440}, {Ms(1703.7), 880}, {Ms(2003.7), 0}},
       {{4800, 220}, {4800 + 14400, 440}, {4800 + 28800, 880}, {4800 + 43200, 0}}},
      {"a silence shorter than a block keeps its length (2 ms)",
       {{Ms(1103.7), 110}, {Ms(1203.7), 0}, {Ms(1205.7), 880}, {Ms(1305.7), 0}},
       {{4800, 110}, {9600, 0}, {9696, 880}, {9696 + 4800, 0}}},
      {"after a longer silence the next tone too starts with its block",
       {{Ms(1103.7), 110}, {Ms(1203.7), 0}, {Ms(1508.1), 880}, {Ms(1608.1), 0}},
       {{4800, 110}, {9600, 0}, {24000, 880}, {24000 + 4800, 0}}},
      {"asked before the first block's time (a device slow to open): with it, short by as much",
       {{Ms(999.0), 110}, {Ms(1249.0), 0}},
       {{0, 110}, {11952, 0}}},
      {"asked within the first block's time: with it", {{Ms(1009.5), 110}, {Ms(1259.5), 0}}, {{0, 110}, {12000, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceOnTime(c.asked), c.expected) << c.what;
}

}  // namespace
