// The speaker: a square wave through the sound device, opened at a tone or
// when one may come soon (ReadySpeaker), and closed again from the main
// thread's waits after a second of silence (device_closing.h). Each change of
// tone is stamped with the time it was asked for and placed at that point
// inside the next block of samples, so a tone lasts as long as the pause that
// held it, whatever the block size; a tone after silence is placed at the
// start of the next block, and what follows it as much earlier, so it is
// heard as soon as the device can play it (tone_placement.h). What is not
// SDL's own is kept alike with the speaker on Windows (speaker_tones.h).
#include "platform/sdl/speaker.h"

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/sdl/sdl_library.h"
#include "platform/sdl/sdl_start.h"
#include "platform/shared/speaker_tones.h"
#include "platform/sound.h"

namespace {

using speaker_tones::BlockSamples;
using speaker_tones::SampleRate_hz;

struct Speaker {
  bool audioStarted = false;  // SDL's audio part, kept from the first tone on: a later opening is cheap
  SDL_AudioDeviceID device = 0;
  bool everOpened = false;                 // a device that failed only later is tried again at the next tone
  bool unavailable = false;                // no sound device: tones are silent, and no new attempt is made
  speaker_tones::Tones<std::mutex> tones;  // ticks of SDL's performance counter
};

Speaker speaker;

// Makes one block: the block stands for the time since the last one.
void MakeBlock(void*, Uint8* stream, int length_bytes) {
  const speaker_tones::TakenChanges taken = speaker_tones::TakeChanges(speaker.tones, UINT64_MAX);
  const uint64_t now = SDL_GetPerformanceCounter();
  speaker_tones::MakeBlock(speaker.tones, taken, reinterpret_cast<int16_t*>(stream),
                           length_bytes / static_cast<int>(sizeof(int16_t)), now,
                           speaker_tones::BlockTicks(SDL_GetPerformanceFrequency()));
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
  speaker_tones::StartAfresh(speaker.tones);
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
  speaker_tones::ForgetChanges(speaker.tones);
}

void ChangeTone(int tone_hz) { speaker_tones::ChangeTone(speaker.tones, tone_hz, SDL_GetPerformanceCounter()); }

}  // namespace

void Sound(int tone_hz) {
  if (tone_hz <= 0) {
    NoSound();
    return;
  }
  if (OpenSpeaker()) ChangeTone(tone_hz);
}

void NoSound() {
  if (speaker.device && speaker.tones.requested_hz != 0) ChangeTone(0);
}

// Opening a sound device can take longer than a block (through a sound
// server: a connection and a stream): opened ahead, it plays the tone asked
// for next with its next block.
void ReadySpeaker() {
  if (OpenSpeaker()) speaker.tones.readied_ticks = SDL_GetPerformanceCounter();
}

int SpeakerWantsServingIn_ms() {
  return speaker_tones::WantsServingIn_ms(speaker.tones, speaker.device != 0, SDL_GetPerformanceCounter(),
                                          SDL_GetPerformanceFrequency());
}

void ServeSpeaker() {
  if (speaker_tones::WantsClosing(speaker.tones, speaker.device != 0, SDL_GetPerformanceCounter(),
                                  SDL_GetPerformanceFrequency()))
    CloseSoundDevice();
}

void CloseSpeaker() {
  if (speaker.device) {
    // A tone just switched off is let out first: the sound thread has still
    // to place that change, and the device to play it (about two blocks). A
    // tone still sounding is cut off at once.
    if (speaker.tones.requested_hz == 0) {
      const uint64_t frequency = SDL_GetPerformanceFrequency();
      const uint64_t giveUp = SDL_GetPerformanceCounter() + frequency / 5;
      while (!speaker_tones::LastChangeMade(speaker.tones) && SDL_GetPerformanceCounter() < giveUp) SDL_Delay(2);
      if (SDL_GetPerformanceCounter() - speaker.tones.lastChange_ticks < frequency / 4)
        SDL_Delay(2 * BlockSamples * 1000 / SampleRate_hz);
    }
    CloseSoundDevice();
  }
  if (speaker.audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  speaker.audioStarted = false;
}
