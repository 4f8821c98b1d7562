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

