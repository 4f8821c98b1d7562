#include "fake/fake_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "core/program_state.h"
#include "core/startup.h"
#include "platform/console.h"
#include "platform/data_files.h"
#include "platform/exit.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/shared/graphics_window.h"
#include "platform/shared/indexed_screen.h"
#include "platform/sound.h"
#include "platform/window_title.h"

namespace {
constexpr int64_t MsPerDay = 24LL * 60 * 60 * 1000;

FakePlatform& fake() { return Fake(); }

// The first scripted key, once the clock has reached its time.
bool KeyDue() { return !fake().keys.empty() && fake().keys.front().atMs <= fake().nowMs; }

// The time at which the open window is closed from outside, or -1.
int64_t WindowCloseDue() { return FakeWindowOpen() ? fake().windowClosedAtMs : -1; }

// As the real window does whenever the program waits or reads a key: a close
// that has come ends the program.
void ServeWindow() {
  const int64_t closeAt = WindowCloseDue();
  if (closeAt >= 0 && closeAt <= fake().nowMs) StopAtWindowClosed();
}
}  // namespace

FakePlatform& Fake() {
  static FakePlatform platform;
  return platform;
}

void ResetFakeAndProgramState() {
  // Assigned in place, so references already taken from Fake() stay valid and see the fresh
  // values.
  Fake() = FakePlatform{};
  TheScreen() = IndexedScreen{};  // the screen this platform shows
  ResetProgramState();
}

bool FakeWindowOpen() { return fake().windowOpens > fake().windowCloses; }

void SetFakeClock(int year, int month, int day, int hour, int minute, int second, int hundredths) {
  fake().baseYear = year;
  fake().baseMonth = month;
  fake().baseDay = day;
  // Milliseconds since midnight of the base date: 1:02:03.45 gives 3723 s, so 3,723,450. The 60LL
  // keeps the sum in 64 bits.
  fake().nowMs = ((hour * 60LL + minute) * 60 + second) * 1000 + hundredths * 10LL;
}

// Only the front of the queue is ever looked at, so keys must be queued in time order: an earlier
// key behind a later one waits for it.
void PressKeysAt(int64_t atMs, std::string_view codes) {
  for (const char code : codes) fake().keys.push_back(FakeKey{static_cast<uint8_t>(code), atMs});
}

void PressKeys(std::string_view codes) { PressKeysAt(fake().nowMs, codes); }

void TypeLine(std::string_view line) { fake().lines.emplace_back(line); }

// Should the run return without an exit, value() throws std::bad_optional_access and the test
// fails there.
int RunProgram(const std::vector<std::string>& parameters) {
  // The program never returns: every path ends in an exit.
  return ExitCodeOf([&] { RunTalvek(parameters); }).value();
}

std::string ScreenText() {
  const std::string& text = fake().transcript;
  const std::size_t clear = text.rfind('\f');
  return clear == std::string::npos ? text : text.substr(clear + 1);
}

TempDirectory::TempDirectory() {
  previous = std::filesystem::current_path();
  // A new directory under a random name: create_directory makes it only when
  // no test running beside this one has taken the name.
  std::random_device seed;
  std::mt19937_64 names(seed());
  for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("talvek-test-" + std::to_string(names() % 1000000000));
    if (std::filesystem::create_directory(candidate)) path = candidate;
  }
  if (path.empty()) throw std::runtime_error("no temporary directory could be made");
  std::filesystem::current_path(path);
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // Leaves the directory before deleting it. Errors go into the error code because a destructor
  // must not throw.
  std::filesystem::current_path(previous, ignored);
  // A test may have made the directory read-only.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// --- the platform services ---------------------------------------------

void ClearScreen() { fake().transcript += '\f'; }

void TextColor(int colour) {
  fake().textColour = colour;
  // The offset is the transcript's length so far, so the colour holds for text from there up to
  // the next mark.
  fake().colours.push_back(ColourMark{fake().transcript.size(), colour});
}

void Write(std::string_view text) { fake().transcript += text; }

void WriteLine(std::string_view text) {
  fake().transcript += text;
  fake().transcript += '\n';
}

// The transcript takes the text as it comes: nothing waits to be written.
void FlushConsole() {}

std::string ReadLine() {
  // Must not return here: front() on an empty deque is undefined.
  if (fake().lines.empty()) StopAtEndOfInput();
  std::string line = fake().lines.front();
  fake().lines.pop_front();
  WriteLine(line);  // the terminal's echo
  return line;
}

bool KeyPressed() {
  ServeWindow();
  return KeyDue();
}

uint8_t ReadKey() {
  ServeWindow();
  // Waiting for a key that comes after the window is closed.
  const int64_t closeAt = WindowCloseDue();
  // With the close at 500, a key at 501 or no key moves the clock to 500 and ends the run there; a
  // key at exactly 500 is still delivered.
  if (closeAt >= 0 && (fake().keys.empty() || fake().keys.front().atMs > closeAt)) {
    fake().nowMs = closeAt;
    ServeWindow();
  }
  if (fake().keys.empty()) StopAtEndOfInput();
  const FakeKey key = fake().keys.front();
  fake().keys.pop_front();
  // The clock only moves forward: a key that was already due leaves it alone.
  if (key.atMs > fake().nowMs) fake().nowMs = key.atMs;
  return key.code;
}

