// Loaded ahead of the program (LD_PRELOAD) to step the system's wall clock
// as the program sees it: every reading of the wall clock (clock_gettime of
// CLOCK_REALTIME, gettimeofday, time) is moved by the nanoseconds written in
// the file that TALVEK_TEST_CLOCK_OFFSET_FILE names, read anew at each
// reading, so a test steps the clock back and forward while the program runs.
// The steady clocks are left as they are.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int64_t NanosecondsPerSecond = 1'000'000'000;

// The offset the file holds now; 0 without one.
int64_t Offset_ns() {
  const char* path = std::getenv("TALVEK_TEST_CLOCK_OFFSET_FILE");
  if (!path) return 0;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32] = {};
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  return got > 0 ? std::strtoll(text, nullptr, 10) : 0;
}

int RealClockGettime(clockid_t id, struct timespec* now) {
  using ClockGettime = int (*)(clockid_t, struct timespec*);
  static const ClockGettime real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real(id, now);
}

// The wall clock moved by the offset.
int SteppedWallClock(clockid_t id, struct timespec* now) {
  struct timespec read_now;
  const int result = RealClockGettime(id, &read_now);
  if (result != 0) return result;
  const int64_t moved_ns =
      static_cast<int64_t>(read_now.tv_sec) * NanosecondsPerSecond + read_now.tv_nsec + Offset_ns();
  int64_t seconds = moved_ns / NanosecondsPerSecond, nanoseconds = moved_ns % NanosecondsPerSecond;
  if (nanoseconds < 0) {  // before 1970
    seconds -= 1;
    nanoseconds += NanosecondsPerSecond;
  }
  now->tv_sec = static_cast<time_t>(seconds);
  now->tv_nsec = static_cast<long>(nanoseconds);
  return 0;
}

}  // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* now) noexcept {
  if (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE) return SteppedWallClock(id, now);
  return RealClockGettime(id, now);
}

extern "C" int gettimeofday(struct timeval* now, void*) noexcept {
  struct timespec moved {};
  SteppedWallClock(CLOCK_REALTIME, &moved);
  now->tv_sec = moved.tv_sec;
  now->tv_usec = static_cast<suseconds_t>(moved.tv_nsec / 1000);
  return 0;
}

extern "C" time_t time(time_t* now) noexcept {
  struct timespec moved {};
  SteppedWallClock(CLOCK_REALTIME, &moved);
  if (now) *now = moved.tv_sec;
  return moved.tv_sec;
}
