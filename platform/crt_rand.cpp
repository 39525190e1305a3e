#include "crt_rand.h"

#include <cstdint>

namespace {
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;
std::uint32_t state = 1;  // the runtime's state before any seed is set
}  // namespace

int crt_rand() {
  state = state * kMultiplier + kIncrement;  // unsigned: wraps modulo 2^32
  return static_cast<int>((state >> 16) & CRT_RAND_MAX);
}

void crt_srand(unsigned seed) { state = seed; }
