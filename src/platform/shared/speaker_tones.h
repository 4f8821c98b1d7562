#pragma once
// What the speakers on Linux and on Windows keep alike, free of any system's
// headers: the changes of tone the main thread asks for, each stamped with its
// time, for the sound thread to take; the square wave the sound thread makes
// of them, block by block (tone_placement.h places each change); and the
// silence that decides when the device closes (device_closing.h). Each
// speaker hands in its own clock's ticks and its own lock (anything with
// lock() and unlock()), and keeps its device calls to itself.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/shared/device_closing.h"
#include "platform/shared/tone_placement.h"

namespace speaker_tones {

constexpr int SampleRate_hz = 48000;
// 10 ms a block: a tone is heard a block or two after it is asked for. A
// whole number of milliseconds, so a driver that paces its blocks by the
// millisecond (SDL's disk driver) keeps time with the rate.
constexpr int BlockSamples = 480;
constexpr int16_t Amplitude = 6000;     // a moderate square wave, about a fifth of full scale
constexpr int MaxChangesPerBlock = 64;  // far more than a block ever holds

struct ToneChange {
  uint64_t at_ticks;  // the speaker's clock
  int tone_hz;        // 0: silence
};

template <class Lock>
struct Tones {
  // The main thread's.
  int requested_hz = 0;  // the tone last asked for
  uint64_t lastChange_ticks = 0;
  uint64_t readied_ticks = 0;  // the last ReadySpeaker: the silence is counted from it too

  Lock lock;  // guards changes
  std::vector<ToneChange> changes;
  std::atomic<uint64_t> heardUpTo_ticks{0};  // the time the last block was made for

  // The sound thread's own.
  tone_placement::Placing placing;  // its playing_hz: the tone being made
  double phase = 0;                 // 0 to 1 within one period
  uint64_t lastBlock_ticks = 0;     // the time the last block was made for
};

inline uint64_t BlockTicks(uint64_t frequency) { return frequency * BlockSamples / SampleRate_hz; }

// Asks for a change of tone at now_ticks.
template <class Lock>
void ChangeTone(Tones<Lock>& tones, int tone_hz, uint64_t now_ticks) {
  tones.lock.lock();
  tones.changes.push_back({now_ticks, tone_hz});
  tones.lock.unlock();
  tones.requested_hz = tone_hz;
  tones.lastChange_ticks = now_ticks;
}

// Before the sound thread starts: what it keeps starts afresh.
template <class Lock>
void StartAfresh(Tones<Lock>& tones) {
  tones.lastBlock_ticks = 0;
  tones.placing = {};
  tones.heardUpTo_ticks.store(0);
}

// Once the device is closed and its thread ended: the changes not yet made
// are dropped.
template <class Lock>
void ForgetChanges(Tones<Lock>& tones) {
  tones.requested_hz = 0;
  tones.lock.lock();
  tones.changes.clear();
  tones.lock.unlock();
}

struct TakenChanges {
  ToneChange list[MaxChangesPerBlock];
  int count = 0;
};

// The sound thread's: the changes asked for up to upTo_ticks, oldest first.
template <class Lock>
TakenChanges TakeChanges(Tones<Lock>& tones, uint64_t upTo_ticks) {
  TakenChanges taken;
  tones.lock.lock();
  while (taken.count < static_cast<int>(tones.changes.size()) && taken.count < MaxChangesPerBlock &&
         tones.changes[static_cast<std::size_t>(taken.count)].at_ticks <= upTo_ticks)
    ++taken.count;
  std::copy_n(tones.changes.begin(), taken.count, taken.list);
  tones.changes.erase(tones.changes.begin(), tones.changes.begin() + taken.count);
  tones.lock.unlock();
  return taken;
}

template <class Lock>
void FillWave(Tones<Lock>& tones, int16_t* samples, int count) {
  const int playing_hz = tones.placing.playing_hz;
  if (playing_hz <= 0) {
    std::fill(samples, samples + count, int16_t{0});
    return;
  }
  const double step = static_cast<double>(playing_hz) / SampleRate_hz;
  for (int i = 0; i < count; ++i) {
    samples[i] = tones.phase < 0.5 ? Amplitude : static_cast<int16_t>(-Amplitude);
    tones.phase += step;
    if (tones.phase >= 1) tones.phase -= static_cast<int>(tones.phase);
  }
}

// Makes one block of count samples, the one that ends at end_ticks: it stands
// for the time since the last block, and each change taken starts at its own
// place in it. The wave's phase runs on across changes, so notes follow each
// other with no gap or click.
template <class Lock>
void MakeBlock(Tones<Lock>& tones, const TakenChanges& taken, int16_t* samples, int count, uint64_t end_ticks,
               uint64_t blockTicks) {
  const tone_placement::BlockTime block = tone_placement::TimeOfBlock(tones.lastBlock_ticks, end_ticks, blockTicks);
  tones.lastBlock_ticks = end_ticks;
  int made = 0;
  for (int i = 0; i < taken.count; ++i) {
    const ToneChange& change = taken.list[i];
    const int at = tone_placement::PlaceChange(tones.placing, change.at_ticks, change.tone_hz, i, block, count, made);
    FillWave(tones, samples + made, at - made);
    made = at;
    tones.placing.playing_hz = change.tone_hz;
  }
  FillWave(tones, samples + made, count - made);
  tone_placement::EndBlock(tones.placing, taken.count);
  tones.heardUpTo_ticks.store(end_ticks);
}

// The sound thread has made the block that holds the last change.
template <class Lock>
bool LastChangeMade(const Tones<Lock>& tones) {
  return tones.heardUpTo_ticks.load() >= tones.lastChange_ticks;
}

// Only an open device in silence is judged for closing.
template <class Lock>
bool SilentAndOpen(const Tones<Lock>& tones, bool deviceOpen) {
  return deviceOpen && tones.requested_hz == 0;
}

template <class Lock>
device_closing::Verdict JudgeClosing(const Tones<Lock>& tones, uint64_t now_ticks, uint64_t frequency) {
  const uint64_t silentSince_ticks = std::max(tones.lastChange_ticks, tones.readied_ticks);
  return device_closing::Judge({silentSince_ticks, tones.heardUpTo_ticks.load(), frequency}, now_ticks);
}

// In how many milliseconds the main thread's waits are to look at the device
// again: -1 never (a tone sounds, or no device is open), 0 to close it now.
template <class Lock>
int WantsServingIn_ms(const Tones<Lock>& tones, bool deviceOpen, uint64_t now_ticks, uint64_t frequency) {
  if (!SilentAndOpen(tones, deviceOpen)) return -1;
  const device_closing::Verdict verdict = JudgeClosing(tones, now_ticks, frequency);
  if (verdict.closeNow) return 0;
  return static_cast<int>(((verdict.lookAgainAt_ticks - now_ticks) * 1000 + frequency - 1) / frequency);
}

// The device is to close now.
template <class Lock>
bool WantsClosing(const Tones<Lock>& tones, bool deviceOpen, uint64_t now_ticks, uint64_t frequency) {
  return SilentAndOpen(tones, deviceOpen) && JudgeClosing(tones, now_ticks, frequency).closeNow;
}

}  // namespace speaker_tones
