// The console's output buffer and its one way out to standard output. On a
// terminal that turns each line end into CR LF and does nothing else to the
// output, the program makes the CR LF itself while the terminal's conversion
// is off for the write: the kernel converts the output one character at a
// time, the program a line at a time, and the terminal receives the same
// bytes either way. Paging through a large log is then several times cheaper
// for the system.
#include "platform/term/console_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/console.h"
#include "platform/shared/output_buffer.h"
#include "platform/term/terminal_state.h"

namespace {

output_buffer::OutputBuffer buffered;

// Writes all of the bytes (a terminal or pipe may take part of them a time);
// stops at an error, as the output then has nowhere to go.
void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Writes the bytes with each LF as CR LF, exactly as the terminal's own
// conversion would send them (a CR LF in the text goes out as CR CR LF), a
// few writes of up to 64 KiB. If the program is stopped and goes on
// meanwhile, the terminal converts again, and the rest goes out as it is.
void WriteConverted(std::string_view bytes, const OutputConversionTaken& taken) {
  static char converted[1 << 16];
  std::size_t used = 0;
  const char* next = bytes.data();
  const char* const end = next + bytes.size();
  while (next < end) {
    const std::size_t room = sizeof converted - used;
    if (room < 2) {
      WriteAll({converted, used});
      used = 0;
      if (!OutputConversionStillOff(taken)) break;
      continue;
    }
    // One byte less than the room: a line end found in it takes two.
    const std::size_t looked = std::min(static_cast<std::size_t>(end - next), room - 1);
    const char* const lineEnd = static_cast<const char*>(std::memchr(next, '\n', looked));
    const std::size_t plain = lineEnd ? static_cast<std::size_t>(lineEnd - next) : looked;
    std::memcpy(converted + used, next, plain);
    used += plain;
    next += plain;
    if (lineEnd) {
      converted[used++] = '\r';
      converted[used++] = '\n';
      ++next;
    }
  }
  WriteAll({converted, used});
  WriteAll({next, static_cast<std::size_t>(end - next)});
}

void WriteOut(std::string_view bytes) {
  const OutputConversionTaken taken = TakeOutputConversionOff(bytes);
  if (!taken.taken) {
    WriteAll(bytes);
    return;
  }
  WriteConverted(bytes, taken);
  PutOutputConversionBack(taken);
}

}  // namespace

void AppendToConsole(std::string_view bytes) { output_buffer::Append(buffered, bytes, WriteOut); }

void FlushConsole() { output_buffer::Flush(buffered, WriteOut); }
