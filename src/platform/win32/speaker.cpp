// The speaker on Windows: a square wave through the wave-out device, opened
// at a tone or when one may come soon (ReadySpeaker), and closed again from
// the main thread's waits after a second of silence (device_closing.h). A
// thread of its own makes a block of samples every 10 ms while the device is
// open, by the clock rather than by the device's reports, so a device that
// takes blocks faster or slower than it plays them still gets the tones at
// their length; the first blocks are made at once, as the device opens. The
// changes of tone and the wave made of them are kept as the speaker elsewhere
// keeps them (speaker_tones.h).
#include "platform/win32/speaker.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <algorithm>
#include <cstdint>

#include "platform/shared/speaker_tones.h"
#include "platform/sound.h"
#include "platform/win32/wave_out.h"

namespace {

using speaker_tones::BlockSamples;
using speaker_tones::SampleRate_hz;

// Blocks in the device at most, and made at once as it opens, so that a
// late wake of the thread never leaves the device without samples.
constexpr int QueuedBlocks = 4;
constexpr int BlocksMadeAhead = 2;

// The lock that guards the changes of tone.
struct SlimLock {
  SRWLOCK srw = SRWLOCK_INIT;
  void lock() { AcquireSRWLockExclusive(&srw); }
  void unlock() { ReleaseSRWLockExclusive(&srw); }
};

struct Speaker {
  const WaveOutCalls* calls = nullptr;  // winmm.dll, loaded at the first opening
  HWAVEOUT device = nullptr;
  bool everOpened = false;               // a device that failed only later is tried again at the next tone
  bool unavailable = false;              // no sound device: tones are silent, and no new attempt is made
  speaker_tones::Tones<SlimLock> tones;  // ticks of the performance counter

  HANDLE thread = nullptr;
  HANDLE blockDone = nullptr;  // the device's signal: a block was played (or the device opened)
  HANDLE stop = nullptr;       // the thread's end
  WAVEHDR headers[QueuedBlocks] = {};
  int16_t samples[QueuedBlocks][BlockSamples] = {};
};

Speaker speaker;

uint64_t Frequency() {
  static const uint64_t frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return static_cast<uint64_t>(value.QuadPart);
  }();
  return frequency;
}

uint64_t Now() {
  LARGE_INTEGER value;
  QueryPerformanceCounter(&value);
  return static_cast<uint64_t>(value.QuadPart);
}

uint64_t BlockTicks() { return speaker_tones::BlockTicks(Frequency()); }

// Makes one block, the one due at due_ticks: it stands for the block's time
// before that moment. The blocks' times follow on one from the next, a block
// each, however late the thread wakes to make them, so the samples keep the
// clock's time exactly; a change asked for after the block's time (the
// thread woke late) is the next block's.
void MakeBlock(int16_t* samples, uint64_t due_ticks) {
  const speaker_tones::TakenChanges taken = speaker_tones::TakeChanges(speaker.tones, due_ticks);
  speaker_tones::MakeBlock(speaker.tones, taken, samples, BlockSamples, due_ticks, BlockTicks());
}

WAVEHDR* FreeHeader() {
  for (WAVEHDR& header : speaker.headers)
    if ((header.dwFlags & WHDR_INQUEUE) == 0) return &header;
  return nullptr;
}

bool AllPlayed() {
  return std::none_of(std::begin(speaker.headers), std::end(speaker.headers),
                      [](const WAVEHDR& h) { return (h.dwFlags & WHDR_INQUEUE) != 0; });
}

// Makes each block when its time comes, into a block the device has done
// with; the first ones at once.
DWORD WINAPI MakeBlocks(void*) {
  const uint64_t blockTicks = BlockTicks(), frequency = Frequency();
  uint64_t due = Now() - (BlocksMadeAhead - 1) * blockTicks;
  for (;;) {
    const uint64_t now = Now();
    if (now < due) {
      const auto wait_ms = static_cast<DWORD>(((due - now) * 1000 + frequency - 1) / frequency);
      if (WaitForSingleObject(speaker.stop, wait_ms) == WAIT_OBJECT_0) return 0;
      continue;
    }
    WAVEHDR* header = FreeHeader();
    if (!header) {  // the device is behind: its next report frees a block
      const HANDLE either[] = {speaker.stop, speaker.blockDone};
      if (WaitForMultipleObjects(2, either, FALSE, 100) == WAIT_OBJECT_0) return 0;
      continue;
    }
    MakeBlock(reinterpret_cast<int16_t*>(header->lpData), due);
    speaker.calls->write(speaker.device, header, sizeof *header);
    due += blockTicks;
    if (due + 2 * blockTicks < now) due = now;  // after a stall, no burst of blocks (the time skips)
  }
}