bool WaitForKey(int timeout_ms) {
  ServeWindow();
  if (KeyDue()) return true;
  // Wakes at the earliest of timeout, first key and close. At 1000 with a timeout of 200, a key at
  // 1150 wakes it at 1150 and gives true; a key at 1300 leaves it at 1200 with false.
  int64_t wakeAt = fake().nowMs + timeout_ms;
  if (!fake().keys.empty()) wakeAt = std::min(wakeAt, fake().keys.front().atMs);
  if (const int64_t closeAt = WindowCloseDue(); closeAt >= 0) wakeAt = std::min(wakeAt, closeAt);
  // Nothing more will ever be pressed nor closed: a real keyboard would wait
  // for ever.
  if (fake().keys.empty() && WindowCloseDue() < 0) StopAtEndOfInput();
  fake().nowMs = wakeAt;
  // Served before the key is checked, so a close at the same moment as a key wins, unlike in
  // ReadKey.
  ServeWindow();
  return KeyDue();
}

void Sound(int tone_hz) { fake().sounds.push_back(SoundEvent{SoundEvent::Tone, tone_hz}); }
void NoSound() { fake().sounds.push_back(SoundEvent{SoundEvent::Off, 0}); }
void ReadySpeaker() { fake().speakerReadied_ms.push_back(fake().nowMs); }
namespace {
void StopComes() {
  if (!fake().stopsHeld) ExitProgram(ExitInterruptBase + fake().stopSignal);
  if (fake().heldStop == 0) fake().heldStop = fake().stopSignal;
}
}  // namespace

void Delay(int pause_ms) {
  const int index = fake().pausesSoFar++;
  if (fake().stopSignal != 0 && index == fake().stopAtPause) StopComes();
  if (fake().heldStop != 0) pause_ms = 0;  // a waiting stop ends the pause at once
  fake().sounds.push_back(SoundEvent{SoundEvent::Pause, pause_ms});
  // The window is served during the pause: a close ends it there.
  const int64_t closeAt = WindowCloseDue();
  // A close exactly at the pause's end counts too. At 1000 with a pause of 300 and a close at
  // 1200, the full 300 is recorded but the run ends with the clock at 1200.
  if (closeAt >= 0 && closeAt <= fake().nowMs + pause_ms) {
    fake().nowMs = std::max(fake().nowMs, closeAt);
    ServeWindow();
  }
  fake().nowMs += pause_ms;
}

void HoldStops() {
  // Set before StopComes, so a stop arriving at the hold is noted instead of ending the run.
  fake().stopsHeld = true;
  ++fake().heldSteps;
  if (fake().stopSignal != 0 && fake().stopAtHold) StopComes();
}

bool StopIsWaiting() { return fake().heldStop != 0; }

void ReleaseStops() {
  fake().stopsHeld = false;
  // Copied and cleared first, because ExitProgram throws and nothing after it would run.
  const int stop = fake().heldStop;
  fake().heldStop = 0;
  if (stop != 0) ExitProgram(ExitInterruptBase + stop);
}

DateReading GetDate() {
  using namespace std::chrono;
  const sys_days base = year_month_day{year{fake().baseYear}, month{static_cast<unsigned>(fake().baseMonth)},
                                       day{static_cast<unsigned>(fake().baseDay)}};
  // Whole days past the base date carry over months and years: 864,000,000 ms after 2026-12-22 is
  // 2027-01-01.
  const sys_days today = base + days{fake().nowMs / MsPerDay};
  const year_month_day date{today};
  return DateReading{
      static_cast<uint16_t>(static_cast<int>(date.year())), static_cast<uint16_t>(static_cast<unsigned>(date.month())),
      static_cast<uint16_t>(static_cast<unsigned>(date.day())), static_cast<uint16_t>(weekday{today}.c_encoding())};
}

TimeReading GetTime() {
  // Drops whole days, then undoes SetFakeClock: 3,723,450 gives 1, 2, 3 and 45 hundredths.
  const int64_t ms = fake().nowMs % MsPerDay;
  return TimeReading{static_cast<uint16_t>(ms / 3600000), static_cast<uint16_t>(ms / 60000 % 60),
                     static_cast<uint16_t>(ms / 1000 % 60), static_cast<uint16_t>(ms / 10 % 100)};
}

void Randomize() { ++fake().randomizeCalls; }

int Random(int n) {
  if (!fake().scriptedRandom.empty()) {
    const int value = fake().scriptedRandom.front();
    // Taken before the check, so a rejected value is used up and the next call sees the one after
    // it.
    fake().scriptedRandom.pop_front();
    // A value the real Random could never give would script a run that
    // cannot happen.
    const int bound = std::max(n, 1);
    if (value < 0 || value >= bound)
      throw std::logic_error("the scripted random value " + std::to_string(value) + " is not below its bound " +
                             std::to_string(bound));
    return value;
  }
  // Also keeps the modulo below from dividing by zero; the generator's state does not advance.
  if (n <= 0) return 0;
  // Unsigned arithmetic wraps at 32 bits, so draws repeat exactly after a reset. The shift drops
  // the low bits, which vary least in such a generator. From state 12345, Random(20) first gives
  // 18.
  fake().randomState = fake().randomState * 1103515245u + 12345u;
  return static_cast<int>((fake().randomState >> 8) % static_cast<uint32_t>(n));
}

void ExitProgram(int code) { throw ProgramExit{code}; }

bool OpenGraphicsWindow(std::string& whyNot) {
  if (!fake().windowAvailable) {
    whyNot = "No window could be opened: there is no display.";
    return false;
  }
  ++fake().windowOpens;
  return true;
}

void CloseGraphicsWindow() { ++fake().windowCloses; }

void SetWindowTitle(std::string_view title) { fake().windowTitles.emplace_back(title); }

std::string DataFilePath(std::string_view name) {
  const std::filesystem::path here{name};
  // The current directory wins over dataDir. A name found in neither comes back unchanged.
  if (std::filesystem::exists(here) || fake().dataDir.empty()) return std::string(name);
  const std::filesystem::path installed = fake().dataDir / name;
  return std::filesystem::exists(installed) ? installed.string() : std::string(name);
}
