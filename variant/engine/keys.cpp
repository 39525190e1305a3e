// Hash keys: the key table T and InitEngine.
#include "vornix.h"

#include <cstdlib>

unsigned char T[KeyTableBytes];

namespace {
constexpr int FirstRandomByte = 131;
constexpr int LastRandomByte = 4102;
constexpr int RandShift = 9;
}  // namespace

void InitEngine() {
  // The key bytes come from the generator in its unseeded state, so they are the same on
  // every run; only then is it seeded from the clock for the opening's random term.
  for (int i = LastRandomByte; i >= FirstRandomByte; i--)
    T[i] = static_cast<unsigned char>(std::rand() >> RandShift);
  std::srand(static_cast<unsigned>(GetTickCount()));
}