void ReleaseDevice() {
  for (WAVEHDR& header : speaker.headers)
    if (header.dwFlags & WHDR_PREPARED) speaker.calls->unprepareHeader(speaker.device, &header, sizeof header);
  speaker.calls->close(speaker.device);
  speaker.device = nullptr;
  speaker.calls->endPeriod(1);
  CloseHandle(speaker.blockDone);
  CloseHandle(speaker.stop);
  speaker.blockDone = speaker.stop = nullptr;
}

// A machine without a sound device just gets silence. A device that opened
// once and fails later is tried again at the next tone.
bool OpenSpeaker() {
  if (speaker.device) return true;
  if (speaker.unavailable) return false;
  speaker.calls = LoadWaveOut();
  if (!speaker.calls) {
    speaker.unavailable = true;
    return false;
  }
  // The sound thread is not running: what it keeps starts afresh.
  speaker_tones::StartAfresh(speaker.tones);

  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = SampleRate_hz;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = SampleRate_hz * 2;
  speaker.blockDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  speaker.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!speaker.blockDone || !speaker.stop ||
      speaker.calls->open(&speaker.device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(speaker.blockDone), 0,
                          CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    if (speaker.blockDone) CloseHandle(speaker.blockDone);
    if (speaker.stop) CloseHandle(speaker.stop);
    speaker.blockDone = speaker.stop = nullptr;
    speaker.device = nullptr;
    speaker.unavailable = !speaker.everOpened;
    return false;
  }
  // The thread's waits of a few milliseconds keep to the millisecond only
  // while the system's timer is asked for it: as long as the device is open.
  speaker.calls->beginPeriod(1);
  for (int i = 0; i < QueuedBlocks; ++i) {
    WAVEHDR& header = speaker.headers[i];
    header = {};
    header.lpData = reinterpret_cast<LPSTR>(speaker.samples[i]);
    header.dwBufferLength = sizeof speaker.samples[i];
    speaker.calls->prepareHeader(speaker.device, &header, sizeof header);
  }
  speaker.thread = CreateThread(nullptr, 0, MakeBlocks, nullptr, 0, nullptr);
  if (!speaker.thread) {
    ReleaseDevice();
    speaker.unavailable = !speaker.everOpened;
    return false;
  }
  SetThreadPriority(speaker.thread, THREAD_PRIORITY_HIGHEST);
  speaker.everOpened = true;
  return true;
}

void StopMakingBlocks() {
  if (!speaker.thread) return;
  SetEvent(speaker.stop);
  WaitForSingleObject(speaker.thread, INFINITE);
  CloseHandle(speaker.thread);
  speaker.thread = nullptr;
}

void CloseSoundDevice() {
  StopMakingBlocks();
  speaker.calls->reset(speaker.device);  // the blocks still queued are given back
  ReleaseDevice();
  speaker_tones::ForgetChanges(speaker.tones);
}

void ChangeTone(int tone_hz) { speaker_tones::ChangeTone(speaker.tones, tone_hz, Now()); }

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

// Opening the device takes a while (tens of milliseconds): opened ahead, it
// plays the tone asked for next with its next block.
void ReadySpeaker() {
  if (OpenSpeaker()) speaker.tones.readied_ticks = Now();
}

int SpeakerWantsServingIn_ms() {
  return speaker_tones::WantsServingIn_ms(speaker.tones, speaker.device != nullptr, Now(), Frequency());
}

void ServeSpeaker() {
  if (speaker_tones::WantsClosing(speaker.tones, speaker.device != nullptr, Now(), Frequency())) CloseSoundDevice();
}

void CloseSpeaker() {
  if (!speaker.device) return;
  // A tone just switched off is let out first: the sound thread has still to
  // place that change, and the device to play the blocks queued after it. A
  // tone still sounding is cut off at once.
  if (speaker.tones.requested_hz == 0) {
    const uint64_t giveUp = Now() + Frequency() / 5;
    while (!speaker_tones::LastChangeMade(speaker.tones) && Now() < giveUp) Sleep(2);
    StopMakingBlocks();
    const uint64_t playedBy = Now() + Frequency() / 10;  // the queued blocks' time, and some
    while (!AllPlayed() && Now() < playedBy) Sleep(2);
  }
  CloseSoundDevice();
}
