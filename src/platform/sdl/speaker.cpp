// The speaker: a square wave through the sound device, opened at a tone or
// when one may come soon (ReadySpeaker), and closed again from the main
// thread's waits after a second of silence (device_closing.h). Each change of
// tone is stamped with the time it was asked for and placed at that point
// inside the next block of samples, so a tone lasts as long as the pause that
// held it, whatever the block size; a tone after silence is placed at the
// start of the next block, and what follows it as much earlier, so it is
// heard as soon as the device can play it (tone_placement.h). The wave's
// phase runs on across changes, so notes follow each other with no gap or
// click.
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
#include "platform/shared/device_closing.h"
#include "platform/shared/tone_placement.h"
#include "platform/sound.h"

namespace {

constexpr int SampleRate_hz = 48000;
// 10 ms a block: a tone is heard about one block after it is asked for. A
// whole number of milliseconds, so a driver that paces its blocks by the
// millisecond (SDL's disk driver) keeps time with the rate.
constexpr int BlockSamples = 480;
constexpr int16_t Amplitude = 6000;     // a moderate square wave, about a fifth of full scale
constexpr int MaxChangesPerBlock = 64;  // far more than a block ever holds

struct ToneChange {
  uint64_t at_ticks;  // SDL performance counter
  int tone_hz;        // 0: silence
};

struct Speaker {
  bool audioStarted = false;  // SDL's audio part, kept from the first tone on: a later opening is cheap
  SDL_AudioDeviceID device = 0;
  bool everOpened = false;   // a device that failed only later is tried again at the next tone
  bool unavailable = false;  // no sound device: tones are silent, and no new attempt is made
  int requested_hz = 0;      // the tone last asked for
  uint64_t lastChange_ticks = 0;
  uint64_t readied_ticks = 0;  // the last ReadySpeaker: the silence is counted from it too

  std::mutex mutex;  // guards changes
  std::vector<ToneChange> changes;
  std::atomic<uint64_t> heardUpTo_ticks{0};  // the time the last block was made for

  // The sound thread's own.
  tone_placement::Placing placing;  // its playing_hz: the tone being made
  double phase = 0;                 // 0 to 1 within one period
  uint64_t lastBlock_ticks = 0;
};

Speaker speaker;

uint64_t BlockTicks() { return SDL_GetPerformanceFrequency() * BlockSamples / SampleRate_hz; }

void FillWave(int16_t* samples, int count) {
  const int playing_hz = speaker.placing.playing_hz;
  if (playing_hz <= 0) {
    std::fill(samples, samples + count, int16_t{0});
    return;
  }
  const double step = static_cast<double>(playing_hz) / SampleRate_hz;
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
    const int at =
        tone_placement::PlaceChange(speaker.placing, changes[i].at_ticks, changes[i].tone_hz, i, block, count, made);
    FillWave(samples + made, at - made);
    made = at;
    speaker.placing.playing_hz = changes[i].tone_hz;
  }
  FillWave(samples + made, count - made);
  tone_placement::EndBlock(speaker.placing, changeCount);
  speaker.heardUpTo_ticks.store(now);
}

bool StartAudio() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

bool OpenSoundDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = SampleRate_hz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = BlockSamples;
  wanted.callback = MakeBlock;
  // SDL converts to whatever the device takes, so the blocks are always ours.
  speaker.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  return speaker.device != 0;
}

// A machine without a sound device just gets silence: the sound libraries'
// complaints about it are not shown. A device that opened once and fails
// later is tried again at the next tone.
bool OpenSpeaker() {
  if (speaker.device) return true;
  if (speaker.unavailable) return false;
  if (!speaker.audioStarted) {
    std::string notLoaded;
    if (!LoadSdlLibrary(notLoaded)) {
      speaker.unavailable = true;
      return false;
    }
    SetSdlHints();
    speaker.audioStarted = WithErrorStreamSilenced(StartAudio);
    if (!speaker.audioStarted) {
      speaker.unavailable = true;
      return false;
    }
  }
  // The sound thread is not running: what it keeps starts afresh.
  speaker.lastBlock_ticks = 0;
  speaker.placing = {};
  speaker.heardUpTo_ticks.store(0);
  if (!WithErrorStreamSilenced(OpenSoundDevice)) {
    speaker.unavailable = !speaker.everOpened;
    return false;
  }
  speaker.everOpened = true;
  SDL_PauseAudioDevice(speaker.device, 0);
  return true;
}

void CloseSoundDevice() {
  SDL_CloseAudioDevice(speaker.device);  // the sound thread has ended when it returns
  speaker.device = 0;
  speaker.requested_hz = 0;
  std::lock_guard lock(speaker.mutex);
  speaker.changes.clear();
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

// Only an open device in silence is judged for closing.
bool SilentAndOpen() { return speaker.device && speaker.requested_hz == 0; }

device_closing::Verdict JudgeClosing(uint64_t now_ticks) {
  const uint64_t silentSince_ticks = std::max(speaker.lastChange_ticks, speaker.readied_ticks);
  return device_closing::Judge({silentSince_ticks, speaker.heardUpTo_ticks.load(), SDL_GetPerformanceFrequency()},
                               now_ticks);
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

// Opening a sound device can take longer than a block (through a sound
// server: a connection and a stream): opened ahead, it plays the tone asked
// for next with its next block.
void ReadySpeaker() {
  if (OpenSpeaker()) speaker.readied_ticks = SDL_GetPerformanceCounter();
}

int SpeakerWantsServingIn_ms() {
  if (!SilentAndOpen()) return -1;
  const uint64_t now = SDL_GetPerformanceCounter();
  const device_closing::Verdict verdict = JudgeClosing(now);
  if (verdict.closeNow) return 0;
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  return static_cast<int>(((verdict.lookAgainAt_ticks - now) * 1000 + frequency - 1) / frequency);
}

void ServeSpeaker() {
  if (SilentAndOpen() && JudgeClosing(SDL_GetPerformanceCounter()).closeNow) CloseSoundDevice();
}

void CloseSpeaker() {
  if (speaker.device) {
    // A tone just switched off is let out first: the sound thread has still
    // to place that change, and the device to play it (about two blocks). A
    // tone still sounding is cut off at once.
    if (speaker.requested_hz == 0) {
      const uint64_t frequency = SDL_GetPerformanceFrequency();
      const uint64_t giveUp = SDL_GetPerformanceCounter() + frequency / 5;
      while (speaker.heardUpTo_ticks.load() < speaker.lastChange_ticks && SDL_GetPerformanceCounter() < giveUp)
        SDL_Delay(2);
      if (SDL_GetPerformanceCounter() - speaker.lastChange_ticks < frequency / 4)
        SDL_Delay(2 * BlockSamples * 1000 / SampleRate_hz);
    }
    CloseSoundDevice();
  }
  if (speaker.audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  speaker.audioStarted = false;
}
