#pragma once
// When the speaker's sound device closes. An open device wakes its thread for
// every block even in silence, so the speaker closes it once it has been
// silent for a while, and opens it again at the next tone. The wait is long
// enough that the closing tune's notes and quick answers share one opening.
// The close waits until the silence has been played out, so no tone loses its
// tail. Kept free of any system's headers: the speakers on Linux and on
// Windows both hand in their clock's ticks, and the tests check it.
#include <cstdint>

namespace device_closing {

// Times in counter ticks of `frequency` a second.
struct Silence {
  uint64_t since_ticks = 0;      // the tone switched off
  uint64_t heardUpTo_ticks = 0;  // the time the sound thread's last block was made for
  uint64_t frequency = 1;
};

struct Verdict {
  bool closeNow = false;
  uint64_t lookAgainAt_ticks = 0;  // when not closing now
  constexpr bool operator==(const Verdict&) const = default;
};

// A second of silence, then the close, once the sound thread has made half a
// second of blocks after the tone went off: the block that ended the tone has
// long left the device by then. A sound thread that makes no blocks for two
// seconds more plays nothing either; the device closes anyway.
constexpr Verdict Judge(Silence silence, uint64_t now_ticks) {
  const uint64_t closingAt = silence.since_ticks + silence.frequency;
  if (now_ticks < closingAt) return {false, closingAt};
  const bool playedOut = silence.heardUpTo_ticks >= silence.since_ticks + silence.frequency / 2;
  const bool stalled = now_ticks >= closingAt + 2 * silence.frequency;
  if (playedOut || stalled) return {true, 0};
  return {false, now_ticks + silence.frequency / 20};  // the thread is behind: 50 ms more
}

}  // namespace device_closing
