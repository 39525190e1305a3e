// The engine's millisecond clock, from the POSIX time of day. It is a file of its own so that
// a test program can link a clock of its own making in its place.
#include <sys/time.h>

#include <cstdint>

#include "vornix.h"

int GetTickCount() {
  timeval t;
  gettimeofday(&t, nullptr);
  // Wraps modulo 2^32 like any millisecond counter; only differences are used.
  uint32_t ms = static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000u +
                                      static_cast<uint64_t>(t.tv_usec) / 1000u);
  return static_cast<int>(ms);
}
