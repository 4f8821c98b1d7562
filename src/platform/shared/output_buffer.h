#pragma once
// The console's output buffer: text waits in it until it is flushed, so a
// page goes out in one write. The same for the terminal and the Windows
// console; each hands in its own way out (writeOut, called with the bytes).
#include <cstddef>
#include <cstring>
#include <string_view>

namespace output_buffer {

// A page fits many times over.
struct OutputBuffer {
  char bytes[1 << 16];
  std::size_t used = 0;
};

// Writes out what waits. Emptied first: a stop during the write that ends
// the program does not write the same bytes again.
template <class WriteOut>
void Flush(OutputBuffer& buffer, WriteOut writeOut) {
  if (buffer.used == 0) return;
  const std::size_t bytes = buffer.used;
  buffer.used = 0;
  writeOut(std::string_view{buffer.bytes, bytes});
}

// Adds the bytes after what waits; what came before goes out first when they
// do not fit, and more than the buffer holds goes out at once.
template <class WriteOut>
void Append(OutputBuffer& buffer, std::string_view bytes, WriteOut writeOut) {
  if (bytes.size() > sizeof buffer.bytes - buffer.used) {
    Flush(buffer, writeOut);
    if (bytes.size() >= sizeof buffer.bytes) {
      writeOut(bytes);
      return;
    }
  }
  std::memcpy(buffer.bytes + buffer.used, bytes.data(), bytes.size());
  buffer.used += bytes.size();
}

}  // namespace output_buffer
