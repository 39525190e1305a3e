#include "tick_clock.h"

#include <sys/time.h>

// Seconds and microseconds of the time of day as one millisecond count, modulo 2^32.
unsigned GetTickCount() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return static_cast<unsigned>(static_cast<unsigned long long>(now.tv_sec) * 1000u +
                               static_cast<unsigned long long>(now.tv_usec) / 1000u);
}
