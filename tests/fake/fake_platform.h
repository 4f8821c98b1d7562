#pragma once
// The test platform, linked in place of the real backends: it scripts keys
// and lines, owns the clock, records tones and pauses (and when the speaker is
// got ready for a tone), captures the console with its colours and the
// window's titles, answers random draws, closes the window when told, and
// turns the program's exit into an exception the test catches. The indexed
// screen is the program's own.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"

// Thrown by ExitProgram.
struct ProgramExit {
  int code;
};

// Runs the call; the exit code the program ended with there, or nothing when
// the call returned.
template <typename Call>
std::optional<int> ExitCodeOf(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

struct FakeKey {
  uint8_t code;
  int64_t atMs;  // clock time at which the key is pressed
};

struct SoundEvent {
  enum Kind { Tone, Off, Pause } kind;
  int value;  // hz for Tone, ms for Pause
  bool operator==(const SoundEvent&) const = default;
};

struct ColourMark {
  std::size_t offset;  // into transcript
  int colour;
};

struct FakePlatform {
  // Keyboard: single keys (window or terminal) and console lines.
  std::deque<FakeKey> keys;
  std::deque<std::string> lines;

  // Clock: milliseconds since 00:00:00.00 of the base date.
  int64_t nowMs = 0;
  int baseYear = 2026, baseMonth = 12, baseDay = 22;

  // Console: everything written, ClearScreen as "\f", lines typed at the
  // line input echoed with their line end, as the terminal shows them.
  std::string transcript;
  std::vector<ColourMark> colours;
  int textColour = 7;

  std::vector<SoundEvent> sounds;
  // The clock times at which the speaker was got ready for a tone to come.
  std::vector<int64_t> speakerReadied_ms;

  // A stop from outside (its signal number) that comes at the start of the
  // pause of that index (0: the run's first Delay), or as soon as a step
  // holds the stops. Outside a held step it ends the run at once with 128
  // plus the number; within one it is noted, a pause then ends at once (it is
  // recorded as a pause of 0 ms), and ReleaseStops ends the run.
  int stopSignal = 0;
  int stopAtPause = -1;
  bool stopAtHold = false;
  int pausesSoFar = 0;
  bool stopsHeld = false;
  int heldStop = 0;
  int heldSteps = 0;  // how many steps held the stops

  // Taken first, in order; each must lie from 0 to below the bound Random is
  // called with (0 when the bound is 0 or less), or the run stops with
  // std::logic_error.
  std::deque<int> scriptedRandom;
  uint32_t randomState = 12345;
  int randomizeCalls = 0;

  bool windowAvailable = true;
  int windowOpens = 0, windowCloses = 0;
  // The window's titles in the order they were set.
  std::vector<std::string> windowTitles;
  // When the open window is closed from outside (its close button), at the
  // first wait or key read from that clock time on; -1: never.
  int64_t windowClosedAtMs = -1;

  std::filesystem::path dataDir;  // where DataFilePath looks after the current directory
};

FakePlatform& Fake();

// A fresh fake and its screen, and the program's state as at its start
// (ResetProgramState).
void ResetFakeAndProgramState();

// Sets the clock to that date and time of day.
void SetFakeClock(int year, int month, int day, int hour, int minute, int second, int hundredths = 0);

// Keys pressed now, or at a later clock time.
void PressKeys(std::string_view codes);
void PressKeysAt(int64_t atMs, std::string_view codes);
void TypeLine(std::string_view line);

// Runs the program with these parameters and returns its exit code.
int RunProgram(const std::vector<std::string>& parameters);

// The drill window is open.
bool FakeWindowOpen();

// The console text after the last ClearScreen.
std::string ScreenText();

// A fresh temporary directory that is the current directory while it lives.
struct TempDirectory {
  TempDirectory();
  ~TempDirectory();
  std::filesystem::path path, previous;
};

// Whole-file helpers for checking what the program left on disk.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
