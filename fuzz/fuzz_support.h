#pragma once
// What every fuzz target shares: a scratch directory for the files it hands
// the program, a check that stops the run with a message, and the clean-up of
// descriptors that a stop left open (the real exit closes them; in-process the
// target must).
#include <cstddef>
#include <string>
#include <string_view>

// Aborts with the failed condition, so libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition) ((condition) ? static_cast<void>(0) : FuzzCheckFailed(#condition, __FILE__, __LINE__))
[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);

// Writes the bytes to a file of that name in the scratch directory (made on
// first use, removed at exit) and returns its absolute path.
std::string WriteScratchFile(std::string_view name, std::string_view bytes);

// The lowest descriptor number not in use now.
int LowestFreeDescriptor();
// Closes every descriptor from that number up (to a bound), as the process's
// end would.
void CloseDescriptorsFrom(int first);

// The lines of a file's bytes: its line ends, and a last line without one.
std::size_t LinesIn(std::string_view bytes);

// Valid UTF-8 (shortest forms, no surrogates, at most U+10FFFF), decoded into
// code points; false when the text is not valid.
bool DecodeUtf8(std::string_view text, std::u32string& codes);
