// Random numbers from a Mersenne Twister, each draw evenly spread over its
// range, the same generator as on Linux. Until Randomize the sequence is the
// same in every run.
#include "platform/random.h"

#include <windows.h>

#include <cstdint>
#include <random>

namespace {
std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}
}  // namespace

void Randomize() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  std::seed_seq seed{static_cast<uint32_t>(now.dwLowDateTime), static_cast<uint32_t>(now.dwHighDateTime),
                     static_cast<uint32_t>(counter.QuadPart)};
  Generator().seed(seed);
}

int Random(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(Generator());
}
