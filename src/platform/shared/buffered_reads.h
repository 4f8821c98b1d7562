#pragma once
// The buffer work of the file readers of platform/files.h: the text lines of
// a TextReader and the blocks of a ByteFile, over a step that reads more
// bytes of the open file. Each system's files layer gives that step and
// keeps its own opening, moving and closing; what is done with the bytes
// read is the same on every system, so it stands here once. Kept free of any
// system's headers.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/files.h"

namespace buffered_reads {

// A fresh reader's buffer, for a file just opened.
inline void StartText(TextReader& reader) {
  // Large reads: a long log is paged through at the speed of the screen,
  // not of the reads.
  reader.buffer.resize(TextReadSize);
  reader.start = reader.end = 0;
  reader.ended = false;
}

// Drops what was read ahead, for a reader that goes on elsewhere in its file.
inline void DropTextAhead(TextReader& reader) {
  reader.start = reader.end = 0;
  reader.ended = false;
  reader.cutLine.clear();
}

// Makes at least count bytes wait untaken in the buffer, or as many as the
// file has left; returns how many wait. The untaken bytes move to the
// buffer's start when fewer than count would fit behind them. After the last
// byte, or a failed read, nothing more is read. readMore(into, room) puts up
// to room bytes at into and returns how many; 0 at the file's end or when
// the read failed.
template <class ReadMore>
std::size_t FillAhead(TextReader& reader, std::size_t count, ReadMore& readMore) {
  while (reader.end - reader.start < count && !reader.ended) {
    if (reader.buffer.size() - reader.start < count) {
      std::memmove(reader.buffer.data(), reader.buffer.data() + reader.start, reader.end - reader.start);
      reader.end -= reader.start;
      reader.start = 0;
      if (reader.buffer.size() < count) reader.buffer.resize(count);
    }
    const std::size_t got = readMore(reader.buffer.data() + reader.end, reader.buffer.size() - reader.end);
    if (got == 0) {
      reader.ended = true;
      break;
    }
    reader.end += got;
  }
  return reader.end - reader.start;
}

// Passes over the rest of a cut line, through its line end, but never over
// more than a bounded stretch of it: a file of one endless line (a huge file
// with no line end) goes on as further lines instead of keeping the program
// reading.
template <class ReadMore>
void SkipRestOfLine(TextReader& reader, std::size_t most, ReadMore& readMore) {
  while (most > 0) {
    const std::size_t waiting = FillAhead(reader, 1, readMore);
    if (waiting == 0) return;
    const std::size_t part = std::min(waiting, most);
    const char* const from = reader.buffer.data() + reader.start;
    if (const void* const lineEnd = std::memchr(from, '\n', part)) {
      reader.start += static_cast<std::size_t>(static_cast<const char*>(lineEnd) - from) + 1;
      return;
    }
    reader.start += part;
    most -= part;
  }
}

template <class ReadMore>
bool TextAtEnd(TextReader& reader, ReadMore readMore) {
  return FillAhead(reader, 1, readMore) == 0;
}

// The next line of an open reader, as NextTextLine gives it.
template <class ReadMore>
std::string_view NextLine(TextReader& reader, std::size_t maxChars, ReadMore readMore) {
  // The line end is looked for within the kept characters, one character
  // more (so that a CR right before the LF can still be told apart from the
  // line's last kept character) and one byte for the LF itself.
  const std::size_t window = maxChars + 2;
  const std::size_t waiting = std::min(FillAhead(reader, window, readMore), window);
  const char* const from = reader.buffer.data() + reader.start;
  if (const void* const lineEnd = std::memchr(from, '\n', waiting)) {
    std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - from);
    reader.start += length + 1;
    if (length > 0 && from[length - 1] == '\r') --length;
    return {from, std::min(length, maxChars)};
  }
  if (waiting < window) {
    // The file's last line, without a line end.
    reader.start += waiting;
    return {from, std::min(waiting, maxChars)};
  }
  // A longer line: its first characters are kept aside, since passing over
  // the rest may refill the buffer. The window's last byte is the first of
  // the stretch passed over.
  reader.cutLine.assign(from, maxChars);
  reader.start += window;
  SkipRestOfLine(reader, LongestSkippedStretch - 1, readMore);
  return reader.cutLine;
}

// Takes count bytes of an open file into buffer, through the block read
// ahead; returns how many it took, fewer at the file's end, or nothing when
// a read failed (the system's error then still stands, as the failed read
// left it). readAll(into, count) reads count bytes, fewer only at the file's
// end, and returns how many, or a number below 0 when the read failed.
template <class ReadAll>
std::optional<std::size_t> ReadBlock(ByteFile& file, void* buffer, std::size_t count, ReadAll readAll) {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    if (file.aheadNext == file.aheadEnd) {
      // A step as large as the block goes straight to the caller's buffer.
      const bool direct = count - done >= ByteFile::AheadBytes;
      const auto got = direct ? readAll(out + done, count - done) : readAll(file.ahead.data(), ByteFile::AheadBytes);
      if (got < 0) return std::nullopt;
      if (got == 0) break;  // the end of the file
      if (direct) {
        done += static_cast<std::size_t>(got);
        continue;
      }
      file.aheadNext = 0;
      file.aheadEnd = static_cast<std::size_t>(got);
    }
    const std::size_t taken = std::min(count - done, file.aheadEnd - file.aheadNext);
    std::memcpy(out + done, file.ahead.data() + file.aheadNext, taken);
    file.aheadNext += taken;
    done += taken;
  }
  return done;
}

}  // namespace buffered_reads
