#pragma once
// Where a change of tone falls inside a block of samples. Each block stands
// for the stretch of time since the block before it, and each change asked
// for meanwhile starts at the sample its time falls on, so a tone lasts as
// long as the pause that held it, whatever the block size. Kept free of any
// system's headers: the speakers on Linux and on Windows both hand in their
// clock's ticks, and the tests check it.
#include <algorithm>
#include <cstdint>

namespace tone_placement {

// The stretch of time a block of samples stands for, in counter ticks: it
// ends at the moment the block is made.
struct BlockTime {
  uint64_t start_ticks = 0;
  uint64_t span_ticks = 0;
  constexpr bool operator==(const BlockTime&) const = default;
};

// The first block (no block before it: lastBlock_ticks 0) stands for one
// block's time before it; later ones for the time since the one before, kept
// within half a block and two blocks, so that a block that comes early or
// late (a stall) stays near its length.
constexpr BlockTime TimeOfBlock(uint64_t lastBlock_ticks, uint64_t now_ticks, uint64_t blockTicks) {
  const uint64_t span = lastBlock_ticks == 0
                            ? blockTicks
                            : std::clamp<uint64_t>(now_ticks - lastBlock_ticks, blockTicks / 2, 2 * blockTicks);
  return {now_ticks - span, span};
}

// The sample of a block of sampleCount samples at which a change asked for at
// at_ticks starts: where its time falls in the block, rounded down; a change
// from before the block at its start. Never before `earliest` (where the
// change before it started) and never past the block's end.
constexpr int SampleOfChange(uint64_t at_ticks, BlockTime block, int sampleCount, int earliest) {
  const uint64_t into = at_ticks > block.start_ticks ? at_ticks - block.start_ticks : 0;
  return std::clamp(static_cast<int>(into * static_cast<uint64_t>(sampleCount) / block.span_ticks), earliest,
                    sampleCount);
}

// How much earlier than asked a tone that follows silence is placed, so that
// it starts with the block (as soon as the device can play it) instead of one
// block's time after it was asked for: the time from the block's start to the
// change; none for a change from before the block, which starts with it as
// ever. The changes after it, up to the next such tone, are placed as much
// earlier, so the tone still lasts as long as the pause that held it, unless
// its end is asked for after its place has been played (the end then comes
// with the next block: at most a block longer, never shorter).
constexpr uint64_t LeadOfStart(uint64_t at_ticks, BlockTime block) {
  return at_ticks > block.start_ticks ? at_ticks - block.start_ticks : 0;
}

// What the placing of changes carries from one block to the next.
struct Placing {
  int playing_hz = 0;             // the tone sounding at the last change placed (0: silence)
  uint64_t lead_ticks = 0;        // how much earlier than asked changes are placed
  bool silentBlockBefore = true;  // the last block was silence throughout, or none was made yet
};

// The sample of the block at which a change to tone_hz, asked for at
// at_ticks and the index-th of the block's changes, starts. Only a tone after
// a whole block of silence starts earlier than asked: a shorter silence keeps
// its length. The caller sets placing.playing_hz once the sound before the
// change is made.
constexpr int PlaceChange(Placing& placing, uint64_t at_ticks, int tone_hz, int index, BlockTime block, int sampleCount,
                          int earliest) {
  if (index == 0 && placing.silentBlockBefore && placing.playing_hz == 0 && tone_hz > 0)
    placing.lead_ticks = LeadOfStart(at_ticks, block);
  return SampleOfChange(at_ticks - std::min(placing.lead_ticks, at_ticks), block, sampleCount, earliest);
}

// After a block with changeCount changes placed in it.
constexpr void EndBlock(Placing& placing, int changeCount) {
  placing.silentBlockBefore = placing.playing_hz == 0 && changeCount == 0;
}

}  // namespace tone_placement
