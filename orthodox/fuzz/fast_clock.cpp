// The fuzz targets' clock: every reading lies far beyond the previous one, so that a search
// finds its time used up at its first look at the clock.
#include "clock.h"

namespace {
constexpr Tick Step = 0x7FFFFFFF;
Tick Now;
}  // namespace

Tick GetTickCount() {
  Now += Step;
  return Now;
}
