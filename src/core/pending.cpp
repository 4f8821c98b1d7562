// DEVELOPMENT SCAFFOLD, removed before the first release: definitions of the
// units still being built, so that the program and the tests link meanwhile.
// Whoever builds a unit deletes its block here in the same change.
#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn, maybe_unused]] static void NotBuiltYet(const char* what) {
  std::fprintf(stderr, "not built yet: %s\n", what);
  std::abort();
}

// --- drill: clock ---
#include "clock/answer_entry.h"
#include "clock/elapsed_clock.h"
#include "clock/int_to_text.h"
// --- end drill: clock ---

// --- platform/posix/files (terminal backend) ---
#include "platform/files.h"
bool FileExists(std::string_view) { NotBuiltYet("FileExists"); }
std::string ReadFileStart(std::string_view, std::size_t) { NotBuiltYet("ReadFileStart"); }
bool ReplaceFileWhole(std::string_view, std::string_view) { NotBuiltYet("ReplaceFileWhole"); }
bool CreateFileWhole(std::string_view, std::string_view) { NotBuiltYet("CreateFileWhole"); }
bool AppendWhole(std::string_view, std::string_view) { NotBuiltYet("AppendWhole"); }
bool OpenTextForReading(TextReader&, std::string_view) { NotBuiltYet("OpenTextForReading"); }
bool TextAtEnd(TextReader&) { NotBuiltYet("TextAtEnd"); }
std::string ReadTextLine(TextReader&, std::size_t) { NotBuiltYet("ReadTextLine"); }
void CloseText(TextReader&) { NotBuiltYet("CloseText"); }
void OpenByteFile(ByteFile&, std::string_view) { NotBuiltYet("OpenByteFile"); }
std::size_t BlockRead(ByteFile&, void*, std::size_t) { NotBuiltYet("BlockRead"); }
void BlockReadExact(ByteFile&, void*, std::size_t) { NotBuiltYet("BlockReadExact"); }
void CloseByteFile(ByteFile&) { NotBuiltYet("CloseByteFile"); }
int IOResult() { NotBuiltYet("IOResult"); }
// --- end platform/posix/files ---
