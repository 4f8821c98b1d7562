// The speaker: a square wave through the sound device, opened at the first
// tone. Each change of tone is stamped with the time it was asked for and
// placed at that point inside the next block of samples, so a tone lasts as
// long as the pause that held it, whatever the block size; the wave's phase
// runs on across changes, so notes follow each other with no gap or click.
#include "platform/sdl/speaker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_library.h"
#include "platform/sdl/sdl_start.h"
#include "platform/sdl/tone_placement.h"
#include "platform/sound.h"

namespace {

constexpr int SampleRate_hz = 48000;
constexpr int BlockSamples = 2048;      // about 43 ms a block: few wake-ups while silent
constexpr int16_t Amplitude = 6000;     // a moderate square wave, about a fifth of full scale
constexpr int MaxChangesPerBlock = 64;  // far more than a block ever holds

struct ToneChange {
  uint64_t at_ticks;  // SDL performance counter
  int tone_hz;        // 0: silence
};

struct Speaker {
  SDL_AudioDeviceID device = 0;
  bool unavailable = false;  // no sound device: tones are silent, and no new attempt is made
  int requested_hz = 0;      // the tone last asked for
  uint64_t lastChange_ticks = 0;

  std::mutex mutex;  // guards changes
  std::vector<ToneChange> changes;
  std::atomic<uint64_t> heardUpTo_ticks{0};  // the time the last block was made for

  // The sound thread's own.
  int playing_hz = 0;
  double phase = 0;  // 0 to 1 within one period
  uint64_t lastBlock_ticks = 0;
};

Speaker speaker;

uint64_t BlockTicks() { return SDL_GetPerformanceFrequency() * BlockSamples / SampleRate_hz; }

void FillWave(int16_t* samples, int count) {
  if (speaker.playing_hz <= 0) {
    std::fill(samples, samples + count, int16_t{0});
    return;
  }
  const double step = static_cast<double>(speaker.playing_hz) / SampleRate_hz;
  for (int i = 0; i < count; ++i) {
    samples[i] = speaker.phase < 0.5 ? Amplitude : static_cast<int16_t>(-Amplitude);
    speaker.phase += step;
    if (speaker.phase >= 1) speaker.phase -= static_cast<int>(speaker.phase);
  }
}

// Makes one block: the block stands for the time since the last one, and each
// change asked for meanwhile starts at its own place in it.
void MakeBlock(void*, Uint8* stream, int length_bytes) {
  ToneChange changes[MaxChangesPerBlock];
  int changeCount = 0;
  {
    std::lock_guard lock(speaker.mutex);
    changeCount = static_cast<int>(std::min<std::size_t>(speaker.changes.size(), MaxChangesPerBlock));
    std::copy_n(speaker.changes.begin(), changeCount, changes);
    speaker.changes.erase(speaker.changes.begin(), speaker.changes.begin() + changeCount);
  }
  const uint64_t now = SDL_GetPerformanceCounter();
  const tone_placement::BlockTime block = tone_placement::TimeOfBlock(speaker.lastBlock_ticks, now, BlockTicks());
  speaker.lastBlock_ticks = now;

  int16_t* samples = reinterpret_cast<int16_t*>(stream);
  const int count = length_bytes / static_cast<int>(sizeof(int16_t));
  int made = 0;
  for (int i = 0; i < changeCount; ++i) {
    const int at = tone_placement::SampleOfChange(changes[i].at_ticks, block, count, made);
    FillWave(samples + made, at - made);
    made = at;
    speaker.playing_hz = changes[i].tone_hz;
  }
  FillWave(samples + made, count - made);
  speaker.heardUpTo_ticks.store(now);
}

bool OpenSoundDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = SampleRate_hz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = BlockSamples;
  wanted.callback = MakeBlock;
  // SDL converts to whatever the device takes, so the blocks are always ours.
  speaker.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (!speaker.device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

bool OpenSpeaker() {
  if (speaker.device) return true;
  if (speaker.unavailable) return false;
  std::string notLoaded;
  if (!LoadSdlLibrary(notLoaded)) {
    speaker.unavailable = true;
    return false;
  }
  SetSdlHints();
  // A machine without a sound device just gets silence: the sound
  // libraries' complaints about it are not shown.
  const bool opened = WithErrorStreamSilenced(OpenSoundDevice);
  if (!opened) {
    speaker.unavailable = true;
    return false;
  }
  speaker.lastBlock_ticks = 0;
  SDL_PauseAudioDevice(speaker.device, 0);
  return true;
}

void ChangeTone(int tone_hz) {
  const uint64_t now = SDL_GetPerformanceCounter();
  {
    std::lock_guard lock(speaker.mutex);
    speaker.changes.push_back({now, tone_hz});
  }
  speaker.requested_hz = tone_hz;
  speaker.lastChange_ticks = now;
}

}  // namespace

void Sound(int tone_hz) {
  if (tone_hz <= 0) {
    NoSound();
    return;
  }
  if (OpenSpeaker()) ChangeTone(tone_hz);
}

void NoSound() {
  if (speaker.device && speaker.requested_hz != 0) ChangeTone(0);
}

void CloseSpeaker() {
  if (!speaker.device) return;
  // A tone just switched off is let out first: the sound thread has still to
  // place that change, and the device to play it. A tone still sounding is
  // cut off at once.
  if (speaker.requested_hz == 0) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t giveUp = SDL_GetPerformanceCounter() + frequency / 5;
    while (speaker.heardUpTo_ticks.load() < speaker.lastChange_ticks && SDL_GetPerformanceCounter() < giveUp)
      SDL_Delay(2);
    if (SDL_GetPerformanceCounter() - speaker.lastChange_ticks < frequency / 4)
      SDL_Delay(2 * BlockSamples * 1000 / SampleRate_hz);
  }
  SDL_CloseAudioDevice(speaker.device);
  speaker.device = 0;
  speaker.requested_hz = 0;
  {
    std::lock_guard lock(speaker.mutex);
    speaker.changes.clear();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
