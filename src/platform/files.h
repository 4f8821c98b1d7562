#pragma once
// Files in the current directory (or at a path the caller chose).
//
// Unchecked operations serve the settings file, the results log and the
// viewed files: their callers go on whatever the outcome, and a failure loses
// only what that operation was to read or write. The results say whether it
// worked, for the tests and for callers that skip a later step (a settings
// change that was not saved is not logged as saved).
//
// Checked operations serve the font file: each step sets the I/O result,
// which the caller tests at once (IOResult) and turns into a run-time error.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_capacity.h"

// Error numbers of the checked operations.
inline constexpr int IoFileNotFound = 2;
inline constexpr int IoPathNotFound = 3;
inline constexpr int IoTooManyOpenFiles = 4;
inline constexpr int IoAccessDenied = 5;
inline constexpr int IoShortRead = 100;
inline constexpr int IoFileNotOpen = 103;

// --- unchecked ---------------------------------------------------------
//
// Every open is of a regular file and never waits: a named pipe, a device, a
// directory or any other kind of entry in a file's place counts as a file
// that cannot be opened. Run as root, a symbolic link owned by another user
// is not followed: the file behind it counts as one that cannot be opened.

// An entry of that name exists, whatever it is (a directory counts).
bool FileExists(std::string_view name);

// Up to maxBytes from the start of an existing file; empty when it cannot be
// opened or read.
std::string ReadFileStart(std::string_view name, std::size_t maxBytes);

// Replaces the file's whole content in one step: the bytes are written to a
// new file beside it, given the old one's owner, group and mode, flushed, and
// renamed over it, so a failure or a stop in between leaves the old file
// whole. Where no such new file can be made (the directory may not be
// written, the owner not given, or the disk has no block left for it) but the
// old file may be written, the bytes are written into it at its start, then
// it is cut to their length and flushed: it is never emptied first, and a
// failed write puts back what it covered. True only when the file holds the
// new bytes. An existing file that may not be written is left as it is, even
// for root when it has no write bit. A new file of an earlier save that was
// killed, left beside the file for a minute or more, is removed. Stops from
// outside wait until the step is done.
bool ReplaceFileWhole(std::string_view name, std::string_view bytes);

// Creates a new file holding the bytes; fails when an entry of that name
// exists. A failure leaves no file behind.
bool CreateFileWhole(std::string_view name, std::string_view bytes);

// Appends the bytes to the end of an existing file in one write, all or
// nothing: a write that fails part-way takes back exactly the bytes it
// added, and only while they still end the file, so a line another writer
// appended meanwhile is never touched. A file with no write bit is left as
// it is, even for root.
bool AppendWhole(std::string_view name, std::string_view bytes);

// The writers of the current directory's files (a drill and the settings
// dialogue) lock the directory for the rest of the run, so that no two of
// them ever write its files at once; the lock goes with the process. False
// when another process holds it: holder then names that process ("process
// 1234") when the system tells, else it is empty. A directory the system
// cannot lock (it cannot be opened, or its file system has no locks) counts
// as locked, and the run goes on without.
bool LockCurrentDirectory(std::string& holder);

// A file the system holds open, as it names it (a descriptor, or a handle):
// only the files' backend reads or sets the value; -1 is none.
struct FileHandle {
  std::intptr_t value = -1;
  bool IsOpen() const { return value != -1; }
};

// A text file read line by line, from a buffer filled TextReadSize bytes at a
// time.
inline constexpr std::size_t TextReadSize = 1 << 17;
struct TextReader {
  FileHandle handle;
  std::vector<char> buffer;
  std::size_t start = 0, end = 0;  // the bytes read and not yet taken
  bool ended = false;              // the file gave its last byte (or failed)
  std::string cutLine;             // a cut line's kept characters
};
bool OpenTextForReading(TextReader& reader, std::string_view name);
bool TextAtEnd(TextReader& reader);  // true when closed or nothing is left
// Goes on reading at that byte of the file, what was read ahead dropped;
// false when the file cannot be read from there.
bool MoveTextTo(TextReader& reader, std::uint64_t offset);
// The next line without its line end (LF or CR LF), at most maxChars
// characters; the rest of a longer line is skipped, up to
// LongestSkippedStretch bytes of it: what follows a longer stretch is read as
// the next line, so no line keeps the reader going without end.
inline constexpr std::size_t LongestSkippedStretch = 1 << 20;
std::string ReadTextLine(TextReader& reader, std::size_t maxChars = LineCapacity);
// The same line without a copy: the view holds until the reader's next call.
std::string_view NextTextLine(TextReader& reader, std::size_t maxChars = LineCapacity);
void CloseText(TextReader& reader);

// --- checked -----------------------------------------------------------

struct ByteFile {
  FileHandle handle;
  // Read ahead a block at a time: the font is read in a hundred small steps,
  // each of which would otherwise be a call into the system.
  static constexpr std::size_t AheadBytes = 16384;
  std::array<unsigned char, AheadBytes> ahead;
  std::size_t aheadNext = 0, aheadEnd = 0;  // the bytes read ahead and not yet taken
};

// Each sets the I/O result; IOResult returns it and clears it.
void OpenByteFile(ByteFile& file, std::string_view name);                // existing, for reading
std::size_t BlockRead(ByteFile& file, void* buffer, std::size_t count);  // counted
void BlockReadExact(ByteFile& file, void* buffer, std::size_t count);    // short: 100
void CloseByteFile(ByteFile& file);
int IOResult();
