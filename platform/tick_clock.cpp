#include "tick_clock.h"

#include <ctime>

// A monotonic clock in milliseconds, wrapping modulo 2^32 as the Windows one does.
unsigned GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<unsigned>(static_cast<unsigned long long>(now.tv_sec) * 1000u +
                               static_cast<unsigned long long>(now.tv_nsec) / 1000000u);
}
