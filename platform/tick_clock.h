// The millisecond clock of every program: a 32-bit count that wraps, as the Windows tick
// counter does. Only differences of two readings mean anything. Two sources are built:
// the tick clock (monotonic, the Windows editions' system counter) and the time of day
// (seconds x 1000 + microseconds / 1000), which vornix and xbortho-c read.
#pragma once

unsigned GetTickCount();
