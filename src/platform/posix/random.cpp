// Random numbers from a Mersenne Twister, each draw evenly spread over its
// range. Until Randomize the sequence is the same in every run.
#include "platform/random.h"

#include <time.h>

#include <random>

namespace {
std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}
}  // namespace

void Randomize() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  std::seed_seq seed{static_cast<uint32_t>(now.tv_sec), static_cast<uint32_t>(now.tv_sec >> 32),
                     static_cast<uint32_t>(now.tv_nsec)};
  Generator().seed(seed);
}

int Random(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(Generator());
}
