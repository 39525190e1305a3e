// The engine's millisecond clock. The Windows editions (a, b) read the system tick
// counter, a 32-bit count that wraps; edition c builds a 64-bit millisecond count from
// the POSIX time of day. Only differences of two readings are used.
#pragma once

#include "edition.h"

#if defined(XBORTHO_EDITION_C)
using Tick = long long;
long long GetTickCount();
#else
#include "tick_clock.h"
using Tick = unsigned;
#endif

// The clock's reading when the engine started to think.
extern Tick Ticks;

// Milliseconds since `start`, modulo the width of the clock.
inline Tick Elapsed(Tick start)
{
    return GetTickCount() - start;
}
